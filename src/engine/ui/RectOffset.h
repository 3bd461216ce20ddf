#pragma once

#include "engine/assets/Serialization.h"

namespace engine {

// Distances inside the edges of a rectangle (a layout group's padding), in its own units.
// Stored as {"left", "right", "top", "bottom"}, any of them left out as 0.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }

    static constexpr const char* kRecordName = "RectOffset";
    static void Describe(RecordFields<RectOffset>& fields) {
        fields.Field("left", &RectOffset::left)
            .Field("right", &RectOffset::right)
            .Field("top", &RectOffset::top)
            .Field("bottom", &RectOffset::bottom);
    }
};

}  // namespace engine
