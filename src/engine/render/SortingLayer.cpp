#include "engine/render/SortingLayer.h"

#include <algorithm>

namespace engine {

namespace {

// Ids are places in this list: a layer once defined keeps its id for the process.
std::vector<std::string>& Names() {
    static std::vector<std::string> names{"Default"};
    return names;
}

}  // namespace

int SortingLayer::NameToID(std::string_view name) {
    auto& names = Names();
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end())
        return static_cast<int>(it - names.begin());
    names.emplace_back(name);
    return static_cast<int>(names.size() - 1);
}

std::string SortingLayer::IDToName(int id) {
    const auto& names = Names();
    return id >= 0 && id < static_cast<int>(names.size()) ? names[id] : std::string();
}

int SortingLayer::GetLayerValueFromID(int id) {
    return id >= 0 && id < static_cast<int>(Names().size()) ? id : -1;
}

std::vector<std::string> SortingLayer::layers() {
    return Names();
}

}  // namespace engine
