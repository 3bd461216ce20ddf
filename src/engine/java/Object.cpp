#include "engine/java/Object.h"

namespace engine::java {

Object Object::Adopt(JNIEnv* env, jobject local) {
    LocalRef<> ref(env, local);
    if (!ref)
        return {};
    jobject global = env->NewGlobalRef(local);
    if (global == nullptr)
        throw Error("java.lang.OutOfMemoryError", "no global reference left");
    return Object(std::make_shared<State>(global));
}

Object::State::~State() {
    // From whichever thread lets the last copy go; that thread is attached if it has to be.
    try {
        Vm::Env()->DeleteGlobalRef(object);
    } catch (const Error&) {
        // Only a process without a VM has no reference to delete.
    }
}

const detail::ClassData& Object::ClassOf(JNIEnv* env) const {
    if (!m_state)
        throw Error("java.lang.NullPointerException", "a call on a null Java object");
    const detail::ClassData* cls = m_state->cls.load(std::memory_order_acquire);
    if (cls == nullptr) {
        cls = &detail::ClassData::ForObject(env, m_state->object);
        m_state->cls.store(cls, std::memory_order_release);
    }
    return *cls;
}

bool Object::IsInstanceOf(std::string_view className) const {
    JNIEnv* env = Vm::Env();
    return m_state && env->IsInstanceOf(get(), detail::ClassData::ForName(env, className).get());
}

}  // namespace engine::java
