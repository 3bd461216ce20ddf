#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/IDisposable.h"
#include "engine/ui/RectTransform.h"

#include <functional>
#include <vector>

namespace engine {

// A long scrolling list shown with only as many item objects as fit in view. The view sits on
// the viewport (its own RectTransform, usually beside a ScrollRect); it pins its content to
// the viewport's top left and sizes it for every item, and each LateUpdate it works out which
// items the content's position brings into view. An item leaving the view goes back to the
// pool; one coming in takes a pooled object (or a new copy of the template) placed in its
// cell, and fillItem(index, item) makes it show that index. Items are laid out in lines across
// the scroll direction, itemsPerLine() to a line.
class RecyclingView : public Behaviour, public IDisposable {
public:
    using FillItem = std::function<void(int index, GameObject* item)>;

    // The most items shown at once, whatever the sizes say: a tiny cell must not make the
    // pool grow without bound.
    static constexpr int kMaxShownItems = 4096;

    RectTransform* content() const { return m_content.get(); }
    void SetContent(RectTransform* content) { m_content = content; }
    GameObject* itemTemplate() const { return m_itemTemplate.get(); }
    void SetItemTemplate(GameObject* itemTemplate) { m_itemTemplate = itemTemplate; }
    const Vector2& cellSize() const { return m_cellSize; }
    void SetCellSize(const Vector2& size) { m_cellSize = size; }
    const Vector2& spacing() const { return m_spacing; }
    void SetSpacing(const Vector2& spacing) { m_spacing = spacing; }
    // Scrolls up and down (true) or sideways (false).
    bool vertical() const { return m_vertical; }
    void SetVertical(bool vertical) { m_vertical = vertical; }

    // Binds the callback and shows `itemCount` items from the current scroll position.
    void Initialize(int itemCount, FillItem fillItem);
    // Shows `itemCount` items (negative counts as 0), filling every item in view again: the
    // data behind them changed.
    void SetItemCount(int itemCount);
    int itemCount() const { return m_itemCount; }
    // Fills every item in view again, for the same count.
    void RefreshItems() { ShowItems(true); }
    // Moves the content so that the line of `index` starts at the viewport's top (left).
    void ScrollToIndex(int index);

    // The object showing `index`, or null when that item is not in view.
    GameObject* GetShownItem(int index) const;
    // Every item object made so far, shown or pooled.
    int pooledItemCount() const { return static_cast<int>(m_slots.size()); }

    // Drops the callback and hides every item; the pool stays for a later Initialize.
    void Dispose() override;

    void RemapReferences(const ReferenceRemap& remap) override;

protected:
    RecyclingView() = default;
    // A copy takes the settings, not the pool, the count or the callback.
    RecyclingView(const RecyclingView& other);

    virtual int itemsPerLine() const = 0;

    void LateUpdate() override { ShowItems(false); }

private:
    struct Slot {
        Ref<GameObject> item;
        int index = -1;  // -1: pooled
    };
    // The items in view, [first, end).
    struct Range {
        int first = 0;
        int end = 0;
    };

    int axis() const { return m_vertical ? 1 : 0; }
    int lineCount() const;
    Range VisibleRange() const;
    void FitContent() const;
    void Place(GameObject& item, int index) const;
    Slot& FreeSlot();
    // Puts the items in view in their cells; with `refillAll`, every one is filled again.
    void ShowItems(bool refillAll);

    Ref<RectTransform> m_content;
    Ref<GameObject> m_itemTemplate;
    Vector2 m_cellSize{100.0f, 100.0f};
    Vector2 m_spacing;
    bool m_vertical = true;
    int m_itemCount = 0;
    FillItem m_fillItem;
    std::vector<Slot> m_slots;
    int m_showPass = 0;
};

}  // namespace engine
