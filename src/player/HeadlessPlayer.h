#pragma once

#include "player/RunOptions.h"

namespace player {

// Runs the current world frame after frame, paced to the application's target frame rate
// (or as fast as it can with --fast), until the frame or time budget is spent or the
// application asks to quit. Returns the number of frames stepped.
int RunFrames(const RunOptions& options);

}  // namespace player
