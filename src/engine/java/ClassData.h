#pragma once

#include <jni.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::java::detail {

enum class Member { Static, Instance, Constructor, StaticField };

// One Java class as the bridge keeps it: a global reference, made once per class name in the
// process and kept until it ends, and the ids of the members asked for, by kind, name and
// descriptor. Lookups take no lock: the table is replaced whole when a member is added, and the
// tables replaced stay alive with the class, so a reader never sees one go.
class ClassData {
public:
    ClassData(std::string name, jclass global) : m_name(std::move(name)), m_class(global) {}
    ClassData(const ClassData&) = delete;
    ClassData& operator=(const ClassData&) = delete;

    const std::string& name() const { return m_name; }
    jclass get() const { return m_class; }

    // A method's or a static field's id (a jmethodID or jfieldID), looked up once. Throws Error
    // when the class has no such member. `descriptor` must live as long as the process.
    void* Find(JNIEnv* env, Member kind, std::string_view name, const char* descriptor) const;

    // The class of a name ("java.io.File"), found once. Throws Error when there is none.
    static const ClassData& ForName(JNIEnv* env, std::string_view name);
    // The class of an object, without looking it up by name: a proxy's class has none to look up.
    static const ClassData& ForObject(JNIEnv* env, jobject object);

private:
    struct Key {
        Member kind;
        std::string_view name;
        const char* descriptor;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return std::hash<std::string_view>()(key.name) ^
                   (std::hash<const void*>()(key.descriptor) << 1) ^ static_cast<size_t>(key.kind);
        }
    };
    // The keys' names point into `names`, which only grows.
    struct Table {
        std::unordered_map<Key, void*, KeyHash> members;
    };

    void* Add(JNIEnv* env, const Key& key) const;

    const std::string m_name;
    const jclass m_class;
    mutable std::atomic<const Table*> m_table{nullptr};
    mutable std::mutex m_addLock;
    mutable std::vector<std::unique_ptr<Table>> m_tables;
    mutable std::vector<std::unique_ptr<std::string>> m_names;
};

}  // namespace engine::java::detail
