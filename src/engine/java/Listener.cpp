#include "engine/java/Listener.h"

#include "engine/core/Log.h"
#include "engine/java/Class.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace engine::java {

namespace {

constexpr const char* kHandlerClass = "com.vesk.engine.NativeListener";

// The live listeners' handlers by id: Java holds the id, never a pointer, so a call for a
// listener that is gone finds nothing. Never destroyed: a Java thread may call in while the
// process exits.
struct Handlers {
    std::mutex lock;
    std::unordered_map<int64_t, std::shared_ptr<const Listener::Handler>> byId;
    int64_t next = 1;
};
Handlers& Live() {
    static auto* handlers = new Handlers;
    return *handlers;
}

std::shared_ptr<const Listener::Handler> Find(int64_t id) {
    Handlers& live = Live();
    std::lock_guard lock(live.lock);
    auto found = live.byId.find(id);
    return found == live.byId.end() ? nullptr : found->second;
}

// The native method of NativeListener, on the Java thread that called the listener. Nothing
// thrown here may reach the VM: it is caught and logged, and Java sees a normal return.
void JNICALL Deliver(JNIEnv* env, jclass, jlong id, jstring method, jobjectArray arguments) {
    std::string name = "?";
    try {
        name = FromJavaString(env, method);
        auto handler = Find(id);
        if (!handler) {
            Log::Warning("Java listener call {} dropped: its listener is gone", name);
            return;
        }
        (*handler)(Invocation(env, name, arguments));
    } catch (const std::exception& e) {
        Log::Error("Java listener call {} failed: {}", name, e.what());
    } catch (...) {
        Log::Error("Java listener call {} failed", name);
    }
    // A handler that left a Java exception pending would have it thrown in the caller's thread.
    if (env->ExceptionCheck())
        env->ExceptionClear();
}

}  // namespace

Invocation::Invocation(JNIEnv* env, std::string method, jobjectArray arguments)
    : m_env(env),
      m_method(std::move(method)),
      m_arguments(arguments),
      m_size(arguments == nullptr ? 0 : static_cast<size_t>(env->GetArrayLength(arguments))) {}

Object Invocation::At(size_t index) const {
    if (index >= m_size)
        throw Error("java.lang.ArrayIndexOutOfBoundsException",
                    m_method + " has no argument " + std::to_string(index));
    jobject element = m_env->GetObjectArrayElement(m_arguments, static_cast<jsize>(index));
    ThrowPending(m_env);
    return Object::Adopt(m_env, element);
}

Listener::Listener(std::string_view interfaceName, Handler handler) {
    Handlers& live = Live();
    {
        std::lock_guard lock(live.lock);
        m_id = live.next++;
        live.byId.emplace(m_id, std::make_shared<const Handler>(std::move(handler)));
    }
    try {
        m_object = Class::Find(kHandlerClass).CallStatic<Object>("create", interfaceName, m_id);
    } catch (...) {
        std::lock_guard lock(live.lock);
        live.byId.erase(m_id);
        throw;
    }
}

Listener::~Listener() {
    Handlers& live = Live();
    std::lock_guard lock(live.lock);
    live.byId.erase(m_id);
}

void detail::RegisterListenerNatives(JNIEnv* env) {
    const ClassData& handler = ClassData::ForName(env, kHandlerClass);
    JNINativeMethod deliver{const_cast<char*>("deliver"),
                            const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)V"),
                            reinterpret_cast<void*>(&Deliver)};
    if (env->RegisterNatives(handler.get(), &deliver, 1) != JNI_OK)
        ThrowJavaException(env);
}

}  // namespace engine::java
