#pragma once

#include "engine/assets/SkeletonData.h"
#include "engine/core/Behaviour.h"

#include <string>

namespace engine {

// Plays the animations of skeleton data: keeps the current animation and its time, looping or
// holding at the end. Drawing the rig is the renderer's part.
class SkeletalAnimation : public Cloneable<SkeletalAnimation, Behaviour> {
public:
    SkeletalAnimation() = default;
    SkeletalAnimation(const SkeletalAnimation&) = default;

    static void RegisterType();

    // Sets the skeleton and starts its first animation (if it has one).
    void Initialize(SkeletonData* data);
    SkeletonData* skeletonData() const { return m_skeletonData.get(); }

    // False (and nothing changes) when the skeleton has no such animation.
    bool SetAnimation(const std::string& name, bool loop);
    const std::string& animationName() const { return m_animationName; }
    bool loop() const { return m_loop; }
    float timeScale() const { return m_timeScale; }
    void SetTimeScale(float scale) { m_timeScale = scale; }
    // Seconds into the current animation.
    float time() const { return m_time; }
    bool isComplete() const;

protected:
    void Awake() override;
    void Update() override;

private:
    Ref<SkeletonData> m_skeletonData;
    std::string m_animationName;
    bool m_loop = true;
    float m_timeScale = 1.0f;
    float m_time = 0.0f;
};

}  // namespace engine
