#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

struct Placement {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

struct ConversionCase {
    const char* name;
    Placement parent;
    Vector3 childLocal;
    Vector3 expectedWorld;
};

class TransformConversion : public testing_support::EngineTest,
                            public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(TransformConversion, LocalAndWorldAgree) {
    const auto& c = GetParam();
    auto* parent = GameObject::Create("parent")->transform();
    parent->SetLocalPosition(c.parent.position);
    parent->SetLocalEulerAngles(c.parent.euler);
    parent->SetLocalScale(c.parent.scale);
    auto* child = GameObject::Create("child", parent)->transform();
    child->SetLocalPosition(c.childLocal);

    ExpectNear(child->position(), c.expectedWorld);
    ExpectNear(parent->TransformPoint(c.childLocal), c.expectedWorld);
    ExpectNear(parent->InverseTransformPoint(c.expectedWorld), c.childLocal);

    child->SetPosition(c.expectedWorld + Vector3(1, 2, 3));
    ExpectNear(child->position(), c.expectedWorld + Vector3(1, 2, 3));
}

const ConversionCase kConversions[] = {
    {"Identity", {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}, {1, 2, 3}, {1, 2, 3}},
    {"Translated", {{10, 0, -5}, {0, 0, 0}, {1, 1, 1}}, {1, 2, 3}, {11, 2, -2}},
    // Left-handed: a yaw of 90 degrees turns +z (forward) into +x.
    {"Yawed", {{0, 0, 0}, {0, 90, 0}, {1, 1, 1}}, {0, 0, 1}, {1, 0, 0}},
    {"ScaledUnevenly", {{0, 0, 0}, {0, 0, 0}, {2, 3, 4}}, {1, 1, 1}, {2, 3, 4}},
    {"RotatedScaledMoved", {{1, 1, 1}, {0, 0, 90}, {2, 2, 2}}, {1, 0, 0}, {1, 3, 1}},
};

INSTANTIATE_TEST_SUITE_P(Table, TransformConversion, ::testing::ValuesIn(kConversions),
                         [](const auto& info) { return std::string(info.param.name); });

class TransformTest : public testing_support::EngineTest {};

TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
    auto* parent = GameObject::Create("parent")->transform();
    parent->SetLocalPosition({5, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});

    struct Case {
        bool worldPositionStays;
        Vector3 expectedLocal;
        Vector3 expectedWorld;
    };
    for (const Case& c :
         {Case{true, {0, 0, 0.5f}, {6, 0, 0}}, Case{false, {6, 0, 0}, {5, 0, -12}}}) {
        auto* child = GameObject::Create("child")->transform();
        child->SetLocalPosition({6, 0, 0});
        child->SetParent(parent, c.worldPositionStays);
        ASSERT_EQ(child->parent(), parent);
        ExpectNear(child->localPosition(), c.expectedLocal);
        ExpectNear(child->position(), c.expectedWorld);
        if (c.worldPositionStays) {
            ExpectNear(child->lossyScale(), {1, 1, 1});
            ExpectNear(child->eulerAngles(), {0, 0, 0}, 1e-3f);
        }
    }
}

TEST_F(TransformTest, EulerAnglesReadBackAfterChangingOneAxis) {
    auto* t = GameObject::Create("t")->transform();
    t->SetLocalEulerAngles({30, 0, 0});
    Vector3 e = t->localEulerAngles();
    ExpectNear(e, {30, 0, 0}, 1e-3f);
    e.y = 90;
    t->SetLocalEulerAngles(e);
    ExpectNear(t->localEulerAngles(), {30, 90, 0}, 1e-3f);
}

TEST_F(TransformTest, ChildrenKeepOrderAndSiblingIndex) {
    auto* parent = GameObject::Create("p")->transform();
    auto* a = GameObject::Create("a", parent)->transform();
    auto* b = GameObject::Create("b", parent)->transform();
    auto* c = GameObject::Create("c", parent)->transform();
    ASSERT_EQ(parent->childCount(), 3);
    EXPECT_EQ(parent->GetChild(1), b);
    c->SetAsFirstSibling();
    EXPECT_EQ(parent->GetChild(0), c);
    EXPECT_EQ(a->GetSiblingIndex(), 1);
    a->SetSiblingIndex(99);
    EXPECT_EQ(parent->GetChild(2), a);
    EXPECT_EQ(parent->GetChild(3), nullptr);
    EXPECT_EQ(CountLog(LogType::Error, "out of bounds"), 1);
    EXPECT_EQ(parent->Find("b"), b);
    EXPECT_EQ(b->root(), parent);
}

TEST_F(TransformTest, RefusesCycles) {
    auto* parent = GameObject::Create("p")->transform();
    auto* child = GameObject::Create("c", parent)->transform();
    parent->SetParent(child);
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(CountLog(LogType::Error, "descendant"), 1);
}

TEST_F(TransformTest, InstantiateAtPlacementUnderParent) {
    auto* parent = GameObject::Create("p")->transform();
    parent->SetLocalPosition({0, 10, 0});
    auto* original = GameObject::Create("o");
    original->transform()->SetLocalScale({3, 3, 3});
    auto* copy =
        GameObject::Instantiate(*original, Vector3(1, 2, 3), Quaternion::Euler(0, 45, 0), parent);
    EXPECT_EQ(copy->transform()->parent(), parent);
    ExpectNear(copy->transform()->position(), {1, 2, 3});
    ExpectNear(copy->transform()->localPosition(), {1, -8, 3});
    ExpectNear(copy->transform()->eulerAngles(), {0, 45, 0}, 1e-3f);
    ExpectNear(copy->transform()->localScale(), {3, 3, 3});
}

}  // namespace
