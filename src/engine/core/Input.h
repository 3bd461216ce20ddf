#pragma once

#include "engine/math/Vector2.h"

#include <vector>

namespace engine {

enum class PointerAction { Press, Move, Release, Scroll };

// One thing a pointer did, at a screen position (pixels, origin at the bottom left).
struct PointerInput {
    PointerAction action = PointerAction::Move;
    int pointerId = 0;
    Vector2 position;
    int button = 0;       // Press only: 0 left (or a finger), 1 right, 2 middle
    Vector2 scrollDelta;  // Scroll only
};

// The device's input of the current world. Pointer input is fed by whoever owns the device
// (the desktop player's window or replay file, or a test) and taken, in the order it came, by
// the UI's event system in its frame step. The touch count is what the device reports and is
// set the same way.
class Input {
public:
    // Input nobody takes (there is no event system) is kept up to this many entries; older ones
    // are dropped, so a feed without a reader cannot grow without bound.
    static constexpr size_t kMaxPendingPointerInputs = 1024;

    static int touchCount();
    static void SetTouchCount(int count);

    static void PressPointer(const Vector2& position, int pointerId = 0, int button = 0);
    static void MovePointer(const Vector2& position, int pointerId = 0);
    static void ReleasePointer(const Vector2& position, int pointerId = 0);
    static void Scroll(const Vector2& position, const Vector2& delta);

    // What was fed since the last call, oldest first.
    static std::vector<PointerInput> TakePointerInputs();

private:
    static void Queue(const PointerInput& input);
};

}  // namespace engine
