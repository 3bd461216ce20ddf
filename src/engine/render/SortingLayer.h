#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The project's sorting layers, back to front: "Default" (id 0) first, then each layer in the
// order content first names it. Renderers and sorting groups store a layer's id; scripts and
// templates name layers. The list belongs to the project, not to a run, so it outlives worlds.
class SortingLayer {
public:
    static constexpr int kDefaultId = 0;

    // The id of the layer `name`, defining the layer the first time a name is seen.
    static int NameToID(std::string_view name);
    // The name of the layer, or "" for an id no layer has.
    static std::string IDToName(int id);
    // The layer's place in the drawing order (0 for "Default"), or -1 for an unknown id.
    static int GetLayerValueFromID(int id);
    static std::vector<std::string> layers();
};

}  // namespace engine
