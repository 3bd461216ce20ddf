#pragma once

#include <jni.h>

#include <utility>

namespace engine::java {

// A JNI local reference, deleted when it goes out of scope: threads the bridge attached never
// return to Java, so nothing else would ever free their local references.
template <typename T = jobject>
class LocalRef {
public:
    LocalRef() = default;
    LocalRef(JNIEnv* env, T ref) : m_env(env), m_ref(ref) {}
    LocalRef(LocalRef&& other) noexcept
        : m_env(other.m_env), m_ref(std::exchange(other.m_ref, nullptr)) {}
    LocalRef& operator=(LocalRef&& other) noexcept {
        std::swap(m_env, other.m_env);
        std::swap(m_ref, other.m_ref);
        return *this;
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    ~LocalRef() {
        if (m_ref != nullptr)
            m_env->DeleteLocalRef(m_ref);
    }

    T get() const { return m_ref; }
    // Hands the reference on without deleting it.
    T release() { return std::exchange(m_ref, nullptr); }
    explicit operator bool() const { return m_ref != nullptr; }

private:
    JNIEnv* m_env = nullptr;
    T m_ref = nullptr;
};

}  // namespace engine::java
