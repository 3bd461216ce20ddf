/*
 * Creates the process's one Java VM from a libjvm loaded at run time and gives each thread its JNI
 * environment. Start does its work under a lock and publishes the VM in g_vm last, once the
 * listener natives are registered; until that store Available is false and attaching throws. Env
 * reaches AttachCurrentThread when a thread's cached t_env is null, and a thread attached there is
 * detached by its thread-local ThreadAttachment.
 */
#include "engine/java/Vm.h"

#include "engine/java/Error.h"
#include "engine/java/Listener.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace engine::java {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};
std::mutex g_startLock;
// Set before the VM is created and not cleared again, so a failed first attempt also blocks later
// ones. Guarded by g_startLock.
bool g_startTried = false;
std::atomic<int> g_attachedThreads{0};

using CreateJavaVM = jint (*)(JavaVM**, void**, void*);

// Android's JNI is 1.6; asking for no more keeps the desktop honest about what a device offers.
constexpr jint kJniVersion = JNI_VERSION_1_6;

std::string JoinClassPath(const std::vector<std::string>& entries) {
    std::string joined;
    for (const auto& entry : entries)
        joined += (joined.empty() ? "" : ":") + entry;
    return joined;
}

bool CreateVm(const VmOptions& options, JavaVM*& vm, JNIEnv*& env, std::string& error) {
    // Kept open for the life of the process, as the VM it makes is.
    void* library = dlopen(VESK_LIBJVM, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        error = std::string("cannot load libjvm: ") + dlerror();
        return false;
    }
    auto create = reinterpret_cast<CreateJavaVM>(dlsym(library, "JNI_CreateJavaVM"));
    if (create == nullptr) {
        error = std::string("libjvm has no JNI_CreateJavaVM: ") + VESK_LIBJVM;
        return false;
    }
    std::vector<std::string> texts{"-Djava.class.path=" + JoinClassPath(options.classPath)};
    for (const auto& [name, value] : options.properties)
        texts.push_back("-D" + name + "=" + value);
    // The player keeps its signals (Ctrl-C ends it as it always does); the VM installs no
    // handlers of its own for them.
    texts.push_back("-Xrs");
    texts.insert(texts.end(), options.jvmOptions.begin(), options.jvmOptions.end());
    // The option structs point into the strings of `texts`, so that vector must be complete before
    // the first pointer is taken; growing it later could move the strings.
    std::vector<JavaVMOption> vmOptions;
    for (auto& text : texts)
        vmOptions.push_back({text.data(), nullptr});
    JavaVMInitArgs args{};
    args.version = kJniVersion;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM does not know makes creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    void* created = nullptr;
    jint result = create(&vm, &created, &args);
    if (result != JNI_OK) {
        error = "the Java VM did not start (JNI error " + std::to_string(result) + ")";
        return false;
    }
    env = static_cast<JNIEnv*>(created);
    return true;
}

}  // namespace

// Detaches, when a thread ends, the thread that the bridge attached.
struct ThreadAttachment {
    // True only where AttachCurrentThread did the attaching; a thread that Java already knew must
    // not be detached from here.
    bool attached = false;
    ~ThreadAttachment() {
        if (attached) {
            Vm::t_env = nullptr;
            g_vm.load()->DetachCurrentThread();
        }
    }
};

namespace {
thread_local ThreadAttachment t_attachment;
}  // namespace

bool Vm::Start(const VmOptions& options, std::string& error) {
    std::lock_guard lock(g_startLock);
    if (g_startTried) {
        error = g_vm.load() != nullptr ? "a Java VM already runs in this process"
                                       : "the Java VM failed to start before; JNI allows one try";
        return false;
    }
    g_startTried = true;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (!CreateVm(options, vm, env, error))
        return false;
    // JNI_CreateJavaVM leaves the calling thread attached, so its environment is cached directly.
    // Env works on this thread from here on, although g_vm is still null.
    t_env = env;
    try {
        detail::RegisterListenerNatives(env);
    } catch (const Error& e) {
        t_env = nullptr;
        error = std::string("the class path lacks the engine's Java classes: ") + e.what();
        return false;
    }
    g_vm.store(vm, std::memory_order_release);
    return true;
}

bool Vm::Available() {
    return g_vm.load(std::memory_order_acquire) != nullptr;
}

JNIEnv* Vm::AttachCurrentThread() {
    JavaVM* vm = g_vm.load(std::memory_order_acquire);
    if (vm == nullptr)
        throw Error("java.lang.IllegalStateException", "no Java VM runs in this process");
    void* env = nullptr;
    // JNI_OK means the thread is already attached: its environment is just cached and t_attachment
    // stays unset.
    jint state = vm->GetEnv(&env, kJniVersion);
    if (state == JNI_EDETACHED) {
        // The counter goes up before each attempt and never down, so the first name is
        // vesk-native-1 and numbers are not reused.
        std::string name = "vesk-native-" + std::to_string(++g_attachedThreads);
        JavaVMAttachArgs args{kJniVersion, name.data(), nullptr};
        if (vm->AttachCurrentThreadAsDaemon(&env, &args) != JNI_OK)
            throw Error("java.lang.IllegalStateException", "cannot attach this thread to the VM");
        t_attachment.attached = true;
    } else if (state != JNI_OK) {
        throw Error("java.lang.IllegalStateException",
                    "the VM refuses this thread (JNI error " + std::to_string(state) + ")");
    }
    t_env = static_cast<JNIEnv*>(env);
    return t_env;
}

}  // namespace engine::java
