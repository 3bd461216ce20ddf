#pragma once

#include "engine/core/Behaviour.h"

// The base of components that hold something in the Lua state. The host calls LuaDispose on
// every one of them when it tears the scripts down; each also calls it on itself when it is
// destroyed, so an override must be safe to run twice.
class DisposableBehaviour : public engine::Behaviour {
public:
    virtual void LuaDispose() {}

protected:
    DisposableBehaviour() = default;
    DisposableBehaviour(const DisposableBehaviour&) = default;
    void OnDestroy() override { LuaDispose(); }
};
