// Host objects in Lua: the userdata that carries one (an engine::Ref, a share of a host
// object, or a copied value), the metamethods every instance answers to, and the conversions
// between proxies and C++ pointers.
#include "engine/lua/Proxy.h"

#include "engine/core/Object.h"
#include "engine/lua/Callable.h"
#include "engine/lua/StateCore.h"

#include <lauxlib.h>
#include <lua.h>

#include <fmt/format.h>

#include <new>

namespace lua::detail {

namespace {

constexpr uint32_t kProxyMagic = 0x564b5350;

enum class ProxyKind : uint8_t { Engine, Shared, Value, Dead };

// The userdata of a host object. Engine objects hold an engine::Ref (reads null once the
// object is destroyed); shared ones a share of the owner; copied values live right after it.
struct Proxy {
    uint32_t magic = kProxyMagic;
    ProxyKind kind = ProxyKind::Dead;
    bool constructed = true;
    const ClassInfo* cls = nullptr;
    void* object = nullptr;  // shared and copied: the object as a pointer to cls's C++ type
    engine::Ref<engine::Object> ref;
    std::shared_ptr<void> owner;
};

constexpr size_t kValueOffset =
    (sizeof(Proxy) + kUserdataAlign - 1) / kUserdataAlign * kUserdataAlign;

// Every bound call asks this once or twice, so it asks Lua little: only full userdata have an
// address and a length (a light userdata has an address but length 0).
Proxy* AsProxy(lua_State* L, int index) {
    auto* proxy = static_cast<Proxy*>(lua_touserdata(L, index));
    if (!proxy || lua_rawlen(L, index) < sizeof(Proxy) || proxy->magic != kProxyMagic)
        return nullptr;
    return proxy;
}

bool IsGone(const Proxy& proxy) {
    return proxy.kind == ProxyKind::Dead ||
           (proxy.kind == ProxyKind::Engine && proxy.ref.get() == nullptr);
}

// The C++ pointer of a live proxy as an instance of `want` (one of its classes).
void* PointerAs(const Proxy& proxy, const ClassInfo* want) {
    if (proxy.kind == ProxyKind::Engine)
        return proxy.ref.get();
    void* pointer = proxy.object;
    for (const ClassInfo* c = proxy.cls; c && c != want; c = c->base)
        pointer = c->toBase(pointer);
    return pointer;
}

ClassInfo& RequireClass(StateCore& core, TypeKey key, const char* what) {
    if (ClassInfo* cls = FindClass(core, key))
        return *cls;
    throw ConversionError(fmt::format("{}: its class is not registered", what));
}

const char* KeyName(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TSTRING ? lua_tostring(L, index) : "?";
}

// The name after "Class:" or "Class.".
std::string_view MemberOf(const std::string& displayName) {
    size_t at = displayName.find_last_of(":.");
    return at == std::string::npos ? std::string_view(displayName)
                                   : std::string_view(displayName).substr(at + 1);
}

int DestroyedError(lua_State* L, const Proxy& proxy, const char* verb) {
    return luaL_error(L, "%s has been destroyed (%s '%s')", proxy.cls->name.c_str(), verb,
                      KeyName(L, 2));
}

}  // namespace

ClassInfo* FindClass(StateCore& core, TypeKey key) {
    auto it = core.byKey.find(key);
    return it == core.byKey.end() ? nullptr : it->second;
}

int CallAccessor(lua_State* L, const Accessor& accessor, bool set) {
    int results;
    {
        HostEntry entry(L);
        results = set ? accessor.set(L, accessor) : accessor.get(L, accessor);
    }
    if (results < 0)
        return RaisePendingError(L);
    return results;
}

// --- metamethods of instances. Each is C-style code with no C++ object alive where it
// raises an error.

// (object, key): methods come back as functions, properties are read at once. The members
// table (upvalue) chains to the base's through its metatable.
int InstanceIndex(lua_State* L) {
    Proxy* proxy = AsProxy(L, 1);
    if (!proxy)
        return luaL_error(L, "not a host object");
    if (IsGone(*proxy))
        return DestroyedError(L, *proxy, "accessing");
    lua_pushvalue(L, 2);
    int type = lua_gettable(L, lua_upvalueindex(1));
    if (type == LUA_TLIGHTUSERDATA) {
        const auto* accessor = static_cast<const Accessor*>(lua_touserdata(L, -1));
        lua_settop(L, 2);
        return CallAccessor(L, *accessor, false);
    }
    return 1;  // a method, or nil for no such member
}

// (object, key, value)
int InstanceNewIndex(lua_State* L) {
    Proxy* proxy = AsProxy(L, 1);
    if (!proxy)
        return luaL_error(L, "not a host object");
    if (IsGone(*proxy))
        return DestroyedError(L, *proxy, "assigning");
    lua_pushvalue(L, 2);
    int type = lua_gettable(L, lua_upvalueindex(1));
    if (type == LUA_TLIGHTUSERDATA) {
        const auto* accessor = static_cast<const Accessor*>(lua_touserdata(L, -1));
        if (!accessor->set) {
            return luaL_error(L, "'%s' is read-only", accessor->displayName.c_str());
        }
        lua_settop(L, 3);
        return CallAccessor(L, *accessor, true);
    }
    if (type == LUA_TFUNCTION) {
        return luaL_error(L, "cannot assign to method '%s' of %s", KeyName(L, 2),
                          proxy->cls->name.c_str());
    }
    return luaL_error(L, "%s has no member '%s'", proxy->cls->name.c_str(), KeyName(L, 2));
}

// Releasing host references here could run arbitrary destructors in the middle of a
// collection; they wait for State::Tick instead.
int InstanceGc(lua_State* L) {
    Proxy* proxy = AsProxy(L, 1);
    if (!proxy)
        return 0;
    HostEntry entry(L);  // destructors of host objects may run here
    switch (proxy->kind) {
        case ProxyKind::Engine:
        case ProxyKind::Shared:
            try {
                CoreOf(L).released.push_back({std::move(proxy->ref), std::move(proxy->owner)});
            } catch (...) {
                proxy->ref = nullptr;  // no room to defer: release now
                proxy->owner.reset();
            }
            break;
        case ProxyKind::Value:
            if (proxy->constructed)
                proxy->cls->destroyValue(proxy->object);
            break;
        case ProxyKind::Dead:
            break;
    }
    proxy->kind = ProxyKind::Dead;
    proxy->object = nullptr;
    return 0;
}

int InstanceToString(lua_State* L) {
    Proxy* proxy = AsProxy(L, 1);
    if (!proxy)
        return luaL_error(L, "not a host object");
    if (IsGone(*proxy)) {
        lua_pushliteral(L, "null");
    } else if (proxy->kind == ProxyKind::Engine) {
        // As the engine prints an object: its name, then its type.
        lua_pushfstring(L, "%s (%s)", proxy->ref.get()->name().c_str(), proxy->cls->name.c_str());
    } else {
        lua_pushfstring(L, "%s: %p", proxy->cls->name.c_str(), proxy->object);
    }
    return 1;
}

// --- proxies

void PushEngineObject(lua_State* L, engine::Object* object) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    StateCore& core = CoreOf(L);
    ReserveOrThrow(L, 4);
    const int id = object->GetInstanceID();
    lua_rawgeti(L, LUA_REGISTRYINDEX, core.objects);
    if (lua_rawgeti(L, -1, id) == LUA_TUSERDATA) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 2);

    std::type_index type(typeid(*object));
    auto resolved = core.resolved.find(type);
    if (resolved == core.resolved.end()) {
        // The class registered for exactly this type, else the deepest registered base.
        ClassInfo* best = nullptr;
        if (auto exact = core.byType.find(type);
            exact != core.byType.end() && exact->second->engine) {
            best = exact->second;
        } else {
            for (const auto& cls : core.classes) {
                if (cls->engine && cls->isInstance(object) && (!best || cls->depth > best->depth)) {
                    best = cls.get();
                }
            }
        }
        resolved = core.resolved.emplace(type, best).first;
    }
    if (!resolved->second) {
        throw ConversionError(fmt::format("no Lua class is registered for {}", type.name()));
    }

    auto* proxy = new (lua_newuserdatauv(L, sizeof(Proxy), 0)) Proxy;
    proxy->kind = ProxyKind::Engine;
    proxy->cls = resolved->second;
    proxy->ref = object;
    lua_rawgeti(L, LUA_REGISTRYINDEX, proxy->cls->metatable);
    lua_setmetatable(L, -2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core.objects);
    lua_pushvalue(L, -2);
    lua_rawseti(L, -2, id);
    lua_pop(L, 1);
}

