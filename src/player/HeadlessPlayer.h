#pragma once

#include "player/RunOptions.h"

#include <functional>

namespace player {

// Runs the current world frame after frame, paced to the application's target frame rate
// (or as fast as it can with --fast), until the frame or time budget is spent or the
// application asks to quit. Returns the number of frames stepped.
// `keepGoing` (optional) ends the run early when it turns false.
int RunFrames(const RunOptions& options, const std::function<bool()>& keepGoing = {});

}  // namespace player
