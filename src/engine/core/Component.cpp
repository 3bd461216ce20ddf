#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform* Component::transform() const {
    return m_gameObject ? m_gameObject->transform() : nullptr;
}

}  // namespace engine
