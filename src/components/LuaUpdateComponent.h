#pragma once

#include "components/LuaComponent.h"

// A LuaComponent whose instance is also called once per frame: its "Update" with the frame's
// scaled delta in seconds. Plain LuaComponents cost the frame loop nothing.
class LuaUpdateComponent : public engine::Cloneable<LuaUpdateComponent, LuaComponent> {
protected:
    void Update() override;
    const char* ComponentTypeName() const override { return "LuaUpdateComponent"; }
};
