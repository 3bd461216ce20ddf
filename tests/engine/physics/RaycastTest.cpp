/*
 * Casts rays at a few placed colliders and checks which one is reported, how far away, and with
 * what point and normal. The tests build their scene through the fixture's Place helper, cast
 * through Physics or Physics2D, then read the hit record. Layer masks, length limits and the
 * enabled and active switches decide which colliders take part. Expected distances are the
 * collider's position minus half its extent, so moving or resizing one means working them out
 * again.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using namespace engine;

class RaycastTest : public testing_support::EngineTest {
protected:
    template <typename C>
    C* Place(const std::string& name, const Vector3& at, int layer = 0) {
        GameObject* object = GameObject::Create(name);
        object->transform()->SetPosition(at);
        object->SetLayer(layer);
        return object->AddComponent<C>();
    }
    // A missing collider becomes a printable name, so a failed cast shows up as a name mismatch
    // instead of a null dereference.
    static std::string NameOf(const RaycastHit& hit) {
        return hit.collider ? hit.collider->gameObject()->name() : "<none>";
    }
    static std::string NameOf(const RaycastHit2D& hit) {
        return hit.collider ? hit.collider->gameObject()->name() : "<none>";
    }
};

TEST_F(RaycastTest, TheNearestColliderInTheMaskIsHitWithItsRecord) {
    Place<BoxCollider>("Near", {0, 0, 5}, 3);
    auto* far = Place<SphereCollider>("Far", {0, 0, 10});
    far->SetRadius(2);
    Place<BoxCollider>("Behind", {0, 0, -5});
    Ray ray({0, 0, 0}, {0, 0, 1});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(NameOf(hit), "Near");
    // The box centre is at z = 5 and its default half size is 0.5, so its near face is at 4.5.
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    EXPECT_TRUE(ApproxEqual(hit.point, {0, 0, 4.5f}));
    EXPECT_TRUE(ApproxEqual(hit.normal, {0, 0, -1}));
    EXPECT_EQ(hit.transform(), hit.collider->transform());

    // Layer 3 left out of the mask: the sphere behind it is hit, on its surface.
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::kInfinity, ~(1 << 3)));
    EXPECT_EQ(NameOf(hit), "Far");
    // Centre at 10 minus radius 2.
    EXPECT_FLOAT_EQ(hit.distance, 8.0f);
    EXPECT_TRUE(ApproxEqual(hit.normal, {0, 0, -1}));

    // Too short to reach either; and nothing is hit in the "Ignore Raycast" layer by default.
    EXPECT_FALSE(Physics::Raycast(ray, hit, 4.0f));
    // The record still held the sphere from the cast before, so this also proves that a miss
    // clears it.
    EXPECT_EQ(hit.collider, nullptr);
    far->gameObject()->SetLayer(LayerMask::kIgnoreRaycastLayer);
    // Layer 3 is taken out as well, otherwise the near box would be hit and hide the sphere's
    // exclusion.
    EXPECT_FALSE(Physics::Raycast(ray, hit, Physics::kInfinity,
                                  LayerMask::kDefaultRaycastLayers & ~(1 << 3)));
}

TEST_F(RaycastTest, ABoxIsHitInItsOwnAxesAndScale) {
    auto* box = Place<BoxCollider>("Box", {0, 0, 10});
    box->transform()->SetLocalScale({1, 1, 4});
    box->transform()->SetEulerAngles({0, 90, 0});  // its long z axis now lies along world x
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({-10, 0, 10}, {1, 0, 0}), hit));
    // The half length along x is 4 / 2 = 2, so the face is at x = -2, 8 units from -10. The
    // tolerance absorbs rounding from the rotation.
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
    EXPECT_TRUE(ApproxEqual(hit.normal, {-1, 0, 0}));
    // A ray that starts inside, or disabled and inactive colliders, hit nothing.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 10}, {1, 0, 0}), hit));
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Ray({-10, 0, 10}, {1, 0, 0}), hit));
    // Enabled again first, so the next miss can come only from the inactive object.
    box->SetEnabled(true);
    box->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Ray({-10, 0, 10}, {1, 0, 0}), hit));
}

TEST_F(RaycastTest, TwoDimensionalRaysHitBoxesAndCircles) {
    Place<BoxCollider2D>("Box", {5, 0, 0})->SetSize({2, 2});
    auto* circle = Place<CircleCollider2D>("Circle", {0, 5, 0}, 4);
    circle->SetRadius(1);

    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0});
    EXPECT_EQ(NameOf(hit), "Box");
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    EXPECT_TRUE(ApproxEqual(hit.point, {4, 0}));
    EXPECT_TRUE(ApproxEqual(hit.normal, {-1, 0}));

    // The direction has length 2, yet the distance is still 4 world units: 5 minus radius 1. The
    // fraction is measured against the maximum length, 4 / 10 = 0.4.
    hit = Physics2D::Raycast({0, 0}, {0, 2}, 10.0f);
    EXPECT_EQ(NameOf(hit), "Circle");
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    EXPECT_FLOAT_EQ(hit.fraction, 0.4f);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}, 10.0f, ~(1 << 4)));

    // A ray that starts inside a 2D shape hits it where it starts.
    hit = Physics2D::Raycast({5, 0.5f}, {0, 1});
    EXPECT_EQ(NameOf(hit), "Box");
    EXPECT_EQ(hit.distance, 0.0f);
}

TEST_F(RaycastTest, ARayThatMissesGivesAnEmptyRecord) {
    Place<BoxCollider2D>("Box", {5, 0, 0});
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {-1, 0});
    EXPECT_FALSE(hit);
    EXPECT_EQ(hit.transform(), nullptr);
    // A zero direction counts as a miss.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}));
}

TEST_F(RaycastTest, ARayFromTheCameraMeetsTwoDimensionalCollidersNearestFirst) {
    // Placed farthest first, so the expected order cannot come from the order of creation.
    Place<BoxCollider2D>("Back", {1, 1, 5})->SetSize({4, 4});
    Place<CircleCollider2D>("Front", {1, 1, 2});
    Place<BoxCollider2D>("Aside", {9, 9, 1});
    Ray ray({1, 1, -10}, {0, 0, 1});

    std::array<RaycastHit2D, 4> results;
    ASSERT_EQ(Physics2D::GetRayIntersectionNonAlloc(ray, results), 2);
    EXPECT_EQ(NameOf(results[0]), "Front");
    // From z = -10 to the collider's plane at z = 2; "Back" at z = 5 is 15 away.
    EXPECT_FLOAT_EQ(results[0].distance, 12.0f);
    EXPECT_EQ(NameOf(results[1]), "Back");

    std::array<RaycastHit2D, 1> one;
    EXPECT_EQ(Physics2D::GetRayIntersectionNonAlloc(ray, one, 13.0f, LayerMask::kAllLayers), 1);
    EXPECT_EQ(NameOf(one[0]), "Front");
    // 11 stops short of "Front" at 12.
    EXPECT_EQ(Physics2D::GetRayIntersectionNonAlloc(ray, one, 11.0f), 0);
    // Clearing bit 0 drops layer 0, where Place puts all three colliders by default.
    EXPECT_EQ(Physics2D::GetRayIntersectionNonAlloc(ray, one, Physics2D::kInfinity, ~1), 0);
}

}  // namespace
