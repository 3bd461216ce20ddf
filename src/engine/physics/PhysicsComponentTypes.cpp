/*
 * Registers the four collider types by name, together with the fields that can be set on them. For
 * each type a helper first adds the fields held by the 3D or 2D base, then the chain adds those of
 * the shape itself.
 */
#include "engine/physics/PhysicsComponentTypes.h"

#include "engine/assets/ComponentTypes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"

namespace engine {

namespace {

// The fields of the bases, which the builder's member pointers of T cannot name.
template <typename T>
ComponentTypeBuilder<T> AddColliderFields(ComponentTypeBuilder<T> builder) {
    // A pointer such as &T::SetEnabled has the base's member type, so lambdas taking T& make the
    // call instead. The `template` keyword is needed because the builder's type depends on T.
    return builder.template Setter<bool>("enabled", [](T& c, const bool& on) { c.SetEnabled(on); })
        .template Setter<bool>("isTrigger", [](T& c, const bool& on) { c.SetIsTrigger(on); });
}
template <typename T>
ComponentTypeBuilder<T> AddCollider2DFields(ComponentTypeBuilder<T> builder) {
    // 2D colliders have no trigger flag, and their shared offset does the work of the 3D shapes'
    // own center.
    return builder.template Setter<bool>("enabled", [](T& c, const bool& on) { c.SetEnabled(on); })
        .template Setter<Vector2>("offset", [](T& c, const Vector2& at) { c.SetOffset(at); });
}

}  // namespace

void RegisterPhysicsComponentTypes() {
    AddColliderFields(ComponentTypes::Register<BoxCollider>("BoxCollider"))
        .Property("center", &BoxCollider::SetCenter)
        .Property("size", &BoxCollider::SetSize);
    AddColliderFields(ComponentTypes::Register<SphereCollider>("SphereCollider"))
        .Property("center", &SphereCollider::SetCenter)
        .Property("radius", &SphereCollider::SetRadius);
    AddCollider2DFields(ComponentTypes::Register<BoxCollider2D>("BoxCollider2D"))
        .Property("size", &BoxCollider2D::SetSize);
    AddCollider2DFields(ComponentTypes::Register<CircleCollider2D>("CircleCollider2D"))
        .Property("radius", &CircleCollider2D::SetRadius);
}

}  // namespace engine
