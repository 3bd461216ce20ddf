/*
 * Finds Java classes and their member IDs once and caches them for the process. ForName and
 * ForObject share one registry, locked only around the map itself. Within a class, Find reads the
 * published table without a lock and falls back to Add, which takes m_addLock and publishes an
 * enlarged copy. Lookups that fail are thrown as Error and are not cached.
 */
#include "engine/java/ClassData.h"

#include "engine/java/Error.h"
#include "engine/java/Types.h"

namespace engine::java::detail {

namespace {

// Every class the bridge has used, by name. Made once and never destroyed: a Java thread may
// still call in while the process exits.
struct Registry {
    std::mutex lock;
    std::unordered_map<std::string, std::unique_ptr<ClassData>> byName;
};
Registry& Classes() {
    static auto* registry = new Registry;
    return *registry;
}

const ClassData* Registered(const std::string& name) {
    Registry& classes = Classes();
    std::lock_guard lock(classes.lock);
    auto found = classes.byName.find(name);
    return found == classes.byName.end() ? nullptr : found->second.get();
}

const ClassData& Register(JNIEnv* env, const std::string& name, jclass cls) {
    Registry& classes = Classes();
    std::lock_guard lock(classes.lock);
    auto& slot = classes.byName[name];
    // Two threads can both miss in Registered and arrive here; the first entry stays and the
    // second makes no global reference. Entries are never erased and sit behind pointers, so the
    // returned reference survives later insertions.
    if (!slot)
        slot = std::make_unique<ClassData>(name, static_cast<jclass>(env->NewGlobalRef(cls)));
    return *slot;
}

std::string ClassNameOf(JNIEnv* env, jclass cls) {
    // The class of a class object is java.lang.Class, whose getName gives the dotted form, so
    // ForObject uses the same keys as ForName.
    LocalRef<jclass> type(env, env->GetObjectClass(cls));
    static const jmethodID getName =
        env->GetMethodID(type.get(), "getName", "()Ljava/lang/String;");
    auto name = static_cast<jstring>(env->CallObjectMethod(cls, getName));
    ThrowPending(env);
    LocalRef<jstring> text(env, name);
    return FromJavaString(env, text.get());
}

}  // namespace

void* ClassData::Find(JNIEnv* env, Member kind, std::string_view name,
                      const char* descriptor) const {
    const Key key{kind, name, descriptor};
    // Acquire pairs with the release store in Add, so a reader that sees the pointer also sees the
    // filled table.
    if (const Table* table = m_table.load(std::memory_order_acquire)) {
        auto found = table->members.find(key);
        if (found != table->members.end())
            return found->second;
    }
    return Add(env, key);
}

void* ClassData::Add(JNIEnv* env, const Key& key) const {
    std::lock_guard lock(m_addLock);
    const Table* current = m_table.load(std::memory_order_relaxed);
    // Looks again under the lock, as another thread may have added the member since Find missed
    // it.
    if (current != nullptr) {
        auto found = current->members.find(key);
        if (found != current->members.end())
            return found->second;
    }
    const std::string name(key.name);
    void* id = nullptr;
    switch (key.kind) {
        case Member::Static:
            id = env->GetStaticMethodID(m_class, name.c_str(), key.descriptor);
            break;
        case Member::Instance:
        case Member::Constructor:
            id = env->GetMethodID(m_class, name.c_str(), key.descriptor);
            break;
        case Member::StaticField:
            id = env->GetStaticFieldID(m_class, name.c_str(), key.descriptor);
            break;
    }
    if (id == nullptr) {
        // The VM's own error names the member alone; ours says where and with which types.
        env->ExceptionClear();
        const char* kind = key.kind == Member::StaticField ? "java.lang.NoSuchFieldError"
                                                           : "java.lang.NoSuchMethodError";
        throw Error(kind, m_name + "." + name + " " + key.descriptor);
    }
    // The table's key is built on this kept copy, since the caller's name may be gone later. The
    // descriptor is not copied and has to outlive the table.
    const std::string& kept = *m_names.emplace_back(std::make_unique<std::string>(name));
    // A published table is never changed, because readers hold no lock. Older ones stay in
    // m_tables for any reader still searching them.
    auto next = current != nullptr ? std::make_unique<Table>(*current) : std::make_unique<Table>();
    next->members.emplace(Key{key.kind, kept, key.descriptor}, id);
    m_table.store(next.get(), std::memory_order_release);
    m_tables.push_back(std::move(next));
    return id;
}

const ClassData& ClassData::ForName(JNIEnv* env, std::string_view name) {
    std::string dotted(name);
    if (const ClassData* known = Registered(dotted))
        return *known;
    std::string slashed = dotted;
    // FindClass wants "com/example/Util" where the registry keeps "com.example.Util".
    for (char& c : slashed)
        c = c == '.' ? '/' : c;
    // Outside the registry's lock: finding a class runs its static initialiser, which may call
    // native code that finds classes too.
    LocalRef<jclass> found(env, env->FindClass(slashed.c_str()));
    // The pending Java exception is cleared before the C++ one takes its place, as most JNI calls
    // are not allowed while one is pending.
    if (!found) {
        env->ExceptionClear();
        throw Error("java.lang.NoClassDefFoundError", dotted);
    }
    return Register(env, dotted, found.get());
}

const ClassData& ClassData::ForObject(JNIEnv* env, jobject object) {
    LocalRef<jclass> cls(env, env->GetObjectClass(object));
    std::string name = ClassNameOf(env, cls.get());
    if (const ClassData* known = Registered(name))
        return *known;
    return Register(env, name, cls.get());
}

}  // namespace engine::java::detail
