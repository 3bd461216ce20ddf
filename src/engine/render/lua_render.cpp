// The drawing side's Lua face.
#include "engine/render/lua_render.h"

#include "engine/lua/Lua.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

// Where a renderer and a sorting group stand in the drawing order.
template <typename T>
void AddSortingMembers(lua::ClassBuilder<T>& builder) {
    // The accessors are named through T, so a renderer and a group each bind their own while
    // scripts find the same three names on both. The layer can be set by id or by name.
    builder.Property("sortingLayerID", &T::sortingLayerID, &T::SetSortingLayerID)
        .Property("sortingLayerName", &T::sortingLayerName, &T::SetSortingLayerName)
        .Property("sortingOrder", &T::sortingOrder, &T::SetSortingOrder);
}

// main, pixelWidth and pixelHeight are bound without a setter, so scripts can only read them. main
// belongs to the class, the rest to a camera.
void RegisterCamera(lua::State& state) {
    state.Class<Camera>("Camera")
        .Base<Behaviour>()
        .StaticProperty("main", &Camera::main)
        .Property("orthographic", &Camera::orthographic, &Camera::SetOrthographic)
        .Property("orthographicSize", &Camera::orthographicSize, &Camera::SetOrthographicSize)
        .Property("fieldOfView", &Camera::fieldOfView, &Camera::SetFieldOfView)
        .Property("nearClipPlane", &Camera::nearClipPlane, &Camera::SetNearClipPlane)
        .Property("farClipPlane", &Camera::farClipPlane, &Camera::SetFarClipPlane)
        .Property("aspect", &Camera::aspect, &Camera::SetAspect)
        .Property("pixelWidth", &Camera::pixelWidth)
        .Property("pixelHeight", &Camera::pixelHeight)
        .Method("ResetAspect", &Camera::ResetAspect)
        .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint, {"position"})
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint, {"position"})
        .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint, {"position"})
        .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint, {"position"})
        .Method("ScreenPointToRay", &Camera::ScreenPointToRay, {"position"})
        .Method("ViewportPointToRay", &Camera::ViewportPointToRay, {"position"});
}

}  // namespace

// Renderer is registered ahead of SpriteRenderer, which names it as its base. Component and
// Behaviour are bases here too but are not registered here, so that has to happen first.
void RegisterRenderApi(lua::State& state) {
    // Layers are reached through the class alone, with no instance needed.
    state.Class<SortingLayer>("SortingLayer")
        .StaticProperty("layers", &SortingLayer::layers)
        .Static("NameToID", [](const std::string& name) { return SortingLayer::NameToID(name); },
                {"name"})
        .Static("IDToName", &SortingLayer::IDToName, {"id"})
        .Static("GetLayerValueFromID", &SortingLayer::GetLayerValueFromID, {"id"});

    // The builder is kept in a variable because AddSortingMembers takes it by reference. The
    // sorting members go on Renderer, so SpriteRenderer has no need to bind them again.
    auto renderer = state.Class<Renderer>("Renderer")
                        .Base<Component>()
                        .Property("enabled", &Renderer::enabled, &Renderer::SetEnabled);
    AddSortingMembers(renderer);
    state.Class<SpriteRenderer>("SpriteRenderer")
        .Base<Renderer>()
        .Property("sprite", &SpriteRenderer::sprite, &SpriteRenderer::SetSprite)
        .Property("color", &SpriteRenderer::color, &SpriteRenderer::SetColor)
        .Property("flipX", &SpriteRenderer::flipX, &SpriteRenderer::SetFlipX)
        .Property("flipY", &SpriteRenderer::flipY, &SpriteRenderer::SetFlipY);
    // A group is a Behaviour and not a Renderer, so it needs the sorting members added for itself.
    auto group = state.Class<SortingGroup>("SortingGroup").Base<Behaviour>();
    AddSortingMembers(group);
    RegisterCamera(state);
}

}  // namespace engine
