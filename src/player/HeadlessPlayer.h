#pragma once

#include "player/InputReplay.h"
#include "player/RunOptions.h"

#include <functional>

namespace player {

// Runs the current world frame after frame, paced to the application's target frame rate,
// until the frame or time budget is spent or the application asks to quit. With --fast it
// steps as fast as it can, each frame 1/targetFrameRate long, does the content reads asked
// for between frames and waits for the HTTP requests under way, so frame N is the same frame
// on every run and machine. Returns the number of frames stepped.
// `keepGoing` (optional) ends the run early when it turns false; `replay` (optional) is fed
// before each frame with what falls on it.
int RunFrames(const RunOptions& options, const std::function<bool()>& keepGoing = {},
              InputReplay* replay = nullptr);

}  // namespace player
