#include "engine/ui/RecyclingView.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float Along(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Pinned to the top left of the parent, whatever it was made with: cells are measured from
// there.
void PinTopLeft(RectTransform& rect) {
    rect.SetAnchorMin({0.0f, 1.0f});
    rect.SetAnchorMax({0.0f, 1.0f});
    rect.SetPivot({0.0f, 1.0f});
}

}  // namespace

RecyclingView::RecyclingView(const RecyclingView& other)
    : Behaviour(other),
      m_content(other.m_content),
      m_itemTemplate(other.m_itemTemplate),
      m_cellSize(other.m_cellSize),
      m_spacing(other.m_spacing),
      m_vertical(other.m_vertical) {}

void RecyclingView::RemapReferences(const ReferenceRemap& remap) {
    remap.Remap(m_content);
    remap.Remap(m_itemTemplate);
}

void RecyclingView::Initialize(int itemCount, FillItem fillItem) {
    m_fillItem = std::move(fillItem);
    SetItemCount(itemCount);
}

void RecyclingView::SetItemCount(int itemCount) {
    m_itemCount = std::max(0, itemCount);
    ShowItems(true);
}

void RecyclingView::ScrollToIndex(int index) {
    RectTransform* content = m_content.get();
    if (content == nullptr)
        return;
    int line = std::clamp(index, 0, std::max(0, m_itemCount - 1)) / itemsPerLine();
    float offset =
        static_cast<float>(line) * (Along(m_cellSize, axis()) + Along(m_spacing, axis()));
    Vector2 position = content->anchoredPosition();
    if (m_vertical)
        position.y = offset;
    else
        position.x = -offset;
    content->SetAnchoredPosition(position);
    ShowItems(false);
}

GameObject* RecyclingView::GetShownItem(int index) const {
    for (const Slot& slot : m_slots) {
        if (slot.index == index && index >= 0)
            return slot.item.get();
    }
    return nullptr;
}

void RecyclingView::Dispose() {
    m_fillItem = nullptr;
    m_itemCount = 0;
    ShowItems(true);
}

int RecyclingView::lineCount() const {
    int perLine = itemsPerLine();
    return m_itemCount / perLine + (m_itemCount % perLine != 0 ? 1 : 0);
}

RecyclingView::Range RecyclingView::VisibleRange() const {
    auto* viewport = dynamic_cast<RectTransform*>(transform());
    RectTransform* content = m_content.get();
    if (viewport == nullptr || content == nullptr || m_itemCount == 0)
        return {};
    // A line is at least one unit long, so the count of lines in view stays finite.
    float stride = std::max(1.0f, Along(m_cellSize, axis()) + Along(m_spacing, axis()));
    // The content moves up (or left) to bring later lines into view.
    Vector2 at = content->anchoredPosition();
    float offset = std::max(0.0f, m_vertical ? at.y : -at.x);
    float length = Along(viewport->rect().size(), axis());
    // Clamped as floats, so a content moved far away converts to a valid line.
    auto line = [lines = static_cast<float>(lineCount())](float at) {
        return static_cast<int>(std::clamp(at, 0.0f, lines));
    };
    int firstLine = line(std::floor(offset / stride));
    int endLine = line(std::ceil((offset + length) / stride));
    int perLine = itemsPerLine();
    int first = std::min(m_itemCount, firstLine * perLine);
    int end = std::min({m_itemCount, endLine * perLine, first + kMaxShownItems});
    return {first, end};
}

void RecyclingView::FitContent() const {
    RectTransform* content = m_content.get();
    if (content == nullptr)
        return;
    PinTopLeft(*content);
    auto extent = [&](int axisOfExtent, int cells) {
        if (cells == 0)
            return 0.0f;
        return static_cast<float>(cells) * Along(m_cellSize, axisOfExtent) +
               static_cast<float>(cells - 1) * Along(m_spacing, axisOfExtent);
    };
    int across = m_itemCount == 0 ? 0 : std::min(itemsPerLine(), m_itemCount);
    int along = lineCount();
    content->SetSizeDelta(m_vertical ? Vector2(extent(0, across), extent(1, along))
                                     : Vector2(extent(0, along), extent(1, across)));
}

void RecyclingView::Place(GameObject& item, int index) const {
    auto* rect = dynamic_cast<RectTransform*>(item.transform());
    if (rect == nullptr)
        return;
    int line = index / itemsPerLine();
    int cell = index % itemsPerLine();
    int column = m_vertical ? cell : line;
    int row = m_vertical ? line : cell;
    PinTopLeft(*rect);
    rect->SetSizeDelta(m_cellSize);
    rect->SetAnchoredPosition({static_cast<float>(column) * (m_cellSize.x + m_spacing.x),
                               -static_cast<float>(row) * (m_cellSize.y + m_spacing.y)});
}

RecyclingView::Slot& RecyclingView::FreeSlot() {
    for (Slot& slot : m_slots) {
        if (slot.index < 0)
            return slot;
    }
    Slot made;
    made.item = GameObject::Instantiate(*m_itemTemplate.get(), m_content.get());
    m_slots.push_back(made);
    return m_slots.back();
}

void RecyclingView::ShowItems(bool refillAll) {
    // Objects a script destroyed are no longer part of the pool.
    std::erase_if(m_slots, [](const Slot& slot) { return slot.item.get() == nullptr; });
    // The template is only copied from, so it never shows an item itself, however it was
    // given.
    GameObject* itemTemplate = m_itemTemplate.get();
    if (itemTemplate != nullptr && itemTemplate->activeSelf())
        itemTemplate->SetActive(false);
    FitContent();
    Range range = itemTemplate != nullptr ? VisibleRange() : Range{};
    for (Slot& slot : m_slots) {
        if (refillAll || slot.index < range.first || slot.index >= range.end)
            slot.index = -1;
    }
    std::vector<std::pair<int, GameObject*>> toFill;
    for (int index = range.first; index < range.end; ++index) {
        if (GetShownItem(index) != nullptr)
            continue;
        Slot& slot = FreeSlot();
        slot.index = index;
        GameObject* item = slot.item.get();
        Place(*item, index);
        item->SetActive(true);
        toFill.emplace_back(index, item);
    }
    for (const Slot& slot : m_slots) {
        if (slot.index < 0)
            slot.item->SetActive(false);
    }
    // Filled once every item is in its place, so a callback may look at its neighbours. One
    // that changes the count or disposes the view has had its items placed again by then:
    // what is left of this pass is stale.
    int pass = ++m_showPass;
    FillItem fill = m_fillItem;
    for (const auto& [index, item] : toFill) {
        if (!fill || m_showPass != pass)
            break;
        fill(index, item);
    }
}

}  // namespace engine
