#pragma once

#include "engine/lua/Registry.h"

#include <memory>
#include <string>
#include <typeinfo>

namespace lua::detail {

// Host objects in Lua are userdata proxies. These are the out-of-line operations the
// conversion templates use; all of them report failures by throwing ConversionError.

// The proxy of an engine object, nil for null. The same object always gives the same value.
void PushEngineObject(lua_State* L, engine::Object* object);
// The proxy of a shared host object, found by `identity` (its most-derived address) so that the
// same object gives the same value; `dynamicType` (when polymorphic) picks its registered class.
void PushSharedObject(lua_State* L, std::shared_ptr<void> owner, void* object, TypeKey staticType,
                      const void* identity, const std::type_info* dynamicType);
// Whether the proxy of the shared host object `identity` is alive: false from the collection
// that took it, even before State::Tick lets go of what it held.
bool HasSharedProxy(lua_State* L, const void* identity);
// The same for an object of a host-owned class, which Lua holds without any ownership. Pushing
// an object of another class this way fails: it would leave Lua with a pointer nobody keeps alive.
void PushHostOwnedObject(lua_State* L, void* object, TypeKey staticType, const void* identity,
                         const std::type_info* dynamicType);

// Pushes a proxy for a value of a copied class; the caller constructs the value in `storage`
// and then sets `*constructed`. Returns null storage (pushing nothing) when the class is a
// shared one, so the caller shares a copy instead.
struct ValueSlot {
    void* storage;
    bool* constructed;
};
ValueSlot NewValue(lua_State* L, TypeKey type);

// The object at `index` as an instance of the class of `expected`: for engine classes its
// engine::Object*, otherwise a pointer to the expected C++ type. Null for nil (and for a
// destroyed engine object) when `allowNull`.
void* ToObject(lua_State* L, int index, TypeKey expected, bool allowNull);
void* ToShared(lua_State* L, int index, TypeKey expected, std::shared_ptr<void>* owner);
// 2 when the value is an instance of the class, 1 when it is nil and `allowNull`, else 0.
int CheckObject(lua_State* L, int index, TypeKey expected, bool allowNull);
// The `self` of a method call, checked against the overload's class.
void* ToSelf(lua_State* L, const Overload& overload);

// True for nil and for proxies of destroyed engine objects.
bool IsNullObject(lua_State* L, int index);
// The class of the host object at `index` (alive or not), null for any other value: what the
// value inspector lists a host object's properties from.
const ClassInfo* ProxyClass(lua_State* L, int index);

// The script-visible name of a registered class, for messages and annotation files.
std::string ClassName(const StateCore& core, TypeKey type);
std::string ClassName(lua_State* L, TypeKey type);

}  // namespace lua::detail
