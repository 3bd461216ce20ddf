// Host classes in Lua: their registration, their class tables, and the dispatch from a Lua call
// to the C++ overload.
#include "engine/lua/ClassBuilder.h"
#include "engine/lua/StackGuard.h"
#include "engine/lua/State.h"
#include "engine/lua/StateCore.h"

#include <lauxlib.h>
#include <lua.h>

#include <fmt/format.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace lua::detail {

namespace {

// --- the class table

// A class's statics table holds its static properties (as light userdata pointing at their
// accessors) and its constants (as their values): both live outside the class table itself so
// that every assignment reaches __newindex, where a constant refuses it.
//
// Pushes the entry of class `c` named by the key at index 2 (nil when there is none) and
// returns its accessor, or null for a constant or nothing.
const Accessor* PushStaticEntry(lua_State* L, const ClassInfo* c) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, c->statics);
    lua_pushvalue(L, 2);
    const Accessor* accessor = nullptr;
    if (lua_rawget(L, -2) == LUA_TLIGHTUSERDATA)
        accessor = static_cast<const Accessor*>(lua_touserdata(L, -1));
    lua_remove(L, -2);
    return accessor;
}

int ConstantError(lua_State* L, const ClassInfo* c) {
    return luaL_error(L, "'%s.%s' is a constant and cannot be assigned", c->name.c_str(),
                      lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?");
}

// (class table, key): static properties and constants, then the statics of the bases, then
// instance methods (so `GameObject.SetActive(go, true)` works too).
int ClassIndex(lua_State* L) {
    const auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    for (const ClassInfo* c = cls; c; c = c->base) {
        if (const Accessor* accessor = PushStaticEntry(L, c)) {
            lua_settop(L, 2);
            return CallAccessor(L, *accessor, false);
        }
        if (!lua_isnil(L, -1))
            return 1;  // a constant
        lua_pop(L, 1);
        if (c != cls) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, c->classTable);
            lua_pushvalue(L, 2);
            if (lua_rawget(L, -2) != LUA_TNIL)
                return 1;
            lua_pop(L, 2);
        }
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->members);
    lua_pushvalue(L, 2);
    if (lua_gettable(L, -2) == LUA_TFUNCTION)
        return 1;
    lua_pushnil(L);
    return 1;
}

// (class table, key, value): static properties; constants refuse; anything else is stored
// in the table, as scripts may add helpers of their own to a class table.
int ClassNewIndex(lua_State* L) {
    const auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    for (const ClassInfo* c = cls; c; c = c->base) {
        if (const Accessor* accessor = PushStaticEntry(L, c)) {
            if (!accessor->set) {
                return luaL_error(L, "'%s' is read-only", accessor->displayName.c_str());
            }
            lua_settop(L, 3);
            return CallAccessor(L, *accessor, true);
        }
        if (!lua_isnil(L, -1))
            return ConstantError(L, c);
        lua_pop(L, 1);
    }
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}

int DispatchSet(lua_State* L, const OverloadSet& set);

int ClassCall(lua_State* L) {
    const auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!cls->constructors)
        return luaL_error(L, "%s has no constructor", cls->name.c_str());
    return DispatchSet(L, *cls->constructors);
}

int ClassToString(lua_State* L) {
    const auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_pushfstring(L, "class %s", cls->name.c_str());
    return 1;
}

// --- overloads

// By argument count, then the first overload whose arguments all fit exactly, else the first
// that fits with coercions (a number where text is expected).
const Overload* Choose(lua_State* L, const OverloadSet& set) {
    int first = set.overloads.front()->first();
    int count = std::max(0, lua_gettop(L) - first + 1);
    const Overload* coerced = nullptr;
    for (const auto& overload : set.overloads) {
        if (count < overload->minArgs || count > overload->maxArgs)
            continue;
        int level = overload->check(L, *overload, count);
        if (level == 2)
            return overload.get();
        if (level == 1 && !coerced)
            coerced = overload.get();
    }
    if (coerced)
        return coerced;
    std::string types;
    for (int i = 0; i < count; ++i) {
        if (i)
            types += ", ";
        types += stack::TypeName(L, first + i);
    }
    CoreOf(L).pendingError = fmt::format("no overload of '{}' takes ({})", set.displayName, types);
    return nullptr;
}

