#include "components/GGridLayoutGroup.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>

GGridLayoutGroup::GGridLayoutGroup(const GGridLayoutGroup& other)
    : Cloneable(other),
      IDisposable(other),
      m_templateObj(other.m_templateObj),
      m_alignSeparately(other.m_alignSeparately),
      m_gridObjList(other.m_gridObjList) {}

void GGridLayoutGroup::Awake() {
    if (engine::GameObject* item = m_templateObj.get())
        item->SetActive(false);
}

void GGridLayoutGroup::OnDestroy() {
    m_gridObjList.clear();
    Dispose();
}

void GGridLayoutGroup::Dispose() {
    m_onSetGridByIndex.Reset();
    m_luaTable.Reset();
}

bool GGridLayoutGroup::HasTemplate() const {
    if (m_templateObj)
        return true;
    engine::Log::Warning("GGridLayoutGroup's m_templateObj is null");
    return false;
}

void GGridLayoutGroup::SetGrid(engine::GameObject& item, int32_t index) const {
    if (m_onSetGridByIndex)
        m_onSetGridByIndex(m_luaTable, &item, index);
}

void GGridLayoutGroup::InitWithTempObj(int32_t itemCount, lua::Ref luaTable,
                                       SetGridByIndex setGridByIndex) {
    if (!HasTemplate())
        return;
    m_onSetGridByIndex = std::move(setGridByIndex);
    m_luaTable = std::move(luaTable);
    if (itemCount < 1)
        return;
    UpdateGridList(itemCount);
}

void GGridLayoutGroup::UpdateGridList(int32_t itemCount) {
    if (!HasTemplate())
        return;
    size_t count = static_cast<size_t>(std::max(itemCount, 0));
    for (size_t i = 0; i < count; ++i) {
        engine::GameObject* item = i < m_gridObjList.size() ? m_gridObjList[i].get() : nullptr;
        if (item == nullptr) {
            // A new item, or one in place of a pooled item that something destroyed.
            item = engine::GameObject::Instantiate(*m_templateObj,
                                                   m_templateObj->transform()->parent());
            if (i < m_gridObjList.size())
                m_gridObjList[i] = item;
            else
                m_gridObjList.emplace_back(item);
        }
        item->SetActive(true);
        SetGrid(*item, static_cast<int32_t>(i));
    }
    for (size_t i = count; i < m_gridObjList.size(); ++i) {
        if (engine::GameObject* item = m_gridObjList[i].get())
            item->SetActive(false);
    }
    SetLayoutVertical();
    SetLayoutHorizontal();
}

void GGridLayoutGroup::SetLayoutVertical() {
    if (!m_alignSeparately) {
        GridLayoutGroup::SetLayoutVertical();
        return;
    }
    std::vector<engine::RectTransform*> children = LayoutChildren();
    int count = static_cast<int>(children.size());
    if (count == 0 || rectTransform() == nullptr)
        return;
    int cellsPerLine = 1;
    CellCounts actual = ActualCells(count, cellsPerLine);
    bool rows = startAxis() == Axis::Horizontal;
    int rest = count % std::max(1, rows ? actual.x : actual.y);
    PlaceCells(children, 0, count - rest, cellsPerLine, actual);
    // The last line alone: `rest` cells along the line, the whole grid across it.
    CellCounts line = rows ? CellCounts{rest, actual.y} : CellCounts{actual.x, rest};
    PlaceCells(children, count - rest, count, cellsPerLine, line);
}

void GGridLayoutGroup::RemapReferences(const engine::ReferenceRemap& remap) {
    remap.Remap(m_templateObj);
    for (auto& item : m_gridObjList)
        remap.Remap(item);
}
