#pragma once

namespace engine::platform {

// Seconds on a monotonic clock, for frame pacing.
double MonotonicSeconds();
void SleepSeconds(double seconds);

}  // namespace engine::platform
