#pragma once

namespace engine {

// Makes the 3D and 2D colliders known to templates and scenes. Safe to call more than once.
void RegisterPhysicsComponentTypes();

}  // namespace engine
