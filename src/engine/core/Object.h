#pragma once

#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {

class GameObject;

// The root of every engine object: an instance id, a name, and the anchor that lets Refs see
// it go away. Copying an object (for Instantiate) gives the copy an identity of its own.
class Object {
public:
    explicit Object(std::string name = {});
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int GetInstanceID() const { return m_instanceId; }
    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // Destroy takes effect at the end of the current frame; until then the object works as
    // before. DestroyImmediate is for tests and tools. Both accept null and repeated calls.
    static void Destroy(Object* object);
    static void DestroyImmediate(Object* object);
    bool IsDestroyRequested() const { return m_destroyRequested; }
    // How many Refs name this object now: what the content system counts holders with.
    uint32_t refCount() const { return m_anchor->refs - 1; }

    // The first active scene object with this name, or null.
    static GameObject* Find(const std::string& name);
    // Every live object of type T, inactive ones and those held by loaded templates included,
    // in creation order.
    template <typename T>
    static std::vector<T*> FindObjectsOfTypeAll();

private:
    friend ObjectAnchor* detail::AnchorOf(const Object*);
    friend class World;

    // The id and the flag share the first bytes after the vtable pointer: every component is an
    // Object, and the frame passes walk thousands of them, so each byte saved here counts.
    int m_instanceId;
    bool m_destroyRequested = false;
    std::string m_name;
    ObjectAnchor* m_anchor;
};

}  // namespace engine

#include "engine/core/World.h"

template <typename T>
std::vector<T*> engine::Object::FindObjectsOfTypeAll() {
    std::vector<T*> result;
    World::Current().ForEachObject([&](Object* object) {
        if (auto* typed = dynamic_cast<T*>(object))
            result.push_back(typed);
    });
    return result;
}
