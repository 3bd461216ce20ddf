#pragma once

#include "engine/core/Ref.h"
#include "engine/lua/Error.h"
#include "engine/lua/Proxy.h"
#include "engine/lua/Ref.h"
#include "engine/lua/Stack.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class Object;
}

namespace lua {

template <typename Signature>
class Function;
template <typename... Args>
class Event;

// Convert<T> moves values of T between C++ and the Lua stack:
//   Push(L, value)   pushes one value;
//   Get(L, index)    reads one, throwing ConversionError when it cannot;
//   Check(L, index)  tells an overload how well the value fits: 0 no, 1 with a coercion, 2 exactly;
//   Name(core)       the type as the annotation files write it.
// Class types without a specialization are host classes travelling as proxies.
template <typename T, typename Enable = void>
struct Convert;

namespace detail {

[[noreturn]] void ThrowExpected(lua_State* L, int index, std::string_view expected);
[[noreturn]] void ThrowOutOfRange(int64_t value, std::string_view type);
std::string IntegerTypeName(size_t size, bool isSigned);

// Restores the stack top on the way out of a conversion that pushes temporaries.
class TopRestorer {
public:
    explicit TopRestorer(lua_State* L) : m_L(L), m_top(stack::Top(L)) {}
    TopRestorer(lua_State* L, int top) : m_L(L), m_top(top) {}
    ~TopRestorer() { stack::SetTop(m_L, m_top); }
    TopRestorer(const TopRestorer&) = delete;
    TopRestorer& operator=(const TopRestorer&) = delete;

private:
    lua_State* m_L;
    int m_top;
};

void ReserveOrThrow(lua_State* L, int extra);

template <typename T>
inline constexpr bool kIsEngineObject = std::is_base_of_v<engine::Object, T>;

template <typename T>
T* FromVoid(void* p) {
    if constexpr (kIsEngineObject<T>) {
        return static_cast<T*>(static_cast<engine::Object*>(p));
    } else {
        return static_cast<T*>(p);
    }
}

template <typename T>
struct IsHostClass : std::false_type {};

// A plain object's identity in Lua (its most-derived address, so that the same object always
// gives the same proxy) and, when it is polymorphic, its dynamic type to pick its class.
template <typename Class>
std::pair<const void*, const std::type_info*> IdentityOf(Class* object) {
    if constexpr (std::is_polymorphic_v<Class>) {
        if (object)
            return {dynamic_cast<const void*>(object), &typeid(*object)};
    }
    return {object, nullptr};
}

}  // namespace detail

// --- scalars

template <>
struct Convert<bool> {
    static void Push(lua_State* L, bool value) { stack::PushBoolean(L, value); }
    static bool Get(lua_State* L, int index) {
        if (stack::TypeOf(L, index) != Type::Boolean)
            detail::ThrowExpected(L, index, "boolean");
        return stack::ToBoolean(L, index);
    }
    static int Check(lua_State* L, int index) {
        return stack::TypeOf(L, index) == Type::Boolean ? 2 : 0;
    }
    static std::string Name(const detail::StateCore&) { return "boolean"; }
};

// Integers are range-checked both ways: a Lua integer that does not fit the C++ type, or a
// float without an exact integer value, is an error rather than a silent wrap.
template <typename T>
struct Convert<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Push(lua_State* L, T value) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
            if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                throw ConversionError("integer " + std::to_string(value) +
                                      " does not fit a Lua integer");
            }
        }
        stack::PushInteger(L, static_cast<int64_t>(value));
    }
    static T Get(lua_State* L, int index) {
        int64_t value;
        if (!stack::ToInteger(L, index, &value)) {
            if (stack::TypeOf(L, index) == Type::Number) {
                throw ConversionError("number has no integer representation");
            }
            detail::ThrowExpected(L, index, "integer");
        }
        if (!std::in_range<T>(value)) {
            detail::ThrowOutOfRange(value, detail::IntegerTypeName(sizeof(T), std::is_signed_v<T>));
        }
        return static_cast<T>(value);
    }
    static int Check(lua_State* L, int index) {
        int64_t value;
        if (!stack::ToInteger(L, index, &value) || !std::in_range<T>(value))
            return 0;
        return stack::IsInteger(L, index) ? 2 : 1;
    }
    static std::string Name(const detail::StateCore&) { return "integer"; }
};

