#include "engine/platform/Terminal.h"

#include <unistd.h>

namespace engine::platform {

bool IsTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

}  // namespace engine::platform