namespace {

void PushPlainObject(lua_State* L, std::shared_ptr<void> owner, void* object, TypeKey staticType,
                     const void* identity, const std::type_info* dynamicType, bool hostOwned) {
    StateCore& core = CoreOf(L);
    ReserveOrThrow(L, 4);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core.objects);
    if (lua_rawgetp(L, -1, identity) == LUA_TUSERDATA) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 2);

    const ClassInfo* cls = nullptr;
    if (dynamicType) {
        // The registered class of the most-derived type, whose address `identity` is.
        auto exact = core.byType.find(*dynamicType);
        if (exact != core.byType.end() && !exact->second->engine) {
            cls = exact->second;
            object = const_cast<void*>(identity);
        }
    }
    if (!cls)
        cls = &RequireClass(core, staticType, "a host object");
    if (hostOwned && cls->ownership != Ownership::HostOwned) {
        throw ConversionError(
            fmt::format("{} is not host-owned: it travels to Lua as a std::shared_ptr", cls->name));
    }

    auto* proxy = new (lua_newuserdatauv(L, sizeof(Proxy), 0)) Proxy;
    proxy->kind = ProxyKind::Shared;
    proxy->cls = cls;
    proxy->object = object;
    proxy->owner = std::move(owner);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
    lua_setmetatable(L, -2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core.objects);
    lua_pushvalue(L, -2);
    lua_rawsetp(L, -2, identity);
    lua_pop(L, 1);
}

}  // namespace