template <typename T>
struct Convert<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Push(lua_State* L, T value) { stack::PushNumber(L, static_cast<double>(value)); }
    static T Get(lua_State* L, int index) {
        double value;
        if (!stack::ToNumber(L, index, &value))
            detail::ThrowExpected(L, index, "number");
        return static_cast<T>(value);
    }
    static int Check(lua_State* L, int index) {
        return stack::TypeOf(L, index) == Type::Number ? 2 : 0;
    }
    static std::string Name(const detail::StateCore&) { return "number"; }
};

// Enumerations travel as their integer values.
template <typename T>
struct Convert<T, std::enable_if_t<std::is_enum_v<T>>> {
    using Underlying = std::underlying_type_t<T>;
    static void Push(lua_State* L, T value) {
        Convert<Underlying>::Push(L, static_cast<Underlying>(value));
    }
    static T Get(lua_State* L, int index) {
        return static_cast<T>(Convert<Underlying>::Get(L, index));
    }
    static int Check(lua_State* L, int index) { return Convert<Underlying>::Check(L, index); }
    static std::string Name(const detail::StateCore&) { return "integer"; }
};

template <>
struct Convert<std::nullptr_t> {
    static void Push(lua_State* L, std::nullptr_t) { stack::PushNil(L); }
    static std::string Name(const detail::StateCore&) { return "nil"; }
};

// --- text and bytes. Lua strings are byte strings: text is UTF-8 by convention, and byte
// arrays keep every byte, zeros included. Numbers are accepted where text is expected, as
// Lua's own string functions do.

namespace detail {
inline int CheckText(lua_State* L, int index) {
    Type type = stack::TypeOf(L, index);
    return type == Type::String ? 2 : type == Type::Number ? 1 : 0;
}
inline std::string_view GetText(lua_State* L, int index) {
    if (CheckText(L, index) == 0)
        ThrowExpected(L, index, "string");
    size_t size;
    const char* data = stack::ToString(L, index, &size);
    return {data, size};
}
}  // namespace detail

template <>
struct Convert<std::string> {
    static void Push(lua_State* L, const std::string& value) {
        stack::PushString(L, value.data(), value.size());
    }
    static std::string Get(lua_State* L, int index) {
        return std::string(detail::GetText(L, index));
    }
    static int Check(lua_State* L, int index) { return detail::CheckText(L, index); }
    static std::string Name(const detail::StateCore&) { return "string"; }
};

// Borrowed from the Lua string: valid while that value stays on the stack (during a call).
template <>
struct Convert<std::string_view> {
    static void Push(lua_State* L, std::string_view value) {
        stack::PushString(L, value.data(), value.size());
    }
    static std::string_view Get(lua_State* L, int index) { return detail::GetText(L, index); }
    static int Check(lua_State* L, int index) { return detail::CheckText(L, index); }
    static std::string Name(const detail::StateCore&) { return "string"; }
};

template <>
struct Convert<const char*> {
    static void Push(lua_State* L, const char* value) {
        if (value) {
            stack::PushString(L, value, std::char_traits<char>::length(value));
        } else {
            stack::PushNil(L);
        }
    }
    static const char* Get(lua_State* L, int index) { return detail::GetText(L, index).data(); }
    static int Check(lua_State* L, int index) { return detail::CheckText(L, index); }
    static std::string Name(const detail::StateCore&) { return "string"; }
};

template <size_t N>
struct Convert<char[N]> {
    static void Push(lua_State* L, const char (&value)[N]) {
        stack::PushString(L, value, std::char_traits<char>::length(value));
    }
    static std::string Name(const detail::StateCore&) { return "string"; }
};

template <>
struct Convert<std::vector<uint8_t>> {
    static void Push(lua_State* L, const std::vector<uint8_t>& value) {
        stack::PushString(L, reinterpret_cast<const char*>(value.data()), value.size());
    }
    static std::vector<uint8_t> Get(lua_State* L, int index) {
        if (stack::TypeOf(L, index) != Type::String)
            detail::ThrowExpected(L, index, "string");
        size_t size;
        const auto* data = reinterpret_cast<const uint8_t*>(stack::ToString(L, index, &size));
        return std::vector<uint8_t>(data, data + size);
    }
    static int Check(lua_State* L, int index) {
        return stack::TypeOf(L, index) == Type::String ? 2 : 0;
    }
    static std::string Name(const detail::StateCore&) { return "string"; }
};

