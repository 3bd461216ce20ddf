#pragma once

#include "engine/java/Object.h"

namespace engine::java {

using Activity = Typed<"android.app.Activity">;

// The engine's Java player class, whose static field holds the running activity.
inline constexpr const char* kPlayerClassName = "com.vesk.engine.VeskPlayer";
inline constexpr const char* kCurrentActivityField = "currentActivity";

// The running activity, read from the player class. A bridge reads it once, when it is made,
// and keeps it. Throws Error when no VM runs.
Activity CurrentActivity();

}  // namespace engine::java
