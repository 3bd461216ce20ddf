#pragma once

namespace engine {

// Makes the renderers, sorting groups and cameras known to templates and scenes. Safe to call
// more than once.
void RegisterRenderComponentTypes();

}  // namespace engine
