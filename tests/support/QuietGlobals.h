#pragma once

namespace testing_support {

// The globals the host calls every frame or on focus and pause, doing nothing, for entry chunks
// of tests that care about other calls; prepend it to the chunk's own text.
inline constexpr const char* kQuietHostGlobals = R"lua(
function Awake() end
function Start() end
function LuaUpdate() end
function LuaFixedUpdate() end
function LuaOnApplicationFocus() end
function LuaOnApplicationPause() end
)lua";

}  // namespace testing_support
