// The scene utilities' Lua face.
#include "sceneutil/lua_sceneutil.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/Lua.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SdfText.h"
#include "engine/ui/SdfTextUGUI.h"
#include "engine/ui/Text.h"
#include "sceneutil/ColorExt.h"
#include "sceneutil/EmptyRaycast.h"
#include "sceneutil/EngineObjectExtention.h"
#include "sceneutil/EnumHelper.h"
#include "sceneutil/FPS.h"
#include "sceneutil/RaycastWithHit.h"
#include "sceneutil/Rotate.h"
#include "sceneutil/ScreenFitter.h"
#include "sceneutil/TransformExt.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

using engine::GameObject;
using engine::Transform;

namespace {

// Registers each helper twice from one line: as a function of the helper's class table
// (TransformExt.SetPosX(t, 1)) and as a method of the type it works on (t:SetPosX(1)).
template <typename Helper, typename On>
class Helpers {
public:
    // The class table is held by reference, so several Helpers can add to the same one and it must
    // outlive them. The method side is opened here for the type On.
    Helpers(lua::ClassBuilder<Helper>& table, lua::State& state)
        : m_table(table), m_methods(state.Extend<On>()) {}

    // The argument names follow the call form. Add("SetLayer", f, "t", "layer") names the static
    // arguments t and layer but the method argument only layer, because the object before the
    // colon fills the first parameter. The function's first parameter must therefore be the object
    // worked on.
    template <typename F, typename... Rest>
    Helpers& Add(std::string_view name, F function, const char* self, Rest... rest) {
        m_table.Static(name, function, {self, rest...});
        m_methods.Method(name, function, {rest...});
        return *this;
    }

private:
    lua::ClassBuilder<Helper>& m_table;
    lua::ClassBuilder<On> m_methods;
};

// A layer mask as scripts write it: the bits of a 32-bit word, so that a mask with layer 31 may
// come as the signed value or as the unsigned one that Lua's shifts make (1 << 31).
int32_t LayerMaskOf(int64_t mask) {
    // Accepts -2147483648 to 4294967295, the signed and unsigned ranges together; 4294967296 would
    // lose its top bit in the cast and is refused.
    if (mask < INT32_MIN || mask > static_cast<int64_t>(UINT32_MAX))
        throw lua::Error("layerMask must be a 32-bit mask");
    // Going through uint32_t makes both spellings meet: -2147483648 and 2147483648 become the same
    // bits and so the same mask, and -1 and 4294967295 both give -1, with every bit set.
    return static_cast<int32_t>(static_cast<uint32_t>(mask));
}

// The two calls with a mask go through lambdas that check it first; the other two are bound
// directly.
void RegisterRaycastWithHit(lua::State& state) {
    state.Class<RaycastWithHit>("RaycastWithHit")
        .Static("Raycast", &RaycastWithHit::Raycast, {"ray"})
        .Static("RaycastWithLengthAndLayerMask",
                [](const engine::Ray& ray, float maxDistance, int64_t layerMask) {
                    // The mask arrives as int64_t because an int32_t parameter could not hold
                    // 2147483648, the unsigned form of layer 31. LayerMaskOf then narrows it, or
                    // throws before any ray is cast.
                    return RaycastWithHit::RaycastWithLengthAndLayerMask(ray, maxDistance,
                                                                         LayerMaskOf(layerMask));
                },
                {"ray", "maxDistance", "layerMask"})
        .Static("Raycast2D", &RaycastWithHit::Raycast2D, {"origin", "direction"})
        .Static("Raycast2DWithLengthAndLayerMask",
                [](const engine::Ray& ray, float maxDistance, int64_t layerMask) {
                    return RaycastWithHit::Raycast2DWithLengthAndLayerMask(ray, maxDistance,
                                                                           LayerMaskOf(layerMask));
                },
                {"ray", "maxDistance", "layerMask"});
}

void RegisterTransformExt(lua::State& state) {
    using T = TransformExt;
    // One class table is shared by both Helpers below, so scripts find all these functions under
    // TransformExt whichever type carries the method.
    auto table = state.Class<T>("TransformExt");
    Helpers<T, Transform>(table, state)
        .Add("SetPosX", &T::SetPosX, "t", "x")
        .Add("SetPosY", &T::SetPosY, "t", "y")
        .Add("SetPosZ", &T::SetPosZ, "t", "z")
        .Add("SetPosXY", &T::SetPosXY, "t", "x", "y")
        .Add("SetLocalPosX", &T::SetLocalPosX, "t", "x")
        .Add("SetLocalPosY", &T::SetLocalPosY, "t", "y")
        .Add("SetLocalPosZ", &T::SetLocalPosZ, "t", "z")
        .Add("SetLocalPosXY", &T::SetLocalPosXY, "t", "x", "y")
        .Add("SetLocalScaleX", &T::SetLocalScaleX, "t", "scale")
        .Add("SetLocalScaleY", &T::SetLocalScaleY, "t", "scale")
        .Add("SetLocalScaleXY", &T::SetLocalScaleXY, "t", "scale")
        .Add("SetLocalRotationY", &T::SetLocalRotationY, "t", "rotation")
        .Add("DestroyAllChildren", &T::DestroyAllChildren, "t")
        .Add("SetLayer", &T::SetLayer, "t", "layer")
        .Add("DORotateLoop", &T::DORotateLoop, "t", "onceDuration")
        .Add("GetWorldCorner", &T::GetWorldCorner, "t")
        .Add("GetScreenRect", &T::GetScreenRect, "t", "size");
    // These need a RectTransform, so their method forms are added to that type and not to
    // Transform.
    Helpers<T, engine::RectTransform>(table, state)
        .Add("SetAnchoredPosXY", &T::SetAnchoredPosXY, "t", "x", "y")
        .Add("SetAnchoredPosX", &T::SetAnchoredPosX, "t", "value")
        .Add("SetAnchoredPosY", &T::SetAnchoredPosY, "t", "value");
}

void RegisterEngineObjectExtention(lua::State& state) {
    using E = EngineObjectExtention;
    auto table = state.Class<E>("EngineObjectExtention");
    // Any value: nil and destroyed objects are null; other values are not.
    table.Static("IsNull", [](const lua::Ref& o) { return lua::State::IsNull(o); }, {"o"});
    // Added apart from the Helpers because the two forms differ: the method needs an object to be
    // called on, and a Lua nil has no methods, so a script that may hold nil must use the static
    // form.
    state.Extend<engine::Object>().Method("IsNull", &E::IsNull);
    // GetLuaTable and RemoveSelf take a pointer and handle null themselves; the others take a
    // reference and have no null case. SetLocalPosXY exists on both types with different results:
    // on an object at local z 5, the GameObject method leaves z at 0, while the Transform method
    // keeps 5.
    Helpers<E, GameObject>(table, state)
        .Add("GetLuaTable", &E::GetLuaTable, "o")
        .Add("SetLocalPosX", &E::SetLocalPosX, "go", "posX")
        .Add("SetLocalPosY", &E::SetLocalPosY, "go", "posY")
        .Add("SetLocalPosXY", &E::SetLocalPosXY, "go", "posX", "posY")
        .Add("SetLocalScale", &E::SetLocalScale, "go", "scale")
        .Add("RemoveSelf", &E::RemoveSelf, "go")
        .Add("RefreshRendererDict", &E::RefreshRendererDict, "go")
        .Add("RefreshSortingGroupDict", &E::RefreshSortingGroupDict, "go")
        .Add("ChangeAvatarOrder", &E::ChangeAvatarOrder, "go", "sortingOrder")
        .Add("ChangeSortingOrderIncludingChildren", &E::ChangeSortingOrderIncludingChildren, "go",
             "layerId", "sortingOrder");
}

void RegisterColorExt(lua::State& state) {
    using C = ColorExt;
    // SetAlpha is added to this table once for each of three types, and DOFade once for each of
    // two.
    auto table = state.Class<C>("ColorExt");
    // The cast picks one overload. Without it &C::SetAlpha would name three functions, and Add
    // could not deduce the type of its function parameter.
    Helpers<C, engine::Graphic>(table, state)
        .Add("SetAlpha", static_cast<void (*)(engine::Graphic&, float)>(&C::SetAlpha), "image",
             "a");
    Helpers<C, engine::SpriteRenderer>(table, state)
        .Add("SetAlpha", static_cast<void (*)(engine::SpriteRenderer&, float)>(&C::SetAlpha), "sp",
             "a");
    Helpers<C, engine::SdfText>(table, state)
        .Add("SetAlpha", static_cast<void (*)(engine::SdfText&, float)>(&C::SetAlpha), "t", "a")
        .Add("DOFade", static_cast<engine::Tween (*)(engine::SdfText&, float, float)>(&C::DOFade),
             "target", "endValue", "duration");
    // Only the fade is added here, since UI SDF texts take their SetAlpha from the Graphic
    // overload.
    Helpers<C, engine::SdfTextUGUI>(table, state)
        .Add("DOFade",
             static_cast<engine::Tween (*)(engine::SdfTextUGUI&, float, float)>(&C::DOFade),
             "target", "endValue", "duration");
}

void RegisterComponents(lua::State& state) {
    // The camera is a property, not a field, so that scripts get and give a plain Camera while the
    // component stores a Ref. Setting it does not refit the screen: only Awake and FitScreen do
    // that.
    state.Class<ScreenFitter>("ScreenFitter")
        .Base<engine::Behaviour>()
        .Property(
            "mainCamera", [](const ScreenFitter& f) { return f.mainCamera.get(); },
            [](ScreenFitter& f, engine::Camera* camera) { f.mainCamera = camera; })
        .Field("canvasScaler", &ScreenFitter::canvasScaler)
        .Static("FitScreen",
                [](float ratio, engine::Camera* camera,
                   std::optional<std::vector<engine::Ref<engine::CanvasScaler>>> scalers) {
                    // A missing scaler list becomes an empty one, so a script can fit the camera
                    // alone.
                    ScreenFitter::FitScreen(ratio, camera,
                                            scalers.value_or(decltype(scalers)::value_type{}));
                },
                {"ratio", "camera", "canvasScaler"});
    state.Class<Rotate>("Rotate").Base<engine::Behaviour>().Field("angle", &Rotate::angle);
    // The label is a property for the same reason as the camera above. The interval and the two
    // thresholds are read afresh in Update, so a script's change to them counts from the next
    // frame.
    state.Class<FPS>("FPS")
        .Base<engine::Behaviour>()
        .Property(
            "text", [](const FPS& f) { return f.text.get(); },
            [](FPS& f, engine::Text* text) { f.text = text; })
        .Field("updateInterval", &FPS::updateInterval)
        .Field("goodFps", &FPS::goodFps)
        .Field("warningFps", &FPS::warningFps);
    // The class has no members of its own, so naming its base is enough.
    state.Class<EmptyRaycast>("EmptyRaycast").Base<engine::Graphic>();
}

}  // namespace

// Registers all the scene utilities with one Lua state; a new helper class has to be added here to
// reach scripts.
void RegisterSceneutilApi(lua::State& state) {
    RegisterTransformExt(state);
    RegisterEngineObjectExtention(state);
    RegisterColorExt(state);
    RegisterRaycastWithHit(state);
    // Registered in place: it has one function and no engine type to extend with a method.
    state.Class<EnumHelper>("EnumHelper")
        .Static("Enum2LuaTable", &EnumHelper::Enum2LuaTable, {"lua", "enumType"});
    RegisterComponents(state);
}
