/*
 * Ties the property names used in content to setters on the sprite renderer, the sorting group and
 * the camera. Each chain registers one component type under its content name and adds its
 * properties to the result. Property takes a setter of the class directly, while Setter names the
 * value type and adapts the call with a lambda, for instance to unwrap a sprite reference into a
 * pointer.
 */
#include "engine/render/RenderComponentTypes.h"

#include "engine/assets/ComponentTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void RegisterRenderComponentTypes() {
    // Layers are named, not numbered, in content: ids are the project's, names are stable.
    ComponentTypes::Register<SpriteRenderer>("SpriteRenderer")
        .Setter<Ref<Sprite>>("sprite",
                             [](SpriteRenderer& r, const Ref<Sprite>& s) { r.SetSprite(s.get()); })
        .Property("color", &SpriteRenderer::SetColor)
        .Property("flipX", &SpriteRenderer::SetFlipX)
        .Property("flipY", &SpriteRenderer::SetFlipY)
        // The renderer's own fields, which member pointers of SpriteRenderer cannot name.
        .Setter<bool>("enabled", [](SpriteRenderer& r, const bool& on) { r.SetEnabled(on); })
        .Setter<std::string>(
            "sortingLayerName",
            [](SpriteRenderer& r, const std::string& name) { r.SetSortingLayerName(name); })
        .Setter<int>("sortingOrder",
                     [](SpriteRenderer& r, const int& order) { r.SetSortingOrder(order); });
    // SortingGroup declares these setters itself, so they bind without lambdas. Setting a layer
    // name here also defines that layer if the name is new.
    ComponentTypes::Register<SortingGroup>("SortingGroup")
        .Property("sortingLayerName", &SortingGroup::SetSortingLayerName)
        .Property("sortingOrder", &SortingGroup::SetSortingOrder);
    ComponentTypes::Register<Camera>("Camera")
        .Property("orthographic", &Camera::SetOrthographic)
        .Property("orthographicSize", &Camera::SetOrthographicSize)
        .Property("fieldOfView", &Camera::SetFieldOfView)
        .Property("nearClipPlane", &Camera::SetNearClipPlane)
        .Property("farClipPlane", &Camera::SetFarClipPlane);
}

}  // namespace engine
