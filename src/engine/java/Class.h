#pragma once

#include "engine/java/Object.h"

#include <string>
#include <string_view>

namespace engine::java {

// A Java class by name, found once in the process and kept (a global reference): static calls,
// static fields and constructors by name, with descriptors made from the C++ types.
//
//   Class util = Class::Find("com.example.Util");
//   int code = util.CallStatic<int>("getBuildVersionCode");
//   Object impl = Class::Find("com.example.Impl").New(activity, listener);
class Class {
public:
    // Throws Error (java.lang.NoClassDefFoundError) when there is no such class.
    static Class Find(std::string_view name);

    template <typename R = void, typename... A>
    R CallStatic(std::string_view name, const A&... args) const {
        return detail::Call<R>(Vm::Env(), *m_data, detail::Member::Static, nullptr, name, args...);
    }

    template <typename T>
    T GetStatic(std::string_view name) const {
        using Field = detail::Type<T>;
        JNIEnv* env = Vm::Env();
        auto id = static_cast<jfieldID>(
            m_data->Find(env, detail::Member::StaticField, name, Field::descriptor.chars));
        auto value = (env->*Field::getStatic)(m_data->get(), id);
        ThrowPending(env);
        return Field::FromJava(env, value);
    }

    template <typename... A>
    Object New(const A&... args) const {
        JNIEnv* env = Vm::Env();
        constexpr const char* descriptor =
            detail::kMethodDescriptor<void, detail::Parameter<A>...>.chars;
        auto id = static_cast<jmethodID>(
            m_data->Find(env, detail::Member::Constructor, "<init>", descriptor));
        const detail::Arguments<A...> values(env, args...);
        jobject made = env->NewObjectA(m_data->get(), id, values.data());
        ThrowPending(env);
        return Object::Adopt(env, made);
    }

    const std::string& name() const { return m_data->name(); }

private:
    explicit Class(const detail::ClassData& data) : m_data(&data) {}

    const detail::ClassData* m_data;
};

}  // namespace engine::java
