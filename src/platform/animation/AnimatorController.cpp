/*
 * Holds the controller data, whether built in code through chained calls or read from an asset,
 * and answers the questions an animator asks of it. Transitions and the default state refer to
 * states by name, and the names are resolved to indices when asked for, so states and transitions
 * can be added in any order. Checking is separate from building: it lists what is wrong and
 * changes nothing.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/assets/FieldCodecs.h"

#include <algorithm>
#include <set>

namespace engine {

Vector3 AnimationTrack::Sample(float seconds) const {
    if (seconds <= Keys.front().Time) return Keys.front().Value;
    if (seconds >= Keys.back().Time) return Keys.back().Value;
    // Finds the first key later than `seconds`. The two returns above rule out both ends of the
    // list, so a key before it and the key itself exist.
    const auto after =
        std::upper_bound(Keys.begin(), Keys.end(), seconds, [](float t, const TransformKey& k) { return t < k.Time; });
    const TransformKey& a = *(after - 1);
    const TransformKey& b = *after;
    const float span = b.Time - a.Time;
    // Halfway between a key of 1 at time 0 and a key of 1.05 at time 1, the fraction is 0.5 and
    // the result 1.025. The test on span keeps the division from meeting zero.
    return span > 0 ? a.Value + (b.Value - a.Value) * ((seconds - a.Time) / span) : b.Value;
}

void StateBehaviourSlot::Describe(Fields& f) {
    f("type", Type);
    if (f.GetMode() == Fields::Mode::Read) {
        // The type has to be known first, since the behaviour created here is what describes the
        // remaining fields. Each read makes a new behaviour; an unknown type leaves the slot null,
        // and the animator skips such slots.
        Behaviour = StateBehaviourRegistry::Create(Type);
        if (!Behaviour) {
            f.Error("type", "no state behaviour type named '" + Type + "'");
            return;
        }
    }
    if (Behaviour) Behaviour->Describe(f);
}

AnimatorState& AnimatorState::Key(std::string_view path, AnimatedProperty property, float time, Vector3 value) {
    auto track = std::find_if(Tracks.begin(), Tracks.end(),
                              [&](const AnimationTrack& t) { return t.Path == path && t.Property == property; });
    if (track == Tracks.end()) {
        Tracks.push_back({std::string(path), property, {}});
        // Adding a track may reallocate the vector and invalidate the iterator, so it is taken
        // afresh from the end.
        track = Tracks.end() - 1;
    }
    track->Keys.push_back({time, value});
    return *this;
}

AnimatorState& AnimatorState::AddBehaviour(std::shared_ptr<StateBehaviour> behaviour) {
    // The type name is copied out before the pointer is moved into the slot. A null behaviour is
    // accepted and gives a slot with an empty type.
    std::string type(behaviour ? behaviour->TypeName() : std::string_view());
    Behaviours.push_back({std::move(type), std::move(behaviour)});
    return *this;
}

AnimatorState& AnimatorController::AddState(std::string name, float duration, bool loop) {
    AnimatorState state;
    state.Name = std::move(name);
    state.Duration = duration;
    state.Loop = loop;
    States.push_back(std::move(state));
    return States.back();
}

AnimatorController& AnimatorController::AddTransition(std::string from, std::string to, std::string trigger) {
    Transitions.push_back({std::move(from), std::move(to), std::move(trigger)});
    return *this;
}

AnimatorController& AnimatorController::AddExitTransition(std::string from, std::string to) {
    // The empty trigger is what marks an exit transition; the animator's trigger search skips it.
    return AddTransition(std::move(from), std::move(to), "");
}

// With doubled names the first state wins, so a later one of that name cannot be reached by name.
int AnimatorController::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < States.size(); ++i)
        if (States[i].Name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::DefaultIndex() const {
    if (DefaultState.empty()) return States.empty() ? -1 : 0;
    // A default that names no state gives -1 rather than falling back to the first state, and the
    // animator then enters no state at all.
    return IndexOf(DefaultState);
}

// Gathers every problem instead of stopping at the first, each with an indexed field path, so one
// load reports them all.
std::vector<AnimatorController::Problem> AnimatorController::Problems() const {
    std::vector<Problem> problems;
    auto noState = [](std::string_view name) { return "no state named '" + std::string(name) + "'"; };
    std::set<std::string, std::less<>> names;
    for (std::size_t i = 0; i < States.size(); ++i) {
        const AnimatorState& s = States[i];
        const std::string at = "States[" + std::to_string(i) + "]";
        if (s.Name.empty()) problems.push_back({at + ".Name", "a state needs a name"});
        // Two unnamed states are each reported as needing a name, but not also as doubles of one
        // another.
        if (!names.insert(s.Name).second && !s.Name.empty())
            problems.push_back({at + ".Name", "a second state named '" + s.Name + "'"});
        // Written as a negation so that NaN, which fails every comparison, is reported too.
        if (!(s.Duration > 0)) problems.push_back({at + ".Duration", "must be above 0"});
        for (std::size_t t = 0; t < s.Tracks.size(); ++t)
            if (s.Tracks[t].Keys.empty())
                problems.push_back({at + ".Tracks[" + std::to_string(t) + "].Keys", "a track needs at least one key"});
    }
    if (!DefaultState.empty() && IndexOf(DefaultState) < 0) problems.push_back({"DefaultState", noState(DefaultState)});
    for (std::size_t i = 0; i < Transitions.size(); ++i) {
        const AnimatorTransition& t = Transitions[i];
        const std::string at = "Transitions[" + std::to_string(i) + "]";
        if (t.From != k_AnyState && IndexOf(t.From) < 0) problems.push_back({at + ".From", noState(t.From)});
        if (IndexOf(t.To) < 0) problems.push_back({at + ".To", noState(t.To)});
        if (t.From == k_AnyState && t.Trigger.empty())
            problems.push_back({at + ".Trigger", "a transition from any state needs a trigger"});
    }
    return problems;
}

void AnimatorController::Describe(Fields& f) {
    f("DefaultState", DefaultState)("States", States)("Transitions", Transitions);
    // The check waits until all three fields are read, because transitions and the default state
    // are looked up among the states.
    if (f.GetMode() == Fields::Mode::Read)
        for (const Problem& p : Problems()) f.Error(p.Field, p.Message);
}

void TransformKey::Describe(Fields& f) { f("Time", Time)("Value", Value); }

void AnimationTrack::Describe(Fields& f) { f("Path", Path)("Property", Property)("Keys", Keys); }

void AnimatorState::Describe(Fields& f) {
    f("Name", Name)("Duration", Duration)("Loop", Loop)("Tracks", Tracks)("Behaviours", Behaviours);
}

void AnimatorTransition::Describe(Fields& f) { f("From", From)("To", To)("Trigger", Trigger); }

}  // namespace engine
