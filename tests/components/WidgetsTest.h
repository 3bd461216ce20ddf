#pragma once

#include "ComponentsTest.h"
#include "engine/core/Input.h"
#include "support/UiFixture.h"

#include <string>
#include <vector>

namespace testing_support {

// The host running kComponentEntry, with a screen-space canvas and an event system, so the
// widgets are driven through engine Input and frame stepping. Frames are kFrame long, a
// fraction exact in binary, so held times add up exactly.
class WidgetsTest : public UiFixture<ComponentsTest> {
protected:
    static constexpr double kFrame = 0.125;

    void Frames(int count) { StepFrames(count, kFrame); }
    // Script code, with `name` bound to `object` first.
    template <typename T>
    void RunWith(const std::string& name, T* object, const std::string& code) {
        lua().SetGlobal(name, object);
        lua().Run(code);
    }
};

}  // namespace testing_support
