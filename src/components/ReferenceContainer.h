#pragma once

#include "components/ObjectReference.h"
#include "engine/core/Behaviour.h"

#include <map>
#include <string>
#include <vector>

// A list of named object references. A LuaComponent that references a container meant for Lua
// (IsNeedSetValueToLua) receives the container's entries directly in its instance table;
// any other container answers look-ups by name.
class ReferenceContainer : public engine::Cloneable<ReferenceContainer, engine::Behaviour> {
public:
    // Configured in the template.
    bool IsNeedSetValueToLua = false;
    std::vector<ObjectReference> m_objectReference;

    ReferenceContainer() = default;
    // A copy has its own map, built when it awakes.
    ReferenceContainer(const ReferenceContainer& other);

    const std::vector<ObjectReference>& ObjReference() const { return m_objectReference; }

    void Init() { SetObjRef2Dic(); }
    // Builds the look-up map from the list, later entries winning; a container meant for Lua
    // keeps none.
    void SetObjRef2Dic();
    // Built again from the list first, so a look-up sees the list as it is now.
    engine::Object* GetObjRefByName(const std::string& strName);
    void ClearReference();

    // Authoring-tool hooks: nothing to do in the running game.
    bool AddObjectReference(const ObjectReference&) { return true; }
    bool ClearNone() { return true; }
    bool PrintAll() { return true; }

    void RemapReferences(const engine::ReferenceRemap& remap) override;

protected:
    void Awake() override { Init(); }

private:
    std::map<std::string, engine::Ref<engine::Object>> m_ObjRefDic;
};
