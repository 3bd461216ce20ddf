#pragma once

#include <optional>
#include <string>
#include <vector>

namespace player {

// What `veskhost run` was asked to do.
struct RunOptions {
    std::optional<int> frames;      // stop after this many frames
    std::optional<double> seconds;  // stop after this much game time
    bool fast = false;              // step without waiting for real time
    std::string dataDirectory;      // empty: the per-user data directory
    std::string contentDirectory;   // the built-in content
    std::string inputFile;          // pointer input to replay; empty: none
    std::string sourceDirectory;    // run the game from this source tree, built on the fly
    bool watch = false;             // rebuild and restart the game when the source changes
    bool android = false;           // start the embedded Java VM with the stand-in Android side
    std::optional<int> debugPort;   // serve the debug adapter on this loopback port (0: any)
    bool window = false;            // draw into a window whose mouse feeds the pointer input
    std::string screenshot;         // a PNG of the last frame, drawn headless unless --window
    int screenshotEvery = 0;        // with screenshotDirectory: a PNG of every K-th frame
    std::string screenshotDirectory;
};

// Parses the arguments after "run". Returns an error message instead when they are wrong.
struct RunOptionsResult {
    RunOptions options;
    std::string error;
};
// `defaultContent` is where the content is when --content does not say.
RunOptionsResult ParseRunOptions(const std::vector<std::string>& arguments,
                                 const std::string& defaultContent = {});

}  // namespace player
