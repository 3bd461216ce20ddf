#pragma once

#include <jni.h>

#include <string>
#include <utility>
#include <vector>

namespace engine::java {

struct VmOptions {
    std::vector<std::string> classPath;
    std::vector<std::pair<std::string, std::string>> properties;  // -Dname=value
    std::vector<std::string> jvmOptions;                          // passed as they stand
};

// The process's Java VM. JNI allows one per process, ever: the first Start makes it and it lives
// until the process ends; without a Start there is no Android side and nothing loads libjvm.
//
// Threads: a Java thread that calls into native code already has its environment. Any other
// thread that calls Java through the bridge is attached on its first call, as a daemon (a VM
// never waits for it), and detached when it ends.
class Vm {
public:
    // Loads libjvm and starts the VM. False, with the reason in `error`, when it cannot start or
    // when Start was called before in this process.
    static bool Start(const VmOptions& options, std::string& error);

    // Whether this process has an Android side to talk to.
    static bool Available();

    // The calling thread's environment, attaching the thread when needed. Throws Error when no
    // VM runs.
    static JNIEnv* Env() {
        if (JNIEnv* env = t_env)
            return env;
        return AttachCurrentThread();
    }

private:
    friend struct ThreadAttachment;

    static JNIEnv* AttachCurrentThread();

    static constinit inline thread_local JNIEnv* t_env = nullptr;
};

}  // namespace engine::java
