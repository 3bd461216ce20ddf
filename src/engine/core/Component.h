#pragma once

#include "engine/core/ComponentPool.h"
#include "engine/core/Object.h"

#include <memory>
#include <unordered_map>

namespace engine {

class GameObject;
class Transform;

// Maps the objects of an original hierarchy to their copies while Instantiate runs, so that a
// copied component's references into its own hierarchy can point at the copies instead.
class ReferenceRemap {
public:
    void Add(const Object* original, Object* copy) { m_copies[original] = copy; }
    Object* CopyOf(const Object* original) const {
        auto it = m_copies.find(original);
        return it == m_copies.end() ? nullptr : it->second;
    }

    template <typename T>
    void Remap(Ref<T>& ref) const {
        if (T* target = ref.get()) {
            if (Object* copy = CopyOf(target))
                ref = static_cast<T*>(copy);
        }
    }
    template <typename Container>
    void RemapAll(Container& refs) const {
        for (auto& ref : refs)
            Remap(ref);
    }

private:
    std::unordered_map<const Object*, Object*> m_copies;
};

// Something attached to a scene object. A component type knows how to copy itself: its copy
// constructor copies its fields (see Cloneable), and RemapReferences points the references it
// holds into the copied hierarchy.
class Component : public Object {
public:
    GameObject* gameObject() const { return m_gameObject; }
    Transform* transform() const;

    template <typename T>
    T* GetComponent() const;

    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void RemapReferences(const ReferenceRemap&) {}

    // Components live in pooled memory (see ComponentPool); the sized delete returns a block to
    // the class it came from.
    static void* operator new(size_t size) { return ComponentPool::Allocate(size); }
    static void operator delete(void* block, size_t size) noexcept {
        ComponentPool::Release(block, size);
    }

protected:
    Component() = default;
    // A copy belongs to no object until Instantiate attaches it.
    Component(const Component& other) : Object(other) {}

private:
    friend class GameObject;
    GameObject* m_gameObject = nullptr;
};

// Gives a component type its Clone() from its copy constructor:
//   class Spin : public Cloneable<Spin, Behaviour> { ... };
template <typename Derived, typename Base>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace engine
