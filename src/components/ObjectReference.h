#pragma once

#include "engine/assets/Serialization.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <string>

// A named reference to an engine object (a scene object, a component or an asset), as Lua
// components and reference containers carry them.
struct ObjectReference {
    static constexpr const char* kRecordName = "ObjectReference";

    std::string name;
    engine::Ref<engine::Object> value;

    // Both denote the same object; a destroyed object reads as none, so it equals none.
    bool Equals(const ObjectReference& other) const { return value.get() == other.value.get(); }
    bool IsNone() const { return name.empty() || !value; }

    static void Describe(engine::RecordFields<ObjectReference>& fields) {
        fields.Field("name", &ObjectReference::name).Field("value", &ObjectReference::value);
    }
};
