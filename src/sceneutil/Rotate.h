#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

// Spins its object about the world's vertical axis at 100 degrees a second, keeping the x and
// z angles it started with.
class Rotate : public engine::Cloneable<Rotate, engine::Behaviour> {
public:
    static constexpr float kDegreesPerSecond = 100.0f;

    // The object's world Euler angles, as this component last set them.
    engine::Vector3 angle;

protected:
    void Start() override;
    void Update() override;
};
