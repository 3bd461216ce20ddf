#pragma once

#include "engine/assets/Serialization.h"
#include "engine/core/Behaviour.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A small state machine for a widget's looks (a button's pressed state, a panel opening): named
// states, boolean parameters, and transitions from a state (or from any state) to another when
// a parameter has a value. It enters its first state at Awake; each Update adds the frame's
// time to the state's and takes at most one transition, the first listed whose condition
// holds, so a run of frames is the same on every machine. Play enters a state at once.
// Template fields: "states" (names), "parameters" (names, all false at the start) and
// "transitions" ([{"from", "to", "parameter", "value"}], "from" left empty for any state).
class Animator : public Cloneable<Animator, Behaviour> {
public:
    struct Transition {
        std::string from;  // empty: from any state
        std::string to;
        std::string parameter;
        bool value = true;

        static constexpr const char* kRecordName = "AnimatorTransition";
        static void Describe(RecordFields<Transition>& fields);
    };

    // An unknown parameter is warned about and ignored (GetBool reads it as false).
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // Enters the state from its start, even when it is the current one; an unknown name is
    // warned about and changes nothing.
    void Play(std::string_view stateName);

    // The current state's name, empty for an animator without states.
    std::string currentStateName() const;
    // Seconds in the current state.
    double currentStateTime() const { return m_stateTime; }
    bool IsInState(std::string_view stateName) const { return currentStateName() == stateName; }

protected:
    void Awake() override;
    void Update() override;

private:
    friend void RegisterUiComponentTypes();

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    void Enter(int state);

    std::vector<std::string> m_states;
    std::vector<std::string> m_parameters;
    std::vector<Transition> m_transitions;
    std::vector<bool> m_values;
    int m_current = -1;
    double m_stateTime = 0.0;
};

}  // namespace engine
