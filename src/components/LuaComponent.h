#pragma once

#include "components/DisposableBehaviour.h"
#include "components/ObjectReference.h"
#include "engine/assets/AssetReference.h"
#include "engine/assets/Serialization.h"
#include "engine/lua/Function.h"
#include "engine/lua/Ref.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// Binds a scene object to an instance of a Lua class. When it awakes it asks the scripts
// ("CreateLuaComponentByName") for an instance of its class `m_type`, stores its configured
// values into the instance's table under their names and from then on forwards its lifecycle
// to the instance's methods "Awake", "OnEnable", "Start", "OnDisable" and "OnDestroy".
class LuaComponent : public engine::Cloneable<LuaComponent, DisposableBehaviour> {
public:
    // Authoring category, read only by the code-generation helpers.
    enum class GenLuaType : int32_t { Null = 0, View = 1, Window = 2, UIComponent = 3, Scene = 4 };

    struct String {
        static constexpr const char* kRecordName = "LuaComponent.String";
        std::string name;
        std::string value;
        static void Describe(engine::RecordFields<String>& fields) {
            fields.Field("name", &String::name).Field("value", &String::value);
        }
    };
    struct AssetReferences {
        static constexpr const char* kRecordName = "LuaComponent.AssetReferences";
        std::string name;
        engine::AssetReference value;
        static void Describe(engine::RecordFields<AssetReferences>& fields) {
            fields.Field("name", &AssetReferences::name).Field("value", &AssetReferences::value);
        }
    };

    // A value for SetValueForName: the entry of that name takes it as its own kind, and a
    // value of another kind clears it.
    using Value = std::variant<engine::Object*, std::string, engine::AssetReference>;

    // Configured in the template or scene.
    std::string m_type;
    GenLuaType m_genType = GenLuaType::Null;
    std::vector<ObjectReference> m_objectReference;
    std::vector<String> m_strings;
    std::vector<AssetReferences> m_assetReferences;

    LuaComponent() = default;
    // A copy carries the configuration only; it makes its own instance when it awakes.
    LuaComponent(const LuaComponent& other);

    const std::string& type() const { return m_type; }
    // The instance, made first if it has not been; empty once disposed.
    lua::Ref GetLuaTable();
    void Init();
    void SetValuesToLua();
    void SetValueForName(const std::string& name, const Value& value);
    // The instance's method `funName` with the instance as its argument, if it has one.
    void Call(const std::string& funName);
    void LuaDispose() override;

    // Authoring-tool hooks: nothing to do in the running game.
    bool AddObjectReference(const ObjectReference&) { return true; }
    bool ClearNone() { return true; }
    bool PrintAll() { return true; }
    bool GenLuaCode() { return true; }

    // Authoring-time code generation below a project's asset directory: where a new script of
    // this category goes, the include file that requires it, and adding it there.
    std::string GetGenDirByGenType(const std::string& assetDirectory) const;
    std::string GetGenLuaRequirePathByGenType(const std::string& assetDirectory) const;
    bool Add2AutoLuaRequire(const std::string& assetDirectory, const std::string& dir,
                            const std::string& fileName) const;

    void RemapReferences(const engine::ReferenceRemap& remap) override;

protected:
    void Awake() override { Init(); }
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    // How the engine names this component in a log line: "Shop (LuaComponent)".
    virtual const char* ComponentTypeName() const { return "LuaComponent"; }

    using Method = lua::Function<void(lua::Ref)>;
    using UpdateMethod = lua::Function<void(lua::Ref, double)>;

    lua::Ref m_table;
    Method m_onAwake, m_onStart, m_onEnable, m_onDisable, m_onDestroy;
    UpdateMethod m_onUpdate;
    bool m_bIsInitd = false;

private:
    void Store(const ObjectReference& reference);
    void BindMethods();
};
