#include "engine/core/Input.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

int Input::touchCount() {
    return detail::WorldAccess::input().touchCount;
}

void Input::SetTouchCount(int count) {
    detail::WorldAccess::input().touchCount = std::max(count, 0);
}

void Input::PressPointer(const Vector2& position, int pointerId, int button) {
    Queue({PointerAction::Press, pointerId, position, button, {}});
}

void Input::MovePointer(const Vector2& position, int pointerId) {
    Queue({PointerAction::Move, pointerId, position, 0, {}});
}

void Input::ReleasePointer(const Vector2& position, int pointerId) {
    Queue({PointerAction::Release, pointerId, position, 0, {}});
}

void Input::Scroll(const Vector2& position, const Vector2& delta) {
    Queue({PointerAction::Scroll, 0, position, 0, delta});
}

std::vector<PointerInput> Input::TakePointerInputs() {
    auto& state = detail::WorldAccess::input();
    std::vector<PointerInput> taken;
    taken.swap(state.pending);
    return taken;
}

void Input::Queue(const PointerInput& input) {
    auto& state = detail::WorldAccess::input();
    if (state.pending.size() >= kMaxPendingPointerInputs) {
        if (!state.overflowReported)
            Log::Warning("No event system takes pointer input; dropping the oldest");
        state.overflowReported = true;
        state.pending.erase(state.pending.begin());
    }
    state.pending.push_back(input);
}

}  // namespace engine
