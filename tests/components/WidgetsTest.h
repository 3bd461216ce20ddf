#pragma once

#include "ComponentsTest.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "support/UiFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace testing_support {

// The host running kComponentEntry, with a screen-space canvas and an event system, so the
// widgets are driven through engine Input and frame stepping. Frames are kFrame long, a
// fraction exact in binary, and the clock starts the test on a multiple of it, so held times
// add up exactly.
class WidgetsTest : public UiFixture<ComponentsTest> {
protected:
    static constexpr double kFrame = 0.125;

    void SetUp() override {
        UiFixture<ComponentsTest>::SetUp();
        // The start-up steps frames of another length, as many as its loads take, and leaves
        // the clock between two multiples of kFrame: one short frame to the next multiple
        // (exact: both are doubles within a factor of two of each other).
        const double now = engine::Time::time();
        StepFrames(1, std::ceil(now / kFrame) * kFrame - now);
    }

    void Frames(int count) { StepFrames(count, kFrame); }
    // Script code, with `name` bound to `object` first.
    template <typename T>
    void RunWith(const std::string& name, T* object, const std::string& code) {
        lua().SetGlobal(name, object);
        lua().Run(code);
    }
};

}  // namespace testing_support