// --- containers. Lists are sequences (1-based on the Lua side only), string maps are tables.

template <typename T>
struct Convert<std::optional<T>> {
    static void Push(lua_State* L, const std::optional<T>& value) {
        if (value) {
            Convert<T>::Push(L, *value);
        } else {
            stack::PushNil(L);
        }
    }
    static std::optional<T> Get(lua_State* L, int index) {
        Type type = stack::TypeOf(L, index);
        if (type == Type::Nil || type == Type::None)
            return std::nullopt;
        return Convert<T>::Get(L, index);
    }
    static int Check(lua_State* L, int index) {
        Type type = stack::TypeOf(L, index);
        if (type == Type::Nil || type == Type::None)
            return 2;
        return Convert<T>::Check(L, index);
    }
    static std::string Name(const detail::StateCore& core) { return Convert<T>::Name(core) + "?"; }
};

template <typename T, typename Alloc>
struct Convert<std::vector<T, Alloc>, std::enable_if_t<!std::is_same_v<T, uint8_t>>> {
    static void Push(lua_State* L, const std::vector<T, Alloc>& list) {
        detail::ReserveOrThrow(L, 3);
        stack::NewTable(L, static_cast<int>(list.size()), 0);
        int64_t i = 0;
        for (const auto& item : list) {
            Convert<T>::Push(L, item);
            stack::RawSetIndex(L, -2, ++i);
        }
    }
    static std::vector<T, Alloc> Get(lua_State* L, int index) {
        if (stack::TypeOf(L, index) != Type::Table)
            detail::ThrowExpected(L, index, "table");
        detail::ReserveOrThrow(L, 3);
        index = stack::AbsIndex(L, index);
        detail::TopRestorer restore(L);
        std::vector<T, Alloc> list;
        size_t size = stack::RawLength(L, index);
        list.reserve(size);
        for (size_t i = 1; i <= size; ++i) {
            stack::RawGetIndex(L, index, static_cast<int64_t>(i));
            try {
                list.push_back(Convert<T>::Get(L, -1));
            } catch (const ConversionError& e) {
                throw ConversionError("list item " + std::to_string(i) + ": " + e.what());
            }
            stack::Pop(L, 1);
        }
        return list;
    }
    static int Check(lua_State* L, int index) {
        return stack::TypeOf(L, index) == Type::Table ? 2 : 0;
    }
    static std::string Name(const detail::StateCore& core) { return Convert<T>::Name(core) + "[]"; }
};

namespace detail {
template <typename Map>
struct ConvertStringMap {
    using Value = typename Map::mapped_type;
    static void Push(lua_State* L, const Map& map) {
        ReserveOrThrow(L, 3);
        stack::NewTable(L, 0, static_cast<int>(map.size()));
        for (const auto& [key, value] : map) {
            stack::PushString(L, key.data(), key.size());
            Convert<Value>::Push(L, value);
            stack::RawSet(L, -3);
        }
    }
    static Map Get(lua_State* L, int index) {
        if (stack::TypeOf(L, index) != Type::Table)
            ThrowExpected(L, index, "table");
        ReserveOrThrow(L, 3);
        index = stack::AbsIndex(L, index);
        TopRestorer restore(L);
        Map map;
        stack::PushNil(L);
        while (stack::Next(L, index)) {
            // Only real string keys: converting a number key in place would confuse next().
            if (stack::TypeOf(L, -2) != Type::String) {
                throw ConversionError(std::string("table with string keys expected, found a ") +
                                      stack::TypeName(L, -2) + " key");
            }
            size_t size;
            const char* key = stack::ToString(L, -2, &size);
            try {
                map.insert_or_assign(std::string(key, size), Convert<Value>::Get(L, -1));
            } catch (const ConversionError& e) {
                throw ConversionError("field '" + std::string(key, size) + "': " + e.what());
            }
            stack::Pop(L, 1);
        }
        return map;
    }
    static int Check(lua_State* L, int index) {
        return stack::TypeOf(L, index) == Type::Table ? 2 : 0;
    }
    static std::string Name(const StateCore& core) {
        return "table<string, " + Convert<Value>::Name(core) + ">";
    }
};
}  // namespace detail

