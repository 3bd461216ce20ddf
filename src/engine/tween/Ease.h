#pragma once

namespace engine {

// How a tween moves between its two ends: the share of the way covered at a share of the time.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic };

// The share of the way at the share of the time t in [0, 1]; exactly 0 at 0 and 1 at 1.
double EaseValue(Ease ease, double t);

}  // namespace engine
