#pragma once

#include "engine/java/Object.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine::java {

// One call of a listener's interface method, as Java made it: the method's name and its
// arguments, boxed by Java and unboxed here by the type asked for.
class Invocation {
public:
    Invocation(JNIEnv* env, std::string method, jobjectArray arguments);

    const std::string& method() const { return m_method; }
    size_t size() const { return m_size; }

    // Argument `index` as bool, int32_t, int64_t, float, double, std::string (null: ""),
    // std::optional<std::string> (null: nullopt) or Object. Throws Error when there is no such
    // argument or it is of another type.
    template <typename T>
    T Get(size_t index) const {
        Object argument = At(index);
        if constexpr (std::is_same_v<T, Object>) {
            return argument;
        } else if constexpr (std::is_same_v<T, std::string>) {
            return FromJavaString(m_env,
                                  static_cast<jstring>(Typed<"java.lang.String">(argument).get()));
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            if (!argument)
                return std::nullopt;
            return FromJavaString(m_env,
                                  static_cast<jstring>(Typed<"java.lang.String">(argument).get()));
        } else if constexpr (std::is_same_v<T, bool>) {
            return Typed<"java.lang.Boolean">(argument).Call<bool>("booleanValue");
        } else if constexpr (std::is_same_v<T, int32_t>) {
            return Typed<"java.lang.Number">(argument).Call<int32_t>("intValue");
        } else if constexpr (std::is_same_v<T, int64_t>) {
            return Typed<"java.lang.Number">(argument).Call<int64_t>("longValue");
        } else if constexpr (std::is_same_v<T, float>) {
            return Typed<"java.lang.Number">(argument).Call<float>("floatValue");
        } else {
            static_assert(std::is_same_v<T, double>,
                          "a listener argument is bool, int32_t, int64_t, float, double, "
                          "std::string, std::optional<std::string> or Object");
            return Typed<"java.lang.Number">(argument).Call<double>("doubleValue");
        }
    }

private:
    Object At(size_t index) const;

    JNIEnv* m_env;
    std::string m_method;
    jobjectArray m_arguments;
    size_t m_size;
};

// A Java object implementing a named interface whose every method call reaches the handler,
// on the Java thread that made the call, by method name. Java's host calls listeners on threads
// of its own: the handler must hand what it gets to the main thread itself.
//
// A C++ exception the handler throws stops at the native entry point (it is logged; Java sees a
// normal return), so it never unwinds through the VM. Calls that arrive after the Listener is
// destroyed are dropped with a warning; a call under way when it is destroyed finishes with the
// handler it began with.
class Listener {
public:
    using Handler = std::function<void(const Invocation&)>;

    // Throws Error when there is no such interface, or one of its methods returns a value.
    Listener(std::string_view interfaceName, Handler handler);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // The Java object, to hand to Java typed as its interface:
    // `impl = cls.New(activity, listener.As<"com.example.IListener">())`.
    const Object& object() const { return m_object; }
    template <ClassName Name>
    Typed<Name> As() const {
        return Typed<Name>(m_object);
    }

private:
    int64_t m_id;
    Object m_object;
};

namespace detail {
// Binds the handler class's native method; the VM does it once when it starts.
void RegisterListenerNatives(JNIEnv* env);
}  // namespace detail

}  // namespace engine::java
