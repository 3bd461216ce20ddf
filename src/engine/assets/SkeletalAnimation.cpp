/*
 * Keeps a playback clock for one named animation of a skeleton. Awake picks the first animation
 * when none was named, SetAnimation or Initialize switch and rewind to 0, and Update advances the
 * time by the scaled frame time. The animation is held by name and looked up on each use, so an
 * unknown name leaves Update idle.
 */
#include "engine/assets/SkeletalAnimation.h"

#include "engine/assets/ComponentTypes.h"
#include "engine/core/Time.h"

#include <cmath>

namespace engine {

void SkeletalAnimation::RegisterType() {
    ComponentTypes::Register<SkeletalAnimation>("SkeletalAnimation")
        .Field("skeletonData", &SkeletalAnimation::m_skeletonData)
        .Field("animationName", &SkeletalAnimation::m_animationName)
        .Field("loop", &SkeletalAnimation::m_loop)
        .Field("timeScale", &SkeletalAnimation::m_timeScale);
}

void SkeletalAnimation::Initialize(SkeletonData* data) {
    m_skeletonData = data;
    m_time = 0;
    m_animationName.clear();
    if (data != nullptr && !data->animations().empty())
        m_animationName = data->animations().front().name;
}

bool SkeletalAnimation::SetAnimation(const std::string& name, bool loop) {
    SkeletonData* data = m_skeletonData.get();
    if (data == nullptr || data->FindAnimation(name) == nullptr)
        return false;
    m_animationName = name;
    m_loop = loop;
    m_time = 0;
    return true;
}

// A missing skeleton or animation counts as complete, so code waiting for the end is not stuck. A
// looping animation that exists is never complete.
bool SkeletalAnimation::isComplete() const {
    SkeletonData* data = m_skeletonData.get();
    const auto* animation = data ? data->FindAnimation(m_animationName) : nullptr;
    return animation == nullptr || (!m_loop && m_time >= animation->duration);
}

void SkeletalAnimation::Awake() {
    // A template may name the skeleton without an animation: start the first one.
    if (m_animationName.empty() && m_skeletonData)
        Initialize(m_skeletonData.get());
}

void SkeletalAnimation::Update() {
    SkeletonData* data = m_skeletonData.get();
    const auto* animation = data ? data->FindAnimation(m_animationName) : nullptr;
    if (animation == nullptr)
        return;
    m_time += static_cast<float>(Time::deltaTime()) * m_timeScale;
    if (animation->duration <= 0) {
        m_time = 0;
    } else if (m_loop) {
        // With a duration of 2, a time of 2.2 wraps to 0.2. fmod keeps the sign, so under a
        // negative time scale -0.2 stays -0.2 and needs the duration added, giving 1.8.
        m_time = std::fmod(m_time, animation->duration);
        if (m_time < 0)
            m_time += animation->duration;
    } else if (m_time > animation->duration) {
        m_time = animation->duration;
    }
}

}  // namespace engine
