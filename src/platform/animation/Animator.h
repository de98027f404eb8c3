#pragma once
// Animator: moves its object (and objects below it) through the states of an AnimatorController.
//
// One update (Step, which Update calls with the frame's game time):
//   1. Binding, the first time after the controller was set: each track finds its object and the
//      object's current values become the rest pose.
//   2. Before any state: the default state is entered (time 0). Otherwise, the first transition
//      whose trigger is set, from this state or from "Any", is taken and enters its state at time 0;
//      if none is, time advances and, once the state's first pass is over, its exit-time transition
//      (if it has one) is taken.
//   3. The pose of the state at its time is applied.
//   4. The state's behaviours get OnStateUpdate with the normalised time.
// Entering a state calls its behaviours' OnStateEnter at once, so they always hear of a visit before
// its first update. A trigger stays set until a transition consumes it or ResetTrigger clears it.
// Animators update after the other components' Update (execution order 1000), so a trigger set in
// an Update acts in the same frame.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/scene/Component.h"

namespace engine {

class Animator : public Component {
    DEFLECT_COMPONENT(Animator)
    static constexpr int k_ExecutionOrder = 1000;

    /// Puts the current pose back to rest, takes the new controller and starts it from its default state.
    void SetController(AnimatorController controller);
    const AnimatorController& Controller() const { return m_Controller; }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const { return m_Triggers.contains(name); }

    /// Back to the rest pose and the start: no state (the default state is entered on the next
    /// update, which also binds again), no trigger set.
    void Rebind();

    /// Advances by `seconds` of game time.
    void Step(float seconds);

    /// "" before the first update (and after Rebind).
    std::string_view CurrentStateName() const;
    bool IsInState(std::string_view name) const { return m_State >= 0 && CurrentStateName() == name; }
    /// Time in the current state over its duration; see StateBehaviour::OnStateUpdate.
    float NormalizedTime() const;

    void Update() override;
    void Describe(Fields& f) override;

private:
    struct Binding {
        Ref<Transform> Target;
        AnimatedProperty Property;
        Vector3 Rest;
    };
    void bind();
    /// Puts every bound property back to rest and forgets the bindings.
    void unbind();
    /// The object at `path` below this one, or nullptr.
    Transform* findTarget(std::string_view path) const;
    void enter(int state);
    /// The state's behaviours, copied: one may change the controller while it is being told.
    std::vector<std::shared_ptr<StateBehaviour>> behavioursOf(int state) const;
    /// The index of the state a set trigger leads to from the current one (consuming it), or -1.
    int takeTriggeredTransition();
    int exitTransitionTarget() const;
    void applyPose();

    AnimatorController m_Controller;
    std::vector<Binding> m_Bindings;
    std::vector<std::vector<int>> m_TrackBindings;  // [state][track]: index into m_Bindings, -1 unbound
    std::set<std::string, std::less<>> m_Triggers;
    int m_State = -1;
    float m_Time = 0;  // seconds in the current state
    bool m_Bound = false;
};

}  // namespace engine
