#pragma once

namespace engine {

// What a looping tween does at the end of each loop: start over from its start value, run back
// to it, or go on from where it ended by the same change again.
enum class LoopType { Restart, Yoyo, Incremental };

}  // namespace engine
