#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The command line that starts `program`, one of this build's own executables, with its
// arguments. A cross build's tests run under the target's emulator, and the host's kernel
// cannot start a target's program by itself, so the emulator carries every program the tests
// start as well. VESK_TEST_EMULATOR is the emulator and its options, space-separated; empty
// on a native build.
inline std::vector<std::string> BuiltProgram(std::string program,
                                             std::vector<std::string> arguments = {}) {
    std::vector<std::string> command;
    std::istringstream emulator(VESK_TEST_EMULATOR);
    for (std::string word; emulator >> word;)
        command.push_back(std::move(word));
    command.push_back(std::move(program));
    command.insert(command.end(), std::make_move_iterator(arguments.begin()),
                   std::make_move_iterator(arguments.end()));
    return command;
}

}  // namespace testing_support
