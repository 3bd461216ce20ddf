#pragma once

#include "engine/assets/Serialization.h"
#include "engine/assets/SpriteAtlas.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The rig and animations of a skeletal animation. Stored as JSON:
//   {"atlas": ref?, "bones": [{"name", "parent"?, "x"?, "y"?, "rotation"?, "length"?}],
//    "animations": [{"name", "duration"}]}
class SkeletonData final : public Object {
public:
    struct Bone {
        std::string name;
        std::string parent;  // empty for the root; otherwise a bone listed before this one
        float x = 0, y = 0, rotation = 0, length = 0;
        static void Describe(RecordFields<Bone>& fields);
    };
    struct Animation {
        std::string name;
        float duration = 0;  // seconds
        static void Describe(RecordFields<Animation>& fields);
    };
    struct Definition {
        Ref<SpriteAtlas> atlas;
        std::vector<Bone> bones;
        std::vector<Animation> animations;
        static void Describe(RecordFields<Definition>& fields);
    };

    // Throws ContentError for repeated names, a parent that is not an earlier bone, or a
    // negative duration.
    SkeletonData(std::string name, Definition definition);

    SpriteAtlas* atlas() const { return m_atlas.get(); }
    const std::vector<Bone>& bones() const { return m_bones; }
    const std::vector<Animation>& animations() const { return m_animations; }
    const Bone* FindBone(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;

private:
    Ref<SpriteAtlas> m_atlas;
    std::vector<Bone> m_bones;
    std::vector<Animation> m_animations;
};

}  // namespace engine