int DispatchSet(lua_State* L, const OverloadSet& set) {
    int results;
    {
        HostEntry entry(L);
        const Overload* chosen =
            set.overloads.size() == 1 ? set.overloads.front().get() : Choose(L, set);
        results = chosen ? chosen->invoke(L, *chosen) : -1;
    }
    if (results < 0)
        return RaisePendingError(L);
    return results;
}

int Dispatch(lua_State* L) {
    return DispatchSet(L, *static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1))));
}

// --- registration helpers

void SetRawField(lua_State* L, int table, std::string_view name) {
    table = lua_absindex(L, table);
    lua_pushlstring(L, name.data(), name.size());
    lua_insert(L, -2);
    lua_rawset(L, table);
}

int NewRef(lua_State* L) {
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Stores the value on top as the global `name`, creating the namespace tables of a dotted name.
void SetNamespacedFromTop(lua_State* L, std::string_view name) {
    int value = lua_gettop(L);
    lua_pushglobaltable(L);
    size_t start = 0;
    for (size_t dot; (dot = name.find('.', start)) != std::string_view::npos; start = dot + 1) {
        std::string_view part = name.substr(start, dot - start);
        lua_pushlstring(L, part.data(), part.size());
        int type = lua_rawget(L, -2);
        if (type == LUA_TNIL) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        } else if (type != LUA_TTABLE) {
            lua_settop(L, value - 1);
            throw std::logic_error(fmt::format("Lua name {}: '{}' is not a table", name, part));
        }
        lua_remove(L, -2);
    }
    std::string_view last = name.substr(start);
    lua_pushlstring(L, last.data(), last.size());
    lua_pushvalue(L, value);
    lua_rawset(L, -3);
    lua_settop(L, value - 1);
}

MemberInfo* FindMember(ClassInfo& cls, MemberInfo::Kind kind, std::string_view name) {
    for (auto& member : cls.stubs) {
        if (member.kind == kind && member.name == name)
            return &member;
    }
    return nullptr;
}

// Instance members share one table, so a name is either a method or a property.
void CheckFree(lua_State* L, const ClassInfo& cls, std::string_view name, int wantType) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.members);
    lua_pushlstring(L, name.data(), name.size());
    int type = lua_rawget(L, -2);
    lua_pop(L, 2);
    if (type != LUA_TNIL && type != wantType) {
        throw std::logic_error(fmt::format(
            "{}: '{}' is registered both as a method and as a property", cls.name, name));
    }
}

std::string DisplayName(const ClassInfo& cls, MemberInfo::Kind kind, std::string_view name) {
    switch (kind) {
        case MemberInfo::Kind::Method:
            return fmt::format("{}:{}", cls.name, name);
        case MemberInfo::Kind::Constructor:
            return cls.name;
        default:
            return fmt::format("{}.{}", cls.name, name);
    }
}

void CheckMetaName(const ClassInfo& cls, std::string_view name) {
    static constexpr std::string_view kReserved[] = {"__index", "__newindex",  "__gc",
                                                     "__name",  "__metatable", "__mode"};
    if (!name.starts_with("__") ||
        std::find(std::begin(kReserved), std::end(kReserved), name) != std::end(kReserved)) {
        throw std::logic_error(
            fmt::format("{}: '{}' cannot be registered as a metamethod", cls.name, name));
    }
}

// A function member's name must be a metamethod Lua leaves to classes, or a method name no
// property of the class has taken.
void CheckFunctionName(lua_State* L, const ClassInfo& cls, MemberInfo::Kind kind,
                       std::string_view name) {
    if (kind == MemberInfo::Kind::Meta)
        CheckMetaName(cls, name);
    if (kind == MemberInfo::Kind::Method)
        CheckFree(L, cls, name, LUA_TFUNCTION);
}

