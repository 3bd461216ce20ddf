/*
 * Picks a design height from the screen's shape and applies it to the camera and the UI scalers.
 */
#include "sceneutil/ScreenFitter.h"

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"

void ScreenFitter::FitScreen(float ratio, engine::Camera* camera,
                             const std::vector<engine::Ref<engine::CanvasScaler>>& canvasScaler) {
    // The product is the width at height 640: 16:9 gives about 1138 and keeps 640, 4:3 gives about
    // 853 and takes 800.
    const float height = ratio * 640.0f < 960.0f ? 800.0f : 640.0f;
    // Orthographic size is half the visible height: 800 / 200 = 4 shows 8 units, or 800 pixels at
    // 100 per unit.
    if (camera)
        camera->SetOrthographicSize(height / 200.0f);
    for (const auto& scaler : canvasScaler) {
        if (scaler)
            scaler->SetReferenceResolution({height * ratio, height});
    }
}

void ScreenFitter::RemapReferences(const engine::ReferenceRemap& remap) {
    remap.Remap(mainCamera);
    remap.RemapAll(canvasScaler);
}

void ScreenFitter::Awake() {
    // Cast first, since integer division would turn 1280 / 720 into 1.
    float ratio =
        static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    FitScreen(ratio, mainCamera.get(), canvasScaler);
}
