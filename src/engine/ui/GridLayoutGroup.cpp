#include "engine/ui/GridLayoutGroup.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

float& Along(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Along(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

int CeilDiv(int a, int b) {
    return a / b + (a % b != 0 ? 1 : 0);
}

}  // namespace

std::vector<RectTransform*> GridLayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> children;
    const Transform& parent = *transform();
    for (int i = 0; i < parent.childCount(); ++i) {
        Transform* child = parent.GetChild(i);
        auto* rect = dynamic_cast<RectTransform*>(child);
        if (rect != nullptr && child->gameObject()->activeSelf())
            children.push_back(rect);
    }
    return children;
}

GridLayoutGroup::CellCounts GridLayoutGroup::CountCells(int childCount) const {
    if (m_constraint == Constraint::FixedColumnCount)
        return {m_constraintCount,
                childCount > m_constraintCount ? CeilDiv(childCount, m_constraintCount) : 1};
    if (m_constraint == Constraint::FixedRowCount)
        return {childCount > m_constraintCount ? CeilDiv(childCount, m_constraintCount) : 1,
                m_constraintCount};
    // Flexible: as many as fit inside the padding (a hair of slack so exact fits count).
    Vector2 size = rectTransform() != nullptr ? rectTransform()->rect().size() : Vector2();
    auto fit = [&](int axis, int padding) {
        float stride = Along(m_cellSize, axis) + Along(m_spacing, axis);
        if (stride <= 0.0f)
            return std::numeric_limits<int>::max();
        float cells = std::floor(
            (Along(size, axis) - static_cast<float>(padding) + Along(m_spacing, axis) + 0.001f) /
            stride);
        return std::max(1, static_cast<int>(std::min(cells, 1e9f)));
    };
    return {fit(0, m_padding.horizontal()), fit(1, m_padding.vertical())};
}

GridLayoutGroup::CellCounts GridLayoutGroup::ActualCells(int childCount, int& cellsPerLine) const {
    CellCounts cells = CountCells(childCount);
    int most = std::max(1, childCount);
    if (m_startAxis == Axis::Horizontal) {
        cellsPerLine = cells.x;
        return {std::clamp(cells.x, 1, most),
                std::clamp(cells.y, 1, std::max(1, CeilDiv(childCount, cellsPerLine)))};
    }
    cellsPerLine = cells.y;
    return {std::clamp(cells.x, 1, std::max(1, CeilDiv(childCount, cellsPerLine))),
            std::clamp(cells.y, 1, most)};
}

float GridLayoutGroup::BlockSize(int axis, int cells) const {
    return static_cast<float>(cells) * Along(m_cellSize, axis) +
           static_cast<float>(cells - 1) * Along(m_spacing, axis);
}

float GridLayoutGroup::StartOffset(int axis, float requiredSpace) const {
    Vector2 size = rectTransform() != nullptr ? rectTransform()->rect().size() : Vector2();
    int padding = axis == 0 ? m_padding.horizontal() : m_padding.vertical();
    float surplus = Along(size, axis) - static_cast<float>(padding) - requiredSpace;
    int alignment = static_cast<int>(m_childAlignment);
    float share = static_cast<float>(axis == 0 ? alignment % 3 : alignment / 3) * 0.5f;
    return static_cast<float>(axis == 0 ? m_padding.left : m_padding.top) + surplus * share;
}

void GridLayoutGroup::SetChildSizeAlongAxis(RectTransform& child, int axis, float size) {
    // y grows downwards from the top edge.
    Vector2 anchorMin = child.anchorMin();
    Vector2 anchorMax = child.anchorMax();
    Along(anchorMin, axis) = Along(anchorMax, axis) = axis == 0 ? 0.0f : 1.0f;
    child.SetAnchorMin(anchorMin);
    child.SetAnchorMax(anchorMax);
    Vector2 sizeDelta = child.sizeDelta();
    Along(sizeDelta, axis) = size;
    child.SetSizeDelta(sizeDelta);
}

void GridLayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position,
                                        float size) {
    SetChildSizeAlongAxis(child, axis, size);
    Vector2 anchored = child.anchoredPosition();
    Along(anchored, axis) =
        axis == 0 ? position + size * child.pivot().x : -position - size * (1.0f - child.pivot().y);
    child.SetAnchoredPosition(anchored);
}

void GridLayoutGroup::PlaceCells(const std::vector<RectTransform*>& children, int first, int last,
                                 int cellsPerLine, CellCounts block) const {
    float startX = StartOffset(0, BlockSize(0, block.x));
    float startY = StartOffset(1, BlockSize(1, block.y));
    bool flipX = static_cast<int>(m_startCorner) % 2 == 1;
    bool flipY = static_cast<int>(m_startCorner) / 2 == 1;
    bool rows = m_startAxis == Axis::Horizontal;
    for (int i = first; i < last; ++i) {
        int px = rows ? i % cellsPerLine : i / cellsPerLine;
        int py = rows ? i / cellsPerLine : i % cellsPerLine;
        if (flipX)
            px = block.x - 1 - px;
        if (flipY)
            py = block.y - 1 - py;
        SetChildAlongAxis(*children[i], 0,
                          startX + (m_cellSize.x + m_spacing.x) * static_cast<float>(px),
                          m_cellSize.x);
        SetChildAlongAxis(*children[i], 1,
                          startY + (m_cellSize.y + m_spacing.y) * static_cast<float>(py),
                          m_cellSize.y);
    }
}

void GridLayoutGroup::SetLayoutHorizontal() {
    for (RectTransform* child : LayoutChildren())
        SetChildSizeAlongAxis(*child, 0, m_cellSize.x);
}

void GridLayoutGroup::SetLayoutVertical() {
    std::vector<RectTransform*> children = LayoutChildren();
    int count = static_cast<int>(children.size());
    if (count == 0 || rectTransform() == nullptr)
        return;
    int cellsPerLine = 1;
    CellCounts actual = ActualCells(count, cellsPerLine);
    PlaceCells(children, 0, count, cellsPerLine, actual);
}

}  // namespace engine