template <typename T, typename Compare, typename Alloc>
struct Convert<std::map<std::string, T, Compare, Alloc>>
    : detail::ConvertStringMap<std::map<std::string, T, Compare, Alloc>> {};
template <typename T, typename Hash, typename Eq, typename Alloc>
struct Convert<std::unordered_map<std::string, T, Hash, Eq, Alloc>>
    : detail::ConvertStringMap<std::unordered_map<std::string, T, Hash, Eq, Alloc>> {};

// Any Lua value, held by the host. Refs made from arguments are callback Refs (see Ref).
template <>
struct Convert<Ref> {
    static void Push(lua_State* L, const Ref& value) {
        // A held value of this very thread's state (L is never null, so neither is its link's).
        const detail::Link* link = value.link();
        if (link && link->L == L && value.registryIndex() > 0) [[likely]] {
            stack::PushRegistry(L, value.registryIndex());
        } else {
            PushChecked(L, value);  // another thread of the state, nil, or a stranger
        }
    }
    static void PushChecked(lua_State* L, const Ref& value);
    static Ref Get(lua_State* L, int index) { return Ref::Callback(L, index); }
    static int Check(lua_State*, int) { return 2; }
    static std::string Name(const detail::StateCore&) { return "any"; }
};

// Defined in Function.h and Event.h.
template <typename R, typename... Args>
struct Convert<Function<R(Args...)>>;
template <typename R, typename... Args>
struct Convert<std::function<R(Args...)>>;
template <typename... Args>
struct Convert<Event<Args...>>;

// --- host classes

// Engine objects travel by address (their proxies hold an engine::Ref). Plain classes travel by
// address only when they are registered as host-owned; the others need std::shared_ptr, so that
// Lua can share the ownership (pushing one by address fails).
template <typename T>
struct Convert<T*, std::enable_if_t<std::is_class_v<T>>> {
    using Class = std::remove_cv_t<T>;
    static void Push(lua_State* L, T* object) {
        if constexpr (detail::kIsEngineObject<Class>) {
            detail::PushEngineObject(L, const_cast<Class*>(object));
        } else {
            auto* raw = const_cast<Class*>(object);
            auto [identity, dynamicType] = detail::IdentityOf(raw);
            detail::PushHostOwnedObject(L, raw, detail::KeyOf<Class>(), identity, dynamicType);
        }
    }
    static T* Get(lua_State* L, int index) {
        return detail::FromVoid<Class>(detail::ToObject(L, index, detail::KeyOf<Class>(), true));
    }
    static T* GetNonNull(lua_State* L, int index) {
        return detail::FromVoid<Class>(detail::ToObject(L, index, detail::KeyOf<Class>(), false));
    }
    static int Check(lua_State* L, int index) {
        return detail::CheckObject(L, index, detail::KeyOf<Class>(), true);
    }
    static int CheckNonNull(lua_State* L, int index) {
        return detail::CheckObject(L, index, detail::KeyOf<Class>(), false);
    }
    static std::string Name(const detail::StateCore& core) {
        return detail::ClassName(core, detail::KeyOf<Class>());
    }
};

template <typename T>
struct Convert<engine::Ref<T>> {
    static void Push(lua_State* L, const engine::Ref<T>& ref) {
        detail::PushEngineObject(L, const_cast<std::remove_cv_t<T>*>(ref.get()));
    }
    static engine::Ref<T> Get(lua_State* L, int index) { return Convert<T*>::Get(L, index); }
    static int Check(lua_State* L, int index) { return Convert<T*>::Check(L, index); }
    static std::string Name(const detail::StateCore& core) { return Convert<T*>::Name(core); }
};

