#pragma once

#include "engine/java/LocalRef.h"
#include "engine/java/Signature.h"

#include <jni.h>

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine::java {

// Text crosses as UTF-8 on this side and UTF-16 on the Java side, converted exactly (JNI's own
// "modified UTF-8" differs for characters beyond the BMP and for NUL); invalid UTF-8 becomes
// U+FFFD.
LocalRef<jstring> ToJavaString(JNIEnv* env, std::string_view text);
std::string FromJavaString(JNIEnv* env, jstring text);

// Throws the pending Java exception as an Error, clearing it.
[[noreturn]] void ThrowJavaException(JNIEnv* env);
inline void ThrowPending(JNIEnv* env) {
    if (env->ExceptionCheck())
        ThrowJavaException(env);
}

namespace detail {

// What one C++ type is on the Java side: its descriptor, how it is passed and, as a result, which
// JNI functions return it and how it comes back. A type without a Type has no Java meaning, and
// a call using it does not compile.
template <typename T>
struct Type;

template <typename T, auto Descriptor, typename Jni, auto CallInstance, auto CallStatic,
          auto GetStatic>
struct Primitive {
    static constexpr auto descriptor = Descriptor;
    static constexpr auto call = CallInstance;
    static constexpr auto callStatic = CallStatic;
    static constexpr auto getStatic = GetStatic;
    static jvalue ToJava(JNIEnv*, T value, LocalRef<>&) {
        jvalue out;
        if constexpr (std::is_same_v<T, bool>)
            out.z = value ? JNI_TRUE : JNI_FALSE;
        else if constexpr (std::is_same_v<T, int32_t>)
            out.i = value;
        else if constexpr (std::is_same_v<T, int64_t>)
            out.j = value;
        else if constexpr (std::is_same_v<T, float>)
            out.f = value;
        else
            out.d = value;
        return out;
    }
    static T FromJava(JNIEnv*, Jni value) {
        if constexpr (std::is_same_v<T, bool>)
            return value != JNI_FALSE;
        else
            return value;
    }
};

template <>
struct Type<void> {
    static constexpr Text descriptor{"V"};
};
template <>
struct Type<bool> : Primitive<bool, Text{"Z"}, jboolean, &JNIEnv::CallBooleanMethodA,
                              &JNIEnv::CallStaticBooleanMethodA, &JNIEnv::GetStaticBooleanField> {};
template <>
struct Type<int32_t> : Primitive<int32_t, Text{"I"}, jint, &JNIEnv::CallIntMethodA,
                                 &JNIEnv::CallStaticIntMethodA, &JNIEnv::GetStaticIntField> {};
template <>
struct Type<int64_t> : Primitive<int64_t, Text{"J"}, jlong, &JNIEnv::CallLongMethodA,
                                 &JNIEnv::CallStaticLongMethodA, &JNIEnv::GetStaticLongField> {};
template <>
struct Type<float> : Primitive<float, Text{"F"}, jfloat, &JNIEnv::CallFloatMethodA,
                               &JNIEnv::CallStaticFloatMethodA, &JNIEnv::GetStaticFloatField> {};
template <>
struct Type<double> : Primitive<double, Text{"D"}, jdouble, &JNIEnv::CallDoubleMethodA,
                                &JNIEnv::CallStaticDoubleMethodA, &JNIEnv::GetStaticDoubleField> {};

struct ReferenceCalls {
    static constexpr auto call = &JNIEnv::CallObjectMethodA;
    static constexpr auto callStatic = &JNIEnv::CallStaticObjectMethodA;
    static constexpr auto getStatic = &JNIEnv::GetStaticObjectField;
};

// Strings: passed from any text, a Java null from a nullopt std::optional<std::string>; a null
// answer is "" as std::string, nullopt as std::optional<std::string>.
struct StringType : ReferenceCalls {
    static constexpr Text descriptor{"Ljava/lang/String;"};
    static jvalue ToJava(JNIEnv* env, std::string_view text, LocalRef<>& keep) {
        jvalue out;
        out.l = ToJavaString(env, text).release();
        keep = LocalRef<>(env, out.l);
        return out;
    }
};
template <>
struct Type<std::string_view> : StringType {};
template <>
struct Type<std::string> : StringType {
    static std::string FromJava(JNIEnv* env, jobject result) {
        LocalRef<jstring> text(env, static_cast<jstring>(result));
        return FromJavaString(env, text.get());
    }
};
template <>
struct Type<std::optional<std::string>> : StringType {
    // nullopt passes as a Java null.
    static jvalue ToJava(JNIEnv* env, const std::optional<std::string>& text, LocalRef<>& keep) {
        if (!text) {
            jvalue out;
            out.l = nullptr;
            return out;
        }
        return StringType::ToJava(env, *text, keep);
    }
    static std::optional<std::string> FromJava(JNIEnv* env, jobject result) {
        LocalRef<jstring> text(env, static_cast<jstring>(result));
        if (!text)
            return std::nullopt;
        return FromJavaString(env, text.get());
    }
};

// Java objects: Object and Typed<...> (Object.h) say their own descriptor.
template <typename T>
concept JavaObject = requires(const T& object, JNIEnv* env, jobject local) {
    T::descriptor;
    { object.get() } -> std::same_as<jobject>;
    { T::Adopt(env, local) } -> std::same_as<T>;
};
template <JavaObject T>
struct Type<T> : ReferenceCalls {
    static constexpr auto descriptor = T::descriptor;
    static jvalue ToJava(JNIEnv*, const T& object, LocalRef<>&) {
        jvalue out;
        out.l = object.get();
        return out;
    }
    static T FromJava(JNIEnv* env, jobject result) { return T::Adopt(env, result); }
};

// The type an argument is passed as: any text as a String.
template <typename A>
using Parameter = std::conditional_t<std::is_convertible_v<const A&, std::string_view> &&
                                         !std::is_same_v<std::remove_cvref_t<A>, std::nullptr_t>,
                                     std::string_view, std::remove_cvref_t<A>>;

template <typename R, typename... A>
constexpr auto MethodDescriptor() {
    return Concat(Text{"("}, Type<A>::descriptor..., Text{")"}, Type<R>::descriptor);
}
// One copy per signature, so the method cache can tell signatures apart by address.
template <typename R, typename... A>
inline constexpr auto kMethodDescriptor = MethodDescriptor<R, A...>();

}  // namespace detail
}  // namespace engine::java
