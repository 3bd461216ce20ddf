#pragma once

#include <cstdio>

namespace engine::platform {

// Whether the stream is an interactive terminal (colour is only worth sending to one).
bool IsTerminal(std::FILE* stream);

}  // namespace engine::platform
