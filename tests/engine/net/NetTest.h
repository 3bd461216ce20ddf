#pragma once

#include "engine/core/PlayerLoop.h"
#include "engine/net/HttpClient.h"
#include "support/EngineTest.h"
#include "support/LocalBackend.h"

#include <chrono>
#include <functional>

namespace testing_support {

// Steps frames until `done` holds. The client never blocks a frame, so this spins; the cap is
// only there so that a hang fails the test instead of the run.
inline bool StepUntil(const std::function<bool()>& done, double capSeconds = 20) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(capSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        engine::PlayerLoop::Step(0.02);
    }
    return true;
}

class NetTest : public EngineTest {
protected:
    LocalBackend& backend() { return LocalBackend::Shared(); }

    // Sends the request and steps frames until it is answered.
    engine::HttpResponse Fetch(engine::HttpRequest request) {
        engine::HttpRequestHandle handle = engine::HttpClient::Send(std::move(request));
        if (!StepUntil([&] { return handle.done(); })) {
            ADD_FAILURE() << "the request did not finish";
            return {};
        }
        return handle.response();
    }
};

}  // namespace testing_support
