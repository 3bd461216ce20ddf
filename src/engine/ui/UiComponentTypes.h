#pragma once

namespace engine {

// Makes Canvas, Text and Image known to templates and scenes. Safe to call more than once.
void RegisterUiComponentTypes();

}  // namespace engine