// Whether a derived metatable (at `metatable`) takes the base's entry `key`.
bool InheritedMeta(lua_State* L, int metatable, std::string_view key) {
    if (key == "__index" || key == "__newindex" || key == "__name" || key == "__gc" ||
        key == "__metatable") {
        return false;
    }
    lua_pushlstring(L, key.data(), key.size());
    lua_rawget(L, metatable < 0 ? metatable - 1 : metatable);
    bool take = lua_isnil(L, -1) || lua_tocfunction(L, -1) == InstanceToString;
    lua_pop(L, 1);
    return take;
}

// Puts the Lua function of a member (on top of the stack) where its kind lives.
void InstallFromTop(StateCore& core, ClassInfo& cls, MemberInfo::Kind kind, std::string_view name) {
    lua_State* L = core.L;
    switch (kind) {
        case MemberInfo::Kind::Method:
            lua_rawgeti(L, LUA_REGISTRYINDEX, cls.members);
            break;
        case MemberInfo::Kind::Static:
            lua_rawgeti(L, LUA_REGISTRYINDEX, cls.classTable);
            break;
        case MemberInfo::Kind::Meta:
            lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatable);
            break;
        default:
            lua_pop(L, 1);
            return;
    }
    lua_insert(L, -2);
    SetRawField(L, -2, name);
    lua_pop(L, 1);
}

}  // namespace

// --- registration

lua_State* MainThread(StateCore& core) {
    return core.L;
}

ClassInfo& DefineClass(StateCore& core, std::string_view name, TypeKey key,
                       const std::type_info& type, const ClassHooks& hooks) {
    if (core.byKey.count(key)) {
        throw std::logic_error(fmt::format("Lua class {} is registered twice", name));
    }
    if (hooks.valueAlign > kUserdataAlign) {
        throw std::logic_error(
            fmt::format("Lua class {}: values aligned beyond {} bytes", name, kUserdataAlign));
    }
    lua_State* L = core.L;
    StackGuard guard(L, "DefineClass");
    auto info = std::make_unique<ClassInfo>();
    ClassInfo* cls = info.get();
    cls->name = std::string(name);
    cls->key = key;
    cls->type = &type;
    cls->engine = hooks.engine;
    cls->ownership = hooks.ownership;
    cls->global = hooks.global;
    cls->isInstance = hooks.isInstance;
    cls->valueSize = hooks.valueSize;
    cls->valueAlign = hooks.valueAlign;
    cls->destroyValue = hooks.destroyValue;

    lua_newtable(L);
    cls->members = NewRef(L);
    lua_newtable(L);
    cls->statics = NewRef(L);

    // The instances' metatable. __metatable hides it from scripts, so that its functions
    // cannot be called with something that is not a proxy.
    lua_createtable(L, 0, 8);
    lua_pushlstring(L, name.data(), name.size());
    lua_setfield(L, -2, "__name");
    lua_pushboolean(L, false);
    lua_setfield(L, -2, "__metatable");
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->members);
    lua_pushcclosure(L, InstanceIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->members);
    lua_pushcclosure(L, InstanceNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, InstanceGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, InstanceToString);
    lua_setfield(L, -2, "__tostring");
    cls->metatable = NewRef(L);

    // The class table: statics and constants raw, static properties and construction
    // through its metatable.
    lua_newtable(L);
    lua_createtable(L, 0, 6);
    const std::pair<const char*, lua_CFunction> classMeta[] = {{"__index", ClassIndex},
                                                               {"__newindex", ClassNewIndex},
                                                               {"__call", ClassCall},
                                                               {"__tostring", ClassToString}};
    for (const auto& [field, function] : classMeta) {
        lua_pushlightuserdata(L, cls);
        lua_pushcclosure(L, function, 1);
        lua_setfield(L, -2, field);
    }
    lua_setmetatable(L, -2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core.classTables);
    lua_pushvalue(L, -2);
    lua_pushlightuserdata(L, cls);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    if (hooks.global) {
        lua_pushvalue(L, -1);
        SetNamespacedFromTop(L, name);
    }
    cls->classTable = NewRef(L);

    core.byKey.emplace(key, cls);
    core.byType.emplace(std::type_index(type), cls);
    core.resolved.clear();
    core.classes.push_back(std::move(info));
    return *cls;
}

