#pragma once

#include "engine/assets/Serialization.h"

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;

// Builds window templates and scenes from their stored form:
//   {"objects": [object, ...]}
//   object:    {"id"?, "name"?, "active"?, "layer"?, "components"?: [component, ...],
//               "children"?: [object, ...]}
//   component: {"id"?, "type": registered name, "enabled"?, "fields"?: {name: value}}
// Ids (integers, unique in the file) let fields refer to objects and components of the same
// file with {"ref": id}, in any direction. Objects are made in `scene` as it is: in the
// template store (never loaded) they stay dormant, in a scene being loaded they come alive
// when it does.
class TemplateBuilder {
public:
    static constexpr int kMaxDepth = 64;

    struct Options {
        std::string rootName;     // the name of a root that has none
        bool singleRoot = false;  // a window template has exactly one root
    };

    // The roots, in order. Throws ContentError naming the place in the document; whatever it
    // had built is destroyed first. A member or component type it does not know is the
    // context's to refuse or pass over (a component passed over is left out whole).
    static std::vector<GameObject*> Build(const rapidjson::Value& document, Scene& scene,
                                          ReadContext& context, const Options& options);
};

}  // namespace engine
