#pragma once

#include "engine/ui/RecyclingView.h"

namespace engine {

// A recycling view with cellsPerLine items to a line: columns of a vertical grid, rows of a
// horizontal one.
class RecyclingGridView : public Cloneable<RecyclingGridView, RecyclingView> {
public:
    int cellsPerLine() const { return m_cellsPerLine; }
    // At least 1.
    void SetCellsPerLine(int cells) { m_cellsPerLine = cells < 1 ? 1 : cells; }

protected:
    int itemsPerLine() const override { return m_cellsPerLine; }

private:
    int m_cellsPerLine = 2;
};

}  // namespace engine
