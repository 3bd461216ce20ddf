#include "engine/assets/ComponentTypes.h"

#include "engine/assets/SkeletalAnimation.h"
#include "engine/core/Transform.h"

#include <map>

namespace engine {

namespace {

using TypeMap = std::map<std::string, std::unique_ptr<ComponentType>, std::less<>>;

void RegisterEngineTypes();

TypeMap& Types() {
    static TypeMap types;
    // The engine's own types join on first use; the flag is set first because their
    // registrations come back through here.
    static bool engineTypesAdded = false;
    if (!engineTypesAdded) {
        engineTypesAdded = true;
        RegisterEngineTypes();
    }
    return types;
}

void RegisterEngineTypes() {
    ComponentTypes::Register<Transform>("Transform")
        .Property("localPosition", &Transform::SetLocalPosition)
        .Property("localRotation", &Transform::SetLocalRotation)
        .Property("localEulerAngles", &Transform::SetLocalEulerAngles)
        .Property("localScale", &Transform::SetLocalScale);
    SkeletalAnimation::RegisterType();
}

}  // namespace

const ComponentField* ComponentType::FindField(std::string_view fieldName) const {
    for (const auto& field : fields) {
        if (field.name == fieldName)
            return &field;
    }
    return nullptr;
}

ComponentType& ComponentTypes::Add(std::string name, std::function<Component*(GameObject&)> add,
                                   std::function<std::unique_ptr<Transform>()> makeTransform) {
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    type->add = std::move(add);
    type->makeTransform = std::move(makeTransform);
    auto& slot = Types()[std::move(name)];
    slot = std::move(type);
    return *slot;
}

const ComponentType* ComponentTypes::Find(std::string_view name) {
    auto& types = Types();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second.get();
}

std::vector<const ComponentType*> ComponentTypes::All() {
    std::vector<const ComponentType*> all;
    for (const auto& [name, type] : Types())
        all.push_back(type.get());
    return all;
}

}  // namespace engine
