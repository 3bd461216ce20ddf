#include "components/LuaUpdateComponent.h"

#include "engine/core/Time.h"

void LuaUpdateComponent::Update() {
    // Unbound until the instance has an "Update", and again once it is disposed.
    if (m_onUpdate)
        m_onUpdate(m_table, engine::Time::deltaTime());
}