template <typename T>
struct Convert<std::shared_ptr<T>> {
    using Class = std::remove_cv_t<T>;
    static_assert(!detail::kIsEngineObject<Class>,
                  "engine objects travel as pointers or engine::Ref");
    static void Push(lua_State* L, const std::shared_ptr<T>& object) {
        if (!object) {
            stack::PushNil(L);
            return;
        }
        auto* raw = const_cast<Class*>(object.get());
        auto [identity, dynamicType] = detail::IdentityOf(raw);
        detail::PushSharedObject(L, std::const_pointer_cast<Class>(object), raw,
                                 detail::KeyOf<Class>(), identity, dynamicType);
    }
    static std::shared_ptr<T> Get(lua_State* L, int index) {
        std::shared_ptr<void> owner;
        void* object = detail::ToShared(L, index, detail::KeyOf<Class>(), &owner);
        return std::shared_ptr<T>(std::move(owner), static_cast<Class*>(object));
    }
    static int Check(lua_State* L, int index) { return Convert<Class*>::Check(L, index); }
    static std::string Name(const detail::StateCore& core) { return Convert<Class*>::Name(core); }
};

// Whether the scripts of L's state still hold `object`, a shared host object once pushed to
// them: false from the collection that took its proxy, even before State::Tick lets go of it.
// Host code about to call back with an object the scripts dropped asks this first, so that a
// dropped object never comes back to them.
template <typename T>
bool HasProxy(lua_State* L, const T* object) {
    static_assert(!detail::kIsEngineObject<T>, "engine objects read as null once destroyed");
    return L && object &&
           detail::HasSharedProxy(L, detail::IdentityOf(const_cast<T*>(object)).first);
}

// A host class by value or reference: engine objects by address, copied classes as a new copy,
// shared classes as a shared copy.
template <typename T, typename Enable>
struct Convert {
    static_assert(std::is_class_v<T>, "no Lua conversion for this type");
    static constexpr bool kHostClass = true;

    static void Push(lua_State* L, const T& value) {
        if constexpr (detail::kIsEngineObject<T>) {
            detail::PushEngineObject(L, const_cast<T*>(&value));
        } else {
            static_assert(std::is_copy_constructible_v<T>,
                          "a host class returned by value must be copyable");
            detail::ValueSlot slot = detail::NewValue(L, detail::KeyOf<T>());
            if (slot.storage) {
                new (slot.storage) T(value);
                *slot.constructed = true;
            } else {
                Convert<std::shared_ptr<T>>::Push(L, std::make_shared<T>(value));
            }
        }
    }
    static T Get(lua_State* L, int index) requires std::is_copy_constructible_v<T> {
        return *Convert<T*>::GetNonNull(L, index);
    }
    static int Check(lua_State* L, int index) { return Convert<T*>::CheckNonNull(L, index); }
    static std::string Name(const detail::StateCore& core) { return Convert<T*>::Name(core); }
};

namespace detail {
template <typename T, typename = void>
struct IsHostClassType : std::false_type {};
template <typename T>
struct IsHostClassType<T, std::void_t<decltype(Convert<T>::kHostClass)>> : std::true_type {};
}  // namespace detail

template <typename T>
inline constexpr bool kIsHostClass = detail::IsHostClassType<std::remove_cvref_t<T>>::value;

// --- Ref members that need conversions

template <typename T>
T Ref::As() const {
    lua_State* L = state();
    if (!L)
        throw ConversionError("the Lua state is gone");
    detail::TopRestorer restore(L);
    Push(L);
    return Convert<T>::Get(L, -1);
}

template <typename T>
T Ref::Get(std::string_view key) const {
    lua_State* L = detail::PushField(*this, key);
    if (!L)
        return T{};
    detail::TopRestorer restore(L, stack::Top(L) - 1);
    try {
        return Convert<T>::Get(L, -1);
    } catch (const ConversionError&) {
        return T{};
    }
}

template <typename T>
bool Ref::Set(std::string_view key, const T& value) const {
    lua_State* L = state();
    if (!L || !valid())
        return false;
    int top = stack::Top(L);
    try {
        detail::ReserveOrThrow(L, 4);
        Convert<T>::Push(L, value);
    } catch (const ConversionError&) {
        stack::SetTop(L, top);
        return false;
    }
    return detail::SetFieldFromTop(*this, key);
}

}  // namespace lua
