#pragma once

#include <cstddef>

namespace engine {

// Memory for components, by size class, in chunks: components made one after the other lie
// side by side, so a pass over them walks memory in order instead of chasing scattered heap
// blocks (the frame loop's cost is mostly the loads of each component's first bytes). Main
// thread only, like components themselves. Under the address sanitizer it hands out plain heap
// blocks, so use-after-free is still caught.
class ComponentPool {
public:
    // Behaviours, which the frame passes walk, come from blocks of their own: between two of
    // them there is no Transform or other component that a pass would step over.
    enum Lane { kComponents, kBehaviours, kLaneCount };

    static void* Allocate(size_t size, Lane lane = kComponents);
    static void Release(void* block, size_t size, Lane lane = kComponents) noexcept;
};

}  // namespace engine
