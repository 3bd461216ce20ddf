#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

// A frame-rate display: every `updateInterval` seconds of real time it writes the frames per
// second measured over that time into its text ("FPS: 60"), green at `goodFps` and above,
// yellow at `warningFps` and above, red below. Without a text of its own it takes the one on
// its object.
class FPS : public engine::Cloneable<FPS, engine::Behaviour> {
public:
    void RemapReferences(const engine::ReferenceRemap& remap) override;

    engine::Ref<engine::Text> text;
    float updateInterval = 0.5f;
    float goodFps = 50.0f;
    float warningFps = 30.0f;

protected:
    void Awake() override;
    void Update() override;

private:
    double m_elapsed = 0.0;
    int m_frames = 0;
};
