#pragma once

#include <cstdint>

namespace engine {

// A set of object layers (0..31) as bits, for queries that look at some layers only.
struct LayerMask {
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int32_t kAllLayers = ~0;
    // What a raycast sees when no mask is given: every layer but "Ignore Raycast".
    static constexpr int32_t kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

    static constexpr bool Contains(int32_t mask, int layer) {
        return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0;
    }
};

}  // namespace engine
