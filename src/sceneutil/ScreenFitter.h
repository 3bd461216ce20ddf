#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class Camera;
class CanvasScaler;
}  // namespace engine

// Fits the scene's main camera and UI scalers to the screen's shape when the scene starts.
class ScreenFitter : public engine::Cloneable<ScreenFitter, engine::Behaviour> {
public:
    // The UI is laid out for a design height of 800 pixels on screens narrower than 3:2 (every
    // portrait screen) and 640 on wider ones, with a width that follows the screen's shape;
    // the camera shows that height at 100 pixels per world unit. `ratio` is width over height.
    // A null camera or scaler is passed over.
    static void FitScreen(float ratio, engine::Camera* camera,
                          const std::vector<engine::Ref<engine::CanvasScaler>>& canvasScaler);

    void RemapReferences(const engine::ReferenceRemap& remap) override;

    engine::Ref<engine::Camera> mainCamera;
    std::vector<engine::Ref<engine::CanvasScaler>> canvasScaler;

protected:
    void Awake() override;
};
