#pragma once

// Makes the scene utilities' component types (FPS, EmptyRaycast, ScreenFitter, Rotate) known to
// templates and scenes. Safe to call more than once.
void RegisterSceneUtilComponentTypes();
