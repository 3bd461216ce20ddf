#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/lua/Function.h"
#include "engine/lua/Ref.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/IDisposable.h"

#include <cstdint>
#include <vector>

// A grid the scripts fill: it keeps a pool of copies of one item template (an inactive child),
// shows as many as the scripts ask for, hands each shown item with its 0-based index to a Lua
// callback, and lays them out as the grid does. With m_alignSeparately the last, incomplete
// line is aligned by the child alignment as a block of its own (centred under the full lines,
// say) instead of starting where the full lines start.
class GGridLayoutGroup : public engine::Cloneable<GGridLayoutGroup, engine::GridLayoutGroup>,
                         public engine::IDisposable {
public:
    using SetGridByIndex = lua::Function<void(lua::Ref, engine::GameObject*, int32_t)>;

    // Configured in the template.
    engine::Ref<engine::GameObject> m_templateObj;
    bool m_alignSeparately = false;

    GGridLayoutGroup() = default;
    // A copy keeps its template and its (copied) pool but is bound by its own window's script:
    // the original's callback and table stay with the original.
    GGridLayoutGroup(const GGridLayoutGroup& other);

    // Binds the callback and the table it gets first, then shows `itemCount` items (none
    // below 1: the pool stays as it is).
    void InitWithTempObj(int32_t itemCount, lua::Ref luaTable, SetGridByIndex setGridByIndex);
    // Shows the first `itemCount` items of the pool, growing it as needed, and hides the rest;
    // the callback sees indices 0 to itemCount - 1 in order. Items are never destroyed.
    void UpdateGridList(int32_t itemCount);
    void SetLayoutVertical() override;

    // The pool, in creation order.
    const std::vector<engine::Ref<engine::GameObject>>& gridObjList() const {
        return m_gridObjList;
    }

    // Drops the callback and its table (the host's teardown, and destruction).
    void Dispose() override;
    void RemapReferences(const engine::ReferenceRemap& remap) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool HasTemplate() const;
    void SetGrid(engine::GameObject& item, int32_t index) const;

    SetGridByIndex m_onSetGridByIndex;
    lua::Ref m_luaTable;
    std::vector<engine::Ref<engine::GameObject>> m_gridObjList;
};
