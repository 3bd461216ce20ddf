#include "engine/ui/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

template <typename Names>
int IndexOf(const Names& names, std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

void Animator::Transition::Describe(RecordFields<Transition>& fields) {
    fields.Field("from", &Transition::from)
        .Field("to", &Transition::to)
        .Field("parameter", &Transition::parameter)
        .Field("value", &Transition::value);
}

int Animator::FindState(std::string_view name) const {
    return IndexOf(m_states, name);
}

int Animator::FindParameter(std::string_view name) const {
    return IndexOf(m_parameters, name);
}

void Animator::Awake() {
    m_values.assign(m_parameters.size(), false);
    // A transition that names what does not exist could never be taken; say so once.
    for (const Transition& t : m_transitions) {
        if ((!t.from.empty() && FindState(t.from) < 0) || FindState(t.to) < 0 ||
            FindParameter(t.parameter) < 0)
            Log::Warning(
                "Animator on '{}': the transition {} -> {} on '{}' names an unknown "
                "state or parameter",
                gameObject()->name(), t.from.empty() ? "any" : t.from, t.to, t.parameter);
    }
    Enter(m_states.empty() ? -1 : 0);
}

void Animator::Update() {
    m_stateTime += Time::deltaTime();
    for (const Transition& t : m_transitions) {
        int to = FindState(t.to);
        int parameter = FindParameter(t.parameter);
        bool fromHere = t.from.empty() || FindState(t.from) == m_current;
        if (to < 0 || to == m_current || parameter < 0 || !fromHere)
            continue;
        if (m_values[static_cast<size_t>(parameter)] == t.value) {
            Enter(to);
            return;
        }
    }
}

void Animator::SetBool(std::string_view name, bool value) {
    int parameter = FindParameter(name);
    if (parameter < 0) {
        Log::Warning("Animator on '{}': no parameter '{}'", gameObject()->name(), name);
        return;
    }
    // Before Awake (a dormant object) the values are not laid out yet.
    if (m_values.size() != m_parameters.size())
        m_values.assign(m_parameters.size(), false);
    m_values[static_cast<size_t>(parameter)] = value;
}

bool Animator::GetBool(std::string_view name) const {
    int parameter = FindParameter(name);
    return parameter >= 0 && static_cast<size_t>(parameter) < m_values.size() &&
           m_values[static_cast<size_t>(parameter)];
}

void Animator::Play(std::string_view stateName) {
    int state = FindState(stateName);
    if (state < 0) {
        Log::Warning("Animator on '{}': no state '{}'", gameObject()->name(), stateName);
        return;
    }
    Enter(state);
}

std::string Animator::currentStateName() const {
    return m_current < 0 ? std::string() : m_states[static_cast<size_t>(m_current)];
}

void Animator::Enter(int state) {
    m_current = state;
    m_stateTime = 0.0;
}

}  // namespace engine
