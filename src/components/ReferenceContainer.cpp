#include "components/ReferenceContainer.h"

ReferenceContainer::ReferenceContainer(const ReferenceContainer& other)
    : Cloneable(other),
      IsNeedSetValueToLua(other.IsNeedSetValueToLua),
      m_objectReference(other.m_objectReference) {}

void ReferenceContainer::SetObjRef2Dic() {
    if (IsNeedSetValueToLua)
        return;
    m_ObjRefDic.clear();
    for (const auto& reference : m_objectReference)
        m_ObjRefDic[reference.name] = reference.value;
}

engine::Object* ReferenceContainer::GetObjRefByName(const std::string& strName) {
    SetObjRef2Dic();
    if (strName.empty())
        return nullptr;
    auto it = m_ObjRefDic.find(strName);
    return it == m_ObjRefDic.end() ? nullptr : it->second.get();
}

void ReferenceContainer::ClearReference() {
    for (auto& reference : m_objectReference)
        reference.value = nullptr;
    m_objectReference.clear();
}

void ReferenceContainer::RemapReferences(const engine::ReferenceRemap& remap) {
    for (auto& reference : m_objectReference)
        remap.Remap(reference.value);
}
