/*
 * Turns an object from a kept copy of its angles, read once in Start, so a rotation set elsewhere
 * is overwritten at the next Update.
 */
#include "sceneutil/Rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Rotate::Start() {
    angle = transform()->eulerAngles();
}

void Rotate::Update() {
    angle.y += kDegreesPerSecond * static_cast<float>(engine::Time::deltaTime());
    transform()->SetEulerAngles(angle);
}
