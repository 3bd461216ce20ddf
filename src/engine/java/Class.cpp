/*
 * Wraps the ClassData registered for a name in a handle.
 */
#include "engine/java/Class.h"

namespace engine::java {

Class Class::Find(std::string_view name) {
    return Class(detail::ClassData::ForName(Vm::Env(), name));
}

}  // namespace engine::java
