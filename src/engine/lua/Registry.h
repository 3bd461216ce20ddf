#pragma once

#include "engine/lua/Stack.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {
class Object;
}

namespace lua {

// How a plain host class travels to Lua. Engine objects always travel as engine::Ref.
enum class Ownership : uint8_t {
    Shared,  // std::shared_ptr: Lua holds a share; the same object gives the same Lua value
    Copied,  // by value: every push is a new copy owned by Lua (math types and the like)
    // By raw pointer, owned by the host for longer than the state lives (the services made
    // once per process run): Lua holds no ownership and never frees it.
    HostOwned,
};

namespace detail {

struct ClassInfo;
struct StateCore;

// One address per C++ type, to find its class without RTTI lookups on the hot path.
using TypeKey = const void*;
template <typename T>
struct TypeTag {
    static constexpr char tag = 0;
};
template <typename T>
constexpr TypeKey KeyOf() {
    return &TypeTag<std::remove_cv_t<T>>::tag;
}

// The annotation type of a C++ type, resolved when the stubs are written (class names are only
// known once everything is registered).
using TypeNameFn = std::string (*)(const StateCore&);

struct Signature {
    std::vector<TypeNameFn> params;
    std::vector<std::string> names;
    std::vector<bool> optional;
    TypeNameFn result = nullptr;  // null: returns nothing
    bool raw = false;             // a lua_CFunction: arguments unknown
};

enum class CallKind : uint8_t {
    Method,       // self at 1, arguments from 2
    Static,       // arguments from 1
    Constructor,  // the class table at 1, arguments from 2
};

// One C++ callable behind a Lua function. `invoke` returns the number of results, or -1 after
// leaving an error message in the state; the caller raises it once every C++ local is gone.
struct Overload {
    using Invoke = int (*)(lua_State*, const Overload&);
    using Check = int (*)(lua_State*, const Overload&, int argumentCount);

    virtual ~Overload() = default;

    Invoke invoke = nullptr;
    Check check = nullptr;  // 0 no, 1 with coercions, 2 exactly
    CallKind kind = CallKind::Static;
    int minArgs = 0;
    int maxArgs = 0;
    const ClassInfo* self = nullptr;  // methods: the class whose instance comes first
    const std::string* displayName = nullptr;
    Signature signature;

    int first() const { return kind == CallKind::Static ? 1 : 2; }
};

// The overloads of one name; a Lua closure carries a pointer to it.
struct OverloadSet {
    std::string displayName;  // "GameObject:SetActive", "Base32.Encode", "UdpManager"
    std::vector<std::unique_ptr<Overload>> overloads;
};

// A property or field: get pushes the value of the object at index 1 (nothing there for
// statics), set reads the new value at index 3 (2 for statics). Both return -1 on error.
struct Accessor {
    using Get = int (*)(lua_State*, const Accessor&);
    using Set = int (*)(lua_State*, const Accessor&);
    virtual ~Accessor() = default;

    Get get = nullptr;
    Set set = nullptr;
    const ClassInfo* self = nullptr;
    std::string displayName;  // "GameObject.name"
    TypeNameFn type = nullptr;
};

struct MemberInfo {
    enum class Kind : uint8_t {
        Method,
        Static,
        Property,
        StaticProperty,
        Constant,
        Constructor,
        Meta
    };
    Kind kind;
    std::string name;
    bool writable = false;
    TypeNameFn type = nullptr;         // properties and constants
    const OverloadSet* set = nullptr;  // methods, statics, constructors
};

struct ClassInfo {
    std::string name;  // as scripts see it, namespace included: "Plinth.SDKManager"
    TypeKey key = nullptr;
    const std::type_info* type = nullptr;
    bool engine = false;  // an engine::Object; otherwise `ownership` says how it travels
    Ownership ownership = Ownership::Shared;
    bool global = true;  // has a global class table
    ClassInfo* base = nullptr;
    int depth = 0;  // length of the base chain

    // Engine classes: whether an object is of this class (a dynamic_cast).
    bool (*isInstance)(const engine::Object*) = nullptr;
    // Plain classes: a pointer to this class's C++ type as a pointer to the base's.
    void* (*toBase)(void*) = nullptr;
    // Copied classes: the storage a value needs and how to end it.
    size_t valueSize = 0;
    size_t valueAlign = 0;
    void (*destroyValue)(void*) = nullptr;

    // Registry references of the class's tables.
    int metatable = 0;
    int members = 0;  // methods (functions) and accessors (light userdata), chained to the base's
    int statics = 0;  // static accessors
    int classTable = 0;

    const OverloadSet* constructors = nullptr;
    std::string doc;                // what the class is, for the annotation files
    std::vector<MemberInfo> stubs;  // registration order, for the annotation files
    std::vector<std::unique_ptr<OverloadSet>> sets;
    std::vector<std::unique_ptr<Accessor>> accessors;

    bool IsA(const ClassInfo* other) const {
        for (const ClassInfo* c = this; c; c = c->base) {
            if (c == other)
                return true;
        }
        return false;
    }
};

}  // namespace detail
}  // namespace lua