ClassInfo& FindClassInfo(StateCore& core, TypeKey key, const std::type_info& type) {
    if (ClassInfo* cls = FindClass(core, key))
        return *cls;
    throw std::logic_error(fmt::format("Lua class for {} is not registered", type.name()));
}

void SetBase(StateCore& core, ClassInfo& cls, TypeKey baseKey, const std::type_info& baseType,
             void* (*toBase)(void*)) {
    ClassInfo* base = FindClass(core, baseKey);
    if (!base) {
        throw std::logic_error(
            fmt::format("{}: base class {} is not registered", cls.name, baseType.name()));
    }
    if (cls.base)
        throw std::logic_error(fmt::format("{}: a second base class", cls.name));
    lua_State* L = core.L;
    StackGuard guard(L, "SetBase");
    cls.base = base;
    cls.toBase = toBase;
    cls.depth = base->depth + 1;

    // Member lookup falls through to the base's table.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.members);
    lua_createtable(L, 0, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, base->members);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);

    // Metamethods of the base (__eq, __add, a __tostring of its own, ...) that this class does
    // not define itself.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatable);
    lua_rawgeti(L, LUA_REGISTRYINDEX, base->metatable);
    lua_pushnil(L);
    while (lua_next(L, -2)) {  // metatable, base metatable, key, value
        if (lua_type(L, -2) == LUA_TSTRING && InheritedMeta(L, -4, lua_tostring(L, -2))) {
            lua_pushvalue(L, -2);
            lua_pushvalue(L, -2);
            lua_rawset(L, -6);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    core.resolved.clear();
}

void AddOverload(StateCore& core, ClassInfo& cls, MemberInfo::Kind kind, std::string_view name,
                 std::unique_ptr<Overload> overload) {
    lua_State* L = core.L;
    StackGuard guard(L, "AddOverload");
    CheckFunctionName(L, cls, kind, name);
    MemberInfo* member = FindMember(cls, kind, name);
    OverloadSet* set = nullptr;
    if (member && member->set) {
        set = const_cast<OverloadSet*>(member->set);
    } else {
        cls.sets.push_back(std::make_unique<OverloadSet>());
        set = cls.sets.back().get();
        set->displayName = DisplayName(cls, kind, name);
        if (member) {
            member->set = set;  // a raw function of that name is replaced
        } else {
            cls.stubs.push_back({kind, std::string(name), false, nullptr, set});
        }
        if (kind == MemberInfo::Kind::Constructor) {
            cls.constructors = set;
        } else {
            lua_pushlightuserdata(L, set);
            lua_pushcclosure(L, Dispatch, 1);
            InstallFromTop(core, cls, kind, name);
        }
    }
    if (!set->overloads.empty() && set->overloads.front()->kind != overload->kind) {
        throw std::logic_error(fmt::format("{}: overloads of different kinds", set->displayName));
    }
    overload->displayName = &set->displayName;
    set->overloads.push_back(std::move(overload));
}

void AddRawFunction(StateCore& core, ClassInfo& cls, MemberInfo::Kind kind, std::string_view name,
                    CFunction function) {
    lua_State* L = core.L;
    StackGuard guard(L, "AddRawFunction");
    CheckFunctionName(L, cls, kind, name);
    if (!FindMember(cls, kind, name))
        cls.stubs.push_back({kind, std::string(name), false, nullptr, nullptr});
    PushRawFunction(L, function);
    InstallFromTop(core, cls, kind, name);
}

void AddAccessor(StateCore& core, ClassInfo& cls, bool isStatic, std::string_view name,
                 std::unique_ptr<Accessor> accessor) {
    lua_State* L = core.L;
    StackGuard guard(L, "AddAccessor");
    if (!isStatic)
        CheckFree(L, cls, name, LUA_TLIGHTUSERDATA);
    accessor->displayName = fmt::format("{}.{}", cls.name, name);
    auto kind = isStatic ? MemberInfo::Kind::StaticProperty : MemberInfo::Kind::Property;
    if (FindMember(cls, kind, name) ||
        (isStatic && FindMember(cls, MemberInfo::Kind::Constant, name))) {
        throw std::logic_error(fmt::format("{}: property '{}' registered twice", cls.name, name));
    }
    cls.stubs.push_back(
        {kind, std::string(name), accessor->set != nullptr, accessor->type, nullptr});
    lua_rawgeti(L, LUA_REGISTRYINDEX, isStatic ? cls.statics : cls.members);
    lua_pushlightuserdata(L, accessor.get());
    SetRawField(L, -2, name);
    lua_pop(L, 1);
    cls.accessors.push_back(std::move(accessor));
}

void AddConstantFromTop(StateCore& core, ClassInfo& cls, std::string_view name, TypeNameFn type) {
    lua_State* L = core.L;
    if (FindMember(cls, MemberInfo::Kind::Constant, name) ||
        FindMember(cls, MemberInfo::Kind::StaticProperty, name)) {
        lua_pop(L, 1);
        throw std::logic_error(fmt::format("{}: '{}' registered twice", cls.name, name));
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.statics);
    lua_insert(L, -2);
    SetRawField(L, -2, name);
    lua_pop(L, 1);
    cls.stubs.push_back({MemberInfo::Kind::Constant, std::string(name), false, type, nullptr});
}

}  // namespace lua::detail

