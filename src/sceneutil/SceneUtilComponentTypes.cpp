/*
 * Binds type and field names, given as strings, to the C++ members they set. The strings are
 * separate from the C++ names, so renaming a member must leave them as existing scenes and
 * templates spell them.
 */
#include "sceneutil/SceneUtilComponentTypes.h"

#include "engine/assets/ComponentTypes.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "sceneutil/EmptyRaycast.h"
#include "sceneutil/FPS.h"
#include "sceneutil/Rotate.h"
#include "sceneutil/ScreenFitter.h"

void RegisterSceneUtilComponentTypes() {
    engine::ComponentTypes::Register<FPS>("FPS")
        .Field("text", &FPS::text)
        .Field("updateInterval", &FPS::updateInterval)
        .Field("goodFps", &FPS::goodFps)
        .Field("warningFps", &FPS::warningFps);
    // The flag is set through the graphic's own setter, not as a plain field.
    engine::ComponentTypes::Register<EmptyRaycast>("EmptyRaycast")
        .Setter<bool>("raycastTarget",
                      [](EmptyRaycast& g, const bool& target) { g.SetRaycastTarget(target); });
    engine::ComponentTypes::Register<ScreenFitter>("ScreenFitter")
        .Field("mainCamera", &ScreenFitter::mainCamera)
        .Field("canvasScaler", &ScreenFitter::canvasScaler);
    // A loaded angle lasts only until Start, which replaces it with the transform's.
    engine::ComponentTypes::Register<Rotate>("Rotate").Field("angle", &Rotate::angle);
}
