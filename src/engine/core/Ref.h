#pragma once

#include <cstdint>
#include <type_traits>

namespace engine {

class Object;

// Shared by an object and every Ref to it. The object clears `object` when it is destroyed, so
// a Ref held anywhere reads null from then on instead of dangling. Refs live on the main thread
// only (like the objects they name), so the count needs no atomics.
struct ObjectAnchor {
    Object* object;
    uint32_t refs;
};

namespace detail {
inline void Retain(ObjectAnchor* a) {
    if (a)
        ++a->refs;
}
inline void Release(ObjectAnchor* a) {
    if (a && --a->refs == 0)
        delete a;
}
ObjectAnchor* AnchorOf(const Object* object);
}  // namespace detail

// A non-owning reference to an engine object that reads as null once the object is destroyed
// (the engine's "a destroyed object equals null" rule).
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_anchor(object ? detail::AnchorOf(object) : nullptr) {
        detail::Retain(m_anchor);
    }
    Ref(const Ref& other) : m_anchor(other.m_anchor) { detail::Retain(m_anchor); }
    Ref(Ref&& other) noexcept : m_anchor(other.m_anchor) { other.m_anchor = nullptr; }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {
        if (!m_anchor && other.IsDestroyed()) {
            m_anchor = other.m_anchor;  // keep "destroyed" distinct from "never set"
            detail::Retain(m_anchor);
        }
    }
    ~Ref() { detail::Release(m_anchor); }

    Ref& operator=(const Ref& other) {
        detail::Retain(other.m_anchor);
        detail::Release(m_anchor);
        m_anchor = other.m_anchor;
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            detail::Release(m_anchor);
            m_anchor = other.m_anchor;
            other.m_anchor = nullptr;
        }
        return *this;
    }

    T* get() const {
        if (!m_anchor || !m_anchor->object)
            return nullptr;
        return static_cast<T*>(m_anchor->object);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Set once to an object that has since been destroyed (as opposed to never set).
    bool IsDestroyed() const { return m_anchor && !m_anchor->object; }

    // Two refs are equal when they name the same object, or when both read null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    template <typename U>
    friend class Ref;
    ObjectAnchor* m_anchor = nullptr;
};

}  // namespace engine