namespace lua {

void EnumBuilder::AddValue(std::string_view name, int64_t value) {
    auto& info = m_core.enums[m_index];
    lua_State* L = m_core.L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, info.table);
    lua_pushinteger(L, value);
    detail::SetRawField(L, -2, name);
    lua_pop(L, 1);
    info.values.emplace_back(std::string(name), value);
}

namespace {

// An enumeration's members are constants: the global table stays empty and reads its members
// from the values table (upvalue 1), so that every assignment reaches __newindex and fails.
int EnumNewIndex(lua_State* L) {
    return luaL_error(L, "'%s.%s' is a constant and cannot be assigned",
                      lua_tostring(L, lua_upvalueindex(1)),
                      lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?");
}

int EnumNext(lua_State* L) {
    lua_settop(L, 2);
    if (lua_next(L, 1))
        return 2;
    lua_pushnil(L);
    return 1;
}

// pairs(Quandrel.Channels) walks the members.
int EnumPairs(lua_State* L) {
    lua_pushcfunction(L, EnumNext);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushnil(L);
    return 3;
}

}  // namespace

EnumBuilder State::Enum(std::string_view name) {
    lua_State* L = m_L;
    StackGuard guard(L, "State::Enum");
    lua_newtable(L);  // the values
    lua_newtable(L);  // what scripts see
    lua_createtable(L, 0, 4);
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, "__index");
    lua_pushlstring(L, name.data(), name.size());
    lua_pushcclosure(L, EnumNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushvalue(L, -3);
    lua_pushcclosure(L, EnumPairs, 1);
    lua_setfield(L, -2, "__pairs");
    lua_pushboolean(L, false);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    detail::SetNamespacedFromTop(L, name);
    m_core->enums.push_back({std::string(name), luaL_ref(L, LUA_REGISTRYINDEX), {}});
    return EnumBuilder(*m_core, m_core->enums.size() - 1);
}

const std::vector<std::pair<std::string, int64_t>>* FindEnumMembers(const Ref& enumeration) {
    lua_State* L = enumeration.state();
    if (!L)
        return nullptr;
    detail::StateCore& core = detail::CoreOf(L);
    detail::TopRestorer restore(L);
    enumeration.Push(L);
    if (lua_type(L, -1) == LUA_TSTRING) {
        size_t size = 0;
        const char* text = lua_tolstring(L, -1, &size);
        std::string_view name(text, size);
        for (const auto& info : core.enums) {
            if (info.name == name)
                return &info.values;
        }
        return nullptr;
    }
    // A script table of an enumeration reads its members from the values table through its
    // metatable's __index; the raw metatable is reached even though scripts cannot.
    if (lua_type(L, -1) != LUA_TTABLE || !lua_getmetatable(L, -1))
        return nullptr;
    lua_pushliteral(L, "__index");
    lua_rawget(L, -2);
    for (const auto& info : core.enums) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, info.table);
        bool same = lua_rawequal(L, -1, -2);
        lua_pop(L, 1);
        if (same)
            return &info.values;
    }
    return nullptr;
}

}  // namespace lua
