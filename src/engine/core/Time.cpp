/*
 * Answers clock queries from the world's time state, which is advanced elsewhere; only the scale
 * and the fixed step can be set here.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {

namespace {
auto& State() {
    return detail::WorldAccess::time();
}
}  // namespace

// During a fixed step this gives the fixed delta, and time() the fixed clock, so the same code can
// run in either kind of step.
double Time::deltaTime() {
    return State().inFixedStep ? State().fixedDeltaTime : State().deltaTime;
}
double Time::unscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
double Time::time() {
    return State().inFixedStep ? State().fixedTime : State().time;
}
double Time::unscaledTime() {
    return State().unscaledTime;
}
double Time::fixedTime() {
    return State().fixedTime;
}
double Time::timeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(double scale) {
    // A negative scale becomes 0.
    State().timeScale = scale < 0 ? 0 : scale;
}
double Time::fixedDeltaTime() {
    return State().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(double step) {
    // A zero or negative step is ignored and the old one stays.
    if (step > 0)
        State().fixedDeltaTime = step;
}
double Time::maximumDeltaTime() {
    return State().maximumDeltaTime;
}
int Time::frameCount() {
    return State().frameCount;
}
bool Time::inFixedTimeStep() {
    return State().inFixedStep;
}

}  // namespace engine
