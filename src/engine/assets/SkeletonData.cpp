/*
 * Checks a parsed skeleton definition and keeps it as bones, animations and an atlas reference.
 * The constructor moves entries over one at a time and looks each new one up among those already
 * accepted, which is how repeats and misplaced parents are found. Nothing changes the lists
 * afterwards, so pointers from the two lookups hold as long as the object does.
 */
#include "engine/assets/SkeletonData.h"

#include "engine/assets/SpriteAtlas.h"

#include <fmt/format.h>

namespace engine {

void SkeletonData::Bone::Describe(RecordFields<Bone>& fields) {
    fields.Field("name", &Bone::name)
        .Field("parent", &Bone::parent)
        .Field("x", &Bone::x)
        .Field("y", &Bone::y)
        .Field("rotation", &Bone::rotation)
        .Field("length", &Bone::length);
}

void SkeletonData::Animation::Describe(RecordFields<Animation>& fields) {
    fields.Field("name", &Animation::name).Field("duration", &Animation::duration);
}

void SkeletonData::Definition::Describe(RecordFields<Definition>& fields) {
    fields.Field("atlas", &Definition::atlas)
        .Field("bones", &Definition::bones)
        .Field("animations", &Definition::animations);
}

SkeletonData::SkeletonData(std::string name, Definition definition)
    : Object(std::move(name)), m_atlas(definition.atlas) {
    for (Bone& bone : definition.bones) {
        if (bone.name.empty() || FindBone(bone.name) != nullptr)
            throw ContentError(fmt::format("bone name '{}' is empty or repeated", bone.name));
        // Only earlier bones are in m_bones here, so a bone cannot be its own parent and no cycle
        // can form. "hip" followed by "leg" with parent "hip" passes; the reverse order throws at
        // "leg".
        if (!bone.parent.empty() && FindBone(bone.parent) == nullptr)
            throw ContentError(
                fmt::format("bone '{}' has parent '{}', which is not a bone "
                            "listed before it",
                            bone.name, bone.parent));
        m_bones.push_back(std::move(bone));
    }
    for (Animation& animation : definition.animations) {
        if (animation.name.empty() || FindAnimation(animation.name) != nullptr)
            throw ContentError(
                fmt::format("animation name '{}' is empty or repeated", animation.name));
        // Written as a negated comparison so that NaN is refused as well. Zero is allowed.
        if (!(animation.duration >= 0))
            throw ContentError(
                fmt::format("animation '{}' has a negative duration", animation.name));
        m_animations.push_back(std::move(animation));
    }
}

const SkeletonData::Bone* SkeletonData::FindBone(std::string_view name) const {
    for (const Bone& bone : m_bones) {
        if (bone.name == name)
            return &bone;
    }
    return nullptr;
}

// Matches the exact name by a linear search and returns null when there is none; an empty name
// finds nothing, since the constructor refuses it.
const SkeletonData::Animation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const Animation& animation : m_animations) {
        if (animation.name == name)
            return &animation;
    }
    return nullptr;
}

}  // namespace engine
