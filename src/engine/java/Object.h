#pragma once

#include "engine/java/ClassData.h"
#include "engine/java/Error.h"
#include "engine/java/Types.h"
#include "engine/java/Vm.h"

#include <array>
#include <memory>
#include <string_view>

namespace engine::java {

namespace detail {

// A call's arguments as JNI takes them; texts made into Java strings live as long as this does.
template <typename... A>
struct Arguments {
    std::array<LocalRef<>, sizeof...(A)> keep;
    std::array<jvalue, sizeof...(A) + 1> values{};

    explicit Arguments([[maybe_unused]] JNIEnv* env, const A&... args) {
        [[maybe_unused]] size_t next = 0;
        // Braces evaluate left to right, so each argument keeps its own slot.
        values = {Type<Parameter<A>>::ToJava(env, args, keep[next++])...};
    }
    const jvalue* data() const { return values.data(); }
};

// Calls a method by name: the descriptor comes from the C++ types of the result and the
// arguments, the method id from the class's cache, and a Java exception comes back as Error.
template <typename R, typename... A>
R Call(JNIEnv* env, const ClassData& cls, Member kind, jobject target, std::string_view name,
       const A&... args) {
    constexpr const char* descriptor = kMethodDescriptor<R, Parameter<A>...>.chars;
    auto id = static_cast<jmethodID>(cls.Find(env, kind, name, descriptor));
    const Arguments<A...> values(env, args...);
    if constexpr (std::is_void_v<R>) {
        if (kind == Member::Static)
            env->CallStaticVoidMethodA(cls.get(), id, values.data());
        else
            env->CallVoidMethodA(target, id, values.data());
        ThrowPending(env);
    } else {
        using Result = Type<R>;
        auto result = kind == Member::Static
                          ? (env->*Result::callStatic)(cls.get(), id, values.data())
                          : (env->*Result::call)(target, id, values.data());
        ThrowPending(env);
        return Result::FromJava(env, result);
    }
}

}  // namespace detail

// A Java object, held by a global reference that the last copy deletes; any thread may use it.
// Null when default-made or when Java answered null. A call on a null object throws Error
// (java.lang.NullPointerException).
class Object {
public:
    static constexpr Text descriptor{"Ljava/lang/Object;"};

    Object() = default;

    // Takes a local reference (deleting it) and holds the object globally.
    static Object Adopt(JNIEnv* env, jobject local);

    // An instance method by name: `file.Call<std::string>("getAbsolutePath")`.
    template <typename R = void, typename... A>
    R Call(std::string_view name, const A&... args) const {
        JNIEnv* env = Vm::Env();
        return detail::Call<R>(env, ClassOf(env), detail::Member::Instance, get(), name, args...);
    }

    jobject get() const { return m_state ? m_state->object : nullptr; }
    explicit operator bool() const { return m_state != nullptr; }
    bool IsInstanceOf(std::string_view className) const;

protected:
    struct State {
        jobject object;
        std::atomic<const detail::ClassData*> cls{nullptr};
        explicit State(jobject global) : object(global) {}
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        ~State();
    };

    explicit Object(std::shared_ptr<State> state) : m_state(std::move(state)) {}

private:
    // The object's own class, found on first use.
    const detail::ClassData& ClassOf(JNIEnv* env) const;

    std::shared_ptr<State> m_state;
};

// An object whose Java type a call's descriptor names: the activity is passed as
// Typed<"android.app.Activity">, a method answering a java.io.File is asked for
// Typed<"java.io.File">. Made from an Object only when the object is of that type.
template <ClassName Name>
class Typed : public Object {
public:
    static constexpr auto descriptor = Name.Descriptor();

    Typed() = default;
    explicit Typed(const Object& object) : Object(object) {
        if (object && !object.IsInstanceOf(Name.chars))
            throw Error("java.lang.ClassCastException",
                        "the object is not a " + std::string(Name.chars));
    }

    static Typed Adopt(JNIEnv* env, jobject local) { return Typed(Object::Adopt(env, local), 0); }

private:
    // Java answered an object of this type: nothing to check.
    Typed(const Object& object, int) : Object(object) {}
};

}  // namespace engine::java