void PushSharedObject(lua_State* L, std::shared_ptr<void> owner, void* object, TypeKey staticType,
                      const void* identity, const std::type_info* dynamicType) {
    PushPlainObject(L, std::move(owner), object, staticType, identity, dynamicType, false);
}

// The collector clears a weak value before it runs the finaliser, so a proxy being collected is
// already gone from the table.
bool HasSharedProxy(lua_State* L, const void* identity) {
    StateCore& core = CoreOf(L);
    if (!lua_checkstack(L, 2))
        return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, core.objects);
    bool alive = lua_rawgetp(L, -1, identity) == LUA_TUSERDATA;
    lua_pop(L, 2);
    return alive;
}

void PushHostOwnedObject(lua_State* L, void* object, TypeKey staticType, const void* identity,
                         const std::type_info* dynamicType) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    PushPlainObject(L, nullptr, object, staticType, identity, dynamicType, true);
}

ValueSlot NewValue(lua_State* L, TypeKey type) {
    StateCore& core = CoreOf(L);
    const ClassInfo& cls = RequireClass(core, type, "a host value");
    if (cls.ownership != Ownership::Copied)
        return {nullptr, nullptr};
    ReserveOrThrow(L, 2);
    void* memory = lua_newuserdatauv(L, kValueOffset + cls.valueSize, 0);
    auto* proxy = new (memory) Proxy;
    proxy->kind = ProxyKind::Value;
    proxy->constructed = false;
    proxy->cls = &cls;
    proxy->object = static_cast<char*>(memory) + kValueOffset;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatable);
    lua_setmetatable(L, -2);
    return {proxy->object, &proxy->constructed};
}

namespace {

[[noreturn]] void ThrowNotInstance(lua_State* L, int index, const ClassInfo* want) {
    ThrowExpected(L, index, want ? std::string_view(want->name) : "a host object");
}

const Proxy& CheckedProxy(lua_State* L, int index, const ClassInfo* want) {
    const Proxy* proxy = AsProxy(L, index);
    if (!proxy || !want || !proxy->cls->IsA(want))
        ThrowNotInstance(L, index, want);
    return *proxy;
}

}  // namespace

