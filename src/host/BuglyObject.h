#pragma once

#include "engine/core/Behaviour.h"

// Starts crash reporting when the start-up scene comes alive, before any script runs: the
// normal app id, no debug, every level, and the client version.
class BuglyObject : public engine::Cloneable<BuglyObject, engine::Behaviour> {
protected:
    void Awake() override;
};
