#include "engine/core/Application.h"

#include "engine/core/World.h"

namespace engine {

namespace {
auto& State() {
    return detail::WorldAccess::application();
}
}  // namespace

int Application::targetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}
int Application::vSyncCount() {
    return State().vSyncCount;
}
void Application::SetVSyncCount(int count) {
    State().vSyncCount = count < 0 ? 0 : count;
}
double Application::resolutionScalingFixedDPIFactor() {
    return State().fixedDpiFactor;
}
void Application::SetResolutionScalingFixedDPIFactor(double factor) {
    State().fixedDpiFactor = factor;
}
const std::string& Application::persistentDataPath() {
    return State().persistentDataPath;
}
void Application::OpenURL(const std::string& url) {
    if (State().urlOpener)
        State().urlOpener(url);
}
void Application::SetUrlOpener(UrlOpener opener) {
    State().urlOpener = std::move(opener);
}
void Application::Quit() {
    State().quitRequested = true;
}
bool Application::isQuitRequested() {
    return State().quitRequested;
}
bool Application::isFocused() {
    return State().focused;
}
bool Application::isPaused() {
    return State().paused;
}
bool Application::isPlaying() {
    return State().playing;
}

}  // namespace engine