void* ToObject(lua_State* L, int index, TypeKey expected, bool allowNull) {
    const ClassInfo* want = FindClass(CoreOf(L), expected);
    int type = lua_type(L, index);
    if (type == LUA_TNIL || type == LUA_TNONE) {
        if (allowNull)
            return nullptr;
        ThrowNotInstance(L, index, want);
    }
    const Proxy& proxy = CheckedProxy(L, index, want);
    if (IsGone(proxy)) {
        // A destroyed object reads as null, as engine references do.
        if (allowNull)
            return nullptr;
        throw ConversionError(fmt::format("{} has been destroyed", proxy.cls->name));
    }
    return PointerAs(proxy, want);
}

void* ToShared(lua_State* L, int index, TypeKey expected, std::shared_ptr<void>* owner) {
    const ClassInfo* want = FindClass(CoreOf(L), expected);
    int type = lua_type(L, index);
    if (type == LUA_TNIL || type == LUA_TNONE)
        return nullptr;
    const Proxy& proxy = CheckedProxy(L, index, want);
    if (proxy.kind != ProxyKind::Shared) {
        throw ConversionError(fmt::format("{} is copied, not shared", proxy.cls->name));
    }
    if (!proxy.owner) {
        throw ConversionError(
            fmt::format("{} is owned by the host and cannot be shared", proxy.cls->name));
    }
    *owner = proxy.owner;
    return PointerAs(proxy, want);
}

int CheckObject(lua_State* L, int index, TypeKey expected, bool allowNull) {
    int type = lua_type(L, index);
    if (type == LUA_TNIL || type == LUA_TNONE)
        return allowNull ? 1 : 0;
    const ClassInfo* want = FindClass(CoreOf(L), expected);
    const Proxy* proxy = AsProxy(L, index);
    return proxy && want && proxy->cls->IsA(want) ? 2 : 0;
}

void* ToSelf(lua_State* L, const ClassInfo* cls, const std::string& member, bool call) {
    const Proxy* proxy = AsProxy(L, 1);
    if (!proxy || !proxy->cls->IsA(cls))
        ThrowNotInstance(L, 1, cls);
    if (proxy->kind == ProxyKind::Engine) {
        if (engine::Object* object = proxy->ref.get())
            return object;
    } else if (proxy->kind != ProxyKind::Dead) {
        return proxy->cls == cls ? proxy->object : PointerAs(*proxy, cls);
    }
    throw Error(fmt::format("{} has been destroyed ({} '{}')", proxy->cls->name,
                            call ? "calling" : "accessing", MemberOf(member)));
}

bool IsNullObject(lua_State* L, int index) {
    if (lua_isnoneornil(L, index))
        return true;
    const Proxy* proxy = AsProxy(L, index);
    return proxy && IsGone(*proxy);
}

const ClassInfo* ProxyClass(lua_State* L, int index) {
    const Proxy* proxy = AsProxy(L, index);
    return proxy ? proxy->cls : nullptr;
}

std::string ClassName(const StateCore& core, TypeKey type) {
    auto it = core.byKey.find(type);
    return it == core.byKey.end() ? "any" : it->second->name;
}

std::string ClassName(lua_State* L, TypeKey type) {
    return ClassName(CoreOf(L), type);
}

namespace {

int IsNullGlobal(lua_State* L) {
    lua_pushboolean(L, IsNullObject(L, 1));
    return 1;
}

int IsInstanceOfGlobal(lua_State* L) {
    const Proxy* proxy = AsProxy(L, 1);
    bool result = false;
    if (proxy && lua_type(L, 2) == LUA_TTABLE) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, CoreOf(L).classTables);
        lua_pushvalue(L, 2);
        if (lua_rawget(L, -2) == LUA_TLIGHTUSERDATA) {
            result = proxy->cls->IsA(static_cast<const ClassInfo*>(lua_touserdata(L, -1)));
        }
    }
    lua_pushboolean(L, result);
    return 1;
}

}  // namespace

void InstallGlobals(StateCore& core) {
    lua_State* L = core.L;
    lua_pushcfunction(L, IsNullGlobal);
    lua_setglobal(L, "IsNull");
    lua_pushcfunction(L, IsInstanceOfGlobal);
    lua_setglobal(L, "IsInstanceOf");
}

}  // namespace lua::detail
