/*
 * Poses live transforms from controller data. Binding resolves the tracks to a list of object and
 * property pairs, each holding its rest value, and a per-state table of indices into that list.
 * Each step then settles which state is current and at what time, and builds the pose from the
 * rest values overlaid with that state's samples. The index table runs parallel to the
 * controller's states and tracks, so once the controller changes, the bindings have to be dropped
 * and made again before another pose is applied.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(Animator);

namespace {

Vector3 read(const Transform& t, AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::Position: return t.LocalPosition();
        case AnimatedProperty::Rotation: return t.LocalEulerAngles();
        case AnimatedProperty::Scale: return t.LocalScale();
    }
    return {};
}

void write(Transform& t, AnimatedProperty property, const Vector3& value) {
    switch (property) {
        case AnimatedProperty::Position: t.SetLocalPosition(value); break;
        case AnimatedProperty::Rotation: t.SetLocalEulerAngles(value); break;
        case AnimatedProperty::Scale: t.SetLocalScale(value); break;
    }
}

}  // namespace

// A read replaces the states that m_State and m_TrackBindings index, so both are dropped.
// Unbinding after the read still restores the old pose, because it works from m_Bindings alone.
// Set triggers survive a read, unlike in SetController.
void Animator::Describe(Fields& f) {
    m_Controller.Describe(f);
    if (f.GetMode() == Fields::Mode::Read) {
        unbind();
        m_State = -1;
    }
}

void Animator::SetController(AnimatorController controller) {
    unbind();
    m_Controller = std::move(controller);
    m_State = -1;
    m_Time = 0;
    m_Triggers.clear();
    // Problems are logged but do not stop the controller from being used: a transition to an
    // unknown state is passed over and a track without keys is bound as -1.
    for (const AnimatorController::Problem& p : m_Controller.Problems())
        Log::Error("Animator '" + Name() + "': " + p.Field + ": " + p.Message);
}

void Animator::SetTrigger(std::string_view name) { m_Triggers.emplace(name); }

void Animator::ResetTrigger(std::string_view name) {
    if (const auto it = m_Triggers.find(name); it != m_Triggers.end()) m_Triggers.erase(it);
}

void Animator::Rebind() {
    unbind();
    m_Triggers.clear();
    m_State = -1;
    m_Time = 0;
}

// The view points into the controller's own state name, so it must not be kept across a change of
// controller.
std::string_view Animator::CurrentStateName() const {
    return m_State >= 0 ? std::string_view(m_Controller.States[static_cast<std::size_t>(m_State)].Name) : "";
}

float Animator::NormalizedTime() const {
    if (m_State < 0) return 0;
    const float duration = m_Controller.States[static_cast<std::size_t>(m_State)].Duration;
    // A duration not above 0 counts as a finished pass, which lets an exit transition leave at
    // once. Otherwise 1.2 seconds into a 0.8 second state gives 1.5.
    return duration > 0 ? m_Time / duration : 1.0f;
}

void Animator::Update() { Step(Time::DeltaTime()); }

Transform* Animator::findTarget(std::string_view path) const {
    Transform* t = &GetTransform();
    // Takes one path segment per turn: "Arm/Hand" finds "Arm", leaves "Hand", finds that below it
    // and ends with an empty path. A segment that is not found makes t null, which ends the walk.
    // An empty path or "." yields the animator's own transform.
    while (t && !path.empty() && path != ".") {
        const std::size_t slash = path.find('/');
        t = t->Find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return t;
}

void Animator::bind() {
    m_TrackBindings.assign(m_Controller.States.size(), {});
    for (std::size_t s = 0; s < m_Controller.States.size(); ++s) {
        AnimatorState& state = m_Controller.States[s];
        for (AnimationTrack& track : state.Tracks) {
            // Sample searches the keys by time and needs them in ascending order.
            std::sort(track.Keys.begin(), track.Keys.end(),
                      [](const TransformKey& a, const TransformKey& b) { return a.Time < b.Time; });
            Transform* target = findTarget(track.Path);
            if (!target)
                Log::Error("Animator '" + Name() + "': state '" + state.Name + "': no object '" + track.Path +
                           "' below it");
            int index = -1;
            // Tracks that drive the same property of the same object share one binding, across
            // states too. If two states both rotate "Arm", the second finds the first one's index,
            // so the rest value is read only once.
            for (std::size_t b = 0; target && index < 0 && b < m_Bindings.size(); ++b)
                if (m_Bindings[b].Target == target && m_Bindings[b].Property == track.Property)
                    index = static_cast<int>(b);
            if (target && index < 0) {
                index = static_cast<int>(m_Bindings.size());
                m_Bindings.push_back({target, track.Property, read(*target, track.Property)});
            }
            // An entry is added even for an unusable track, so that position i here matches
            // Tracks[i] of the state. A track without keys gets -1 because Sample reads its first
            // key unconditionally.
            m_TrackBindings[s].push_back(track.Keys.empty() ? -1 : index);
        }
    }
    m_Bound = true;
}

void Animator::unbind() {
    for (const Binding& b : m_Bindings)
        if (Transform* t = b.Target.Get()) write(*t, b.Property, b.Rest);
    m_Bindings.clear();
    m_TrackBindings.clear();
    m_Bound = false;
}

std::vector<std::shared_ptr<StateBehaviour>> Animator::behavioursOf(int state) const {
    std::vector<std::shared_ptr<StateBehaviour>> out;
    for (const StateBehaviourSlot& slot : m_Controller.States[static_cast<std::size_t>(state)].Behaviours)
        if (slot.Behaviour) out.push_back(slot.Behaviour);
    return out;
}

// State and time are set before the callbacks, so a behaviour that queries the animator sees the
// new state. A callback may also rebind the animator, so m_State can be -1 again on return.
void Animator::enter(int state) {
    m_State = state;
    m_Time = 0;
    for (const auto& behaviour : behavioursOf(state)) behaviour->OnStateEnter(*this);
}

int Animator::takeTriggeredTransition() {
    for (const AnimatorTransition& t : m_Controller.Transitions) {
        if (t.Trigger.empty() || !m_Triggers.contains(t.Trigger)) continue;
        if (t.From != AnimatorController::k_AnyState && t.From != CurrentStateName()) continue;
        const int target = m_Controller.IndexOf(t.To);
        // An unknown target is passed over before the trigger is consumed, so the trigger stays
        // set and a later transition in the list can still use it.
        if (target < 0) continue;
        ResetTrigger(t.Trigger);
        return target;
    }
    return -1;
}

// Only the first transition without a trigger from this state counts; if its target is unknown the
// result is -1 and later ones are not tried.
int Animator::exitTransitionTarget() const {
    for (const AnimatorTransition& t : m_Controller.Transitions)
        if (t.Trigger.empty() && t.From == CurrentStateName()) return m_Controller.IndexOf(t.To);
    return -1;
}

void Animator::Step(float seconds) {
    if (!m_Bound) bind();
    if (m_State < 0) {
        const int first = m_Controller.DefaultIndex();
        if (first < 0) return;
        enter(first);
    } else if (const int triggered = takeTriggeredTransition(); triggered >= 0) {
        enter(triggered);
    } else {
        // Time advances only on steps that take no trigger and do not start the animator, so a
        // newly entered state is posed at time 0. Overshoot is not carried over: with a duration
        // of 0.8, going from 0.75 to 0.85 enters the next state at 0, not 0.05.
        m_Time += seconds;
        const int exit = exitTransitionTarget();
        if (exit >= 0 && NormalizedTime() >= 1.0f) enter(exit);
    }
    if (m_State < 0) return;  // a behaviour rebound the animator
    applyPose();
    const float normalised = NormalizedTime();
    for (const auto& behaviour : behavioursOf(m_State)) behaviour->OnStateUpdate(*this, normalised);
}

void Animator::applyPose() {
    const AnimatorState& state = m_Controller.States[static_cast<std::size_t>(m_State)];
    // m_Time itself is never wrapped, which keeps the normalised time growing. At 3.5 seconds a 2
    // second loop samples 1.5, while a 0.8 second state that does not loop stays at 0.8.
    const float clipTime =
        state.Loop && state.Duration > 0 ? std::fmod(m_Time, state.Duration) : std::min(m_Time, state.Duration);
    std::vector<Vector3> values;
    values.reserve(m_Bindings.size());
    // Starting from rest returns whatever another state animated and this one does not key. Should
    // two tracks share a binding, the later one wins.
    for (const Binding& b : m_Bindings) values.push_back(b.Rest);
    const std::vector<int>& tracks = m_TrackBindings[static_cast<std::size_t>(m_State)];
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i] >= 0) values[static_cast<std::size_t>(tracks[i])] = state.Tracks[i].Sample(clipTime);
    for (std::size_t b = 0; b < m_Bindings.size(); ++b)
        if (Transform* t = m_Bindings[b].Target.Get()) write(*t, m_Bindings[b].Property, values[b]);
}

}  // namespace engine
