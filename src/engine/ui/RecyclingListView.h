#pragma once

#include "engine/ui/RecyclingView.h"

namespace engine {

// A recycling view with one item to a line: a plain scrolling list.
class RecyclingListView : public Cloneable<RecyclingListView, RecyclingView> {
protected:
    int itemsPerLine() const override { return 1; }
};

}  // namespace engine
