#pragma once

namespace engine {

// Makes the user interface's component types known to templates and scenes. Safe to call more
// than once.
void RegisterUiComponentTypes();

}  // namespace engine
