// Engine objects in Lua: proxies holding engine::Ref, one per object, that outlive the object
// safely.
#include "LuaTest.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/lua_core.h"
#include "engine/math/lua_math.h"

namespace {

using engine::GameObject;
using engine::Object;

class Marker : public engine::Cloneable<Marker, engine::Behaviour> {
public:
    int hits = 0;
};

class EngineObjectTest : public testing_support::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        engine::RegisterMathApi(state());
        engine::RegisterCoreApi(state());
        state()
            .Class<Marker>("Marker")
            .Base<engine::Behaviour>()
            .Field("hits", &Marker::hits)
            .Static("Of", [](GameObject* go) { return go ? go->GetComponent<Marker>() : nullptr; })
            .Static("NameOf", [](GameObject* go) { return go ? go->name() : std::string("<nil>"); })
            .Static("Require", [](GameObject& go) { return go.name(); });
    }
};

TEST_F(EngineObjectTest, TheSameObjectIsAlwaysTheSameValue) {
    auto* go = GameObject::Create("player");
    go->AddComponent<Marker>();
    state().SetGlobal("go", go);
    state().SetGlobal("asObject", static_cast<Object*>(go));
    Run(R"lua(
        assert(rawequal(go, asObject))
        assert(asObject.SetActive ~= nil)        -- its own class, whatever the static type
        local byObject = {[go] = "here"}
        assert(byObject[go.transform.gameObject] == "here")
        assert(go.transform == go.transform)
        assert(Marker.Of(go).gameObject == go)
        assert(tostring(go) == "player (GameObject)")
    )lua");
}

TEST_F(EngineObjectTest, ScriptsChangeObjectsThroughTheirMembers) {
    Run(R"lua(
        local parent = GameObject("parent")
        local child = GameObject("child")
        child.transform:SetParent(parent.transform)
        child.transform.localPosition = Vector3(1, 2, 3)
        parent.transform.position = Vector3(10, 0, 0)
        assert(parent.transform.childCount == 1)
        assert(parent.transform:GetChild(0) == child.transform)
        assert(child.transform.position == Vector3(11, 2, 3), tostring(child.transform.position))
        child:SetActive(false)
        assert(not child.activeSelf)
        child.name = "renamed"
    )lua");
    ASSERT_NE(Object::Find("parent"), nullptr);
    EXPECT_EQ(Object::Find("parent")->transform()->GetChild(0)->gameObject()->name(), "renamed");
}

TEST_F(EngineObjectTest, ADestroyedObjectIsStillAValueButEveryUseRaises) {
    auto* go = GameObject::Create("doomed");
    go->AddComponent<Marker>();
    state().SetGlobal("go", go);
    Run("t = go.transform; m = Marker.Of(go); keep = {[go] = 1}");
    Object::Destroy(go);
    StepFrames();

    Run(R"lua(
        assert(IsNull(go) and IsNull(t) and IsNull(m) and IsNull(nil))
        assert(not IsNull(GameObject("alive")))
        assert(keep[go] == 1)                    -- still a value, still a key
        assert(tostring(go) == "null")
        assert(Marker.NameOf(go) == "<nil>")     -- reads as null where null is allowed
    )lua");
    for (auto [code, message] : std::initializer_list<std::pair<const char*, const char*>>{
             {"return go.name", "GameObject has been destroyed (accessing 'name')"},
             {"go:SetActive(true)", "GameObject has been destroyed (accessing 'SetActive')"},
             {"go.name = 'x'", "GameObject has been destroyed (assigning 'name')"},
             {"m.hits = 1", "Marker has been destroyed (assigning 'hits')"},
             {"return t.position", "Transform has been destroyed (accessing 'position')"},
             {"Marker.Require(go)",
              "bad argument #1 to 'Marker.Require' (GameObject has been destroyed)"},
         }) {
        EXPECT_NE(ErrorOf(code).find(message), std::string::npos) << code << " → " << ErrorOf(code);
    }
    // A method fetched while the object lived fails when called after.
    EXPECT_NE(ErrorOf("local f = GameObject.SetActive; f(go, true)")
                  .find("GameObject has been destroyed (calling 'SetActive')"),
              std::string::npos);
}

TEST_F(EngineObjectTest, TheHostCanAskWhetherAValueIsNull) {
    auto* go = GameObject::Create("x");
    state().SetGlobal("go", go);
    lua::Ref ref = state().Global("go");
    lua::Ref number = state().Global("math");
    EXPECT_FALSE(lua::State::IsNull(ref));
    EXPECT_FALSE(lua::State::IsNull(number));
    EXPECT_TRUE(lua::State::IsNull(state().Global("undefined")));
    Object::DestroyImmediate(go);
    EXPECT_TRUE(lua::State::IsNull(ref));
}

TEST_F(EngineObjectTest, CollectedProxiesGiveTheirReferencesBackAtTheTick) {
    auto* go = GameObject::Create("x");
    state().SetGlobal("go", go);
    Run("go = nil; collectgarbage()");
    EXPECT_EQ(state().pendingReleases(), 1u);
    state().Tick();
    EXPECT_EQ(state().pendingReleases(), 0u);
    // A new proxy is made when the object crosses again.
    state().SetGlobal("go", go);
    EXPECT_EQ(Eval<std::string>("go.name"), "x");
}

}  // namespace
