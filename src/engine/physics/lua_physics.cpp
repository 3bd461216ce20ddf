// The physics' Lua face.
#include "engine/physics/lua_physics.h"

#include "engine/core/Transform.h"
#include "engine/lua/Lua.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"

namespace engine {

namespace {

// Records are copies: a script that keeps one keeps what was hit then.
void RegisterHits(lua::State& state) {
    // Scripts can read these fields but not assign them. An empty record gives a null collider,
    // and its transform is then null too.
    state.Class<RaycastHit>("RaycastHit", lua::Ownership::Copied)
        .Property("collider", [](const RaycastHit& hit) { return hit.collider.get(); })
        .Property("transform", &RaycastHit::transform)
        .ReadOnlyField("point", &RaycastHit::point)
        .ReadOnlyField("normal", &RaycastHit::normal)
        .ReadOnlyField("distance", &RaycastHit::distance);
    // The bool conversion is not registered, so a script tells a miss by looking at the collider.
    state.Class<RaycastHit2D>("RaycastHit2D", lua::Ownership::Copied)
        .Property("collider", [](const RaycastHit2D& hit) { return hit.collider.get(); })
        .Property("transform", &RaycastHit2D::transform)
        .ReadOnlyField("point", &RaycastHit2D::point)
        .ReadOnlyField("normal", &RaycastHit2D::normal)
        .ReadOnlyField("distance", &RaycastHit2D::distance)
        .ReadOnlyField("fraction", &RaycastHit2D::fraction);
}

// Each base is registered ahead of the shapes that name it; Component itself comes from the core's
// registration.
void RegisterColliders(lua::State& state) {
    // A change to enabled counts from the next query, since the flag is read on each one. The
    // queries in Physics do not look at isTrigger, so triggers are hit like other colliders.
    state.Class<Collider>("Collider")
        .Base<Component>()
        .Property("enabled", &Collider::enabled, &Collider::SetEnabled)
        .Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger);
    state.Class<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Property("center", &BoxCollider::center, &BoxCollider::SetCenter)
        .Property("size", &BoxCollider::size, &BoxCollider::SetSize);
    state.Class<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Property("center", &SphereCollider::center, &SphereCollider::SetCenter)
        .Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
    // OverlapPoint is virtual, so registering it on the base is enough to reach the box and circle
    // tests. It takes a world point and does not look at enabled: a disabled collider still
    // answers.
    state.Class<Collider2D>("Collider2D")
        .Base<Component>()
        .Property("enabled", &Collider2D::enabled, &Collider2D::SetEnabled)
        .Property("offset", &Collider2D::offset, &Collider2D::SetOffset)
        .Method("OverlapPoint", &Collider2D::OverlapPoint, {"point"});
    state.Class<BoxCollider2D>("BoxCollider2D")
        .Base<Collider2D>()
        .Property("size", &BoxCollider2D::size, &BoxCollider2D::SetSize);
    // This is the radius before scaling: 0.5 on an object scaled by (2, 3) covers 1.5 world units.
    state.Class<CircleCollider2D>("CircleCollider2D")
        .Base<Collider2D>()
        .Property("radius", &CircleCollider2D::radius, &CircleCollider2D::SetRadius);
}

}  // namespace

void RegisterPhysicsApi(lua::State& state) {
    RegisterHits(state);
    RegisterColliders(state);
    // IgnoreRaycastLayer is a layer index, while the other two are bit masks. As signed numbers
    // scripts would see AllLayers as -1 and DefaultRaycastLayers, which clears bit 2, as -5.
    state.Class<LayerMask>("LayerMask", lua::Ownership::Copied)
        .Constant("IgnoreRaycastLayer", LayerMask::kIgnoreRaycastLayer)
        .Constant("AllLayers", LayerMask::kAllLayers)
        .Constant("DefaultRaycastLayers", LayerMask::kDefaultRaycastLayers);
}

}  // namespace engine
