#pragma once
// AnimatorController: the states an Animator moves through and how it moves between them, as data.
//
// - A state plays a clip of transform keys for Duration seconds: tracks of local position, local
//   Euler angles (degrees) or local scale of its object or an object below it, each keyed over
//   time and interpolated linearly. A looping state repeats its clip; one that does not loop holds
//   its last pose until a transition leaves it.
// - A transition with a Trigger is taken when that trigger is set while the animator is in its
//   From state (or in any state, with From "Any"); taking it consumes the trigger. A transition
//   with no Trigger is taken when From's first pass ends (its exit time). Transitions are instant
//   and are tried in list order.
// - Properties a state does not key go back to the pose the object had when the animator bound it.
//
// As an asset (the fields of an Animator component):
//
//     "DefaultState": "Idle",
//     "States": [
//       {"Name": "Idle", "Duration": 2, "Loop": true,
//        "Tracks": [{"Path": "Body", "Property": "Scale",
//                    "Keys": [{"Time": 0, "Value": [1, 1, 1]}, {"Time": 1, "Value": [1, 1.05, 1]},
//                             {"Time": 2, "Value": [1, 1, 1]}]}]},
//       {"Name": "Throw", "Duration": 0.8,
//        "Tracks": [{"Path": "Arm", "Property": "Rotation", "Keys": [...]}],
//        "Behaviours": [{"type": "AnimatorStateCallback", "m_TimeStart": 0.4}]}
//     ],
//     "Transitions": [{"From": "Idle", "To": "Throw", "Trigger": "Throw"},
//                     {"From": "Throw", "To": "Idle"},
//                     {"From": "Any", "To": "Success", "Trigger": "Success"}]
//
// Behaviours in a controller belong to it: a controller copied in code shares them, so build one
// controller per animator.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/StateBehaviour.h"
#include "platform/assets/Fields.h"
#include "platform/math/Math.h"

namespace engine {

/// Local position, local Euler angles in degrees, local scale.
enum class AnimatedProperty { Position, Rotation, Scale };

template <>
inline const std::vector<std::pair<AnimatedProperty, std::string_view>> EnumNames<AnimatedProperty>{
    {AnimatedProperty::Position, "Position"},
    {AnimatedProperty::Rotation, "Rotation"},
    {AnimatedProperty::Scale, "Scale"}};

struct TransformKey {
    float Time = 0;  // seconds into the state
    Vector3 Value{0, 0, 0};
    void Describe(Fields& f);
};

struct AnimationTrack {
    /// The animated object below the animator's: "" for its own, "Arm/Hand" for a grandchild.
    std::string Path;
    AnimatedProperty Property = AnimatedProperty::Position;
    /// In any order; sorted when the animator binds the controller.
    std::vector<TransformKey> Keys;

    /// The value at `seconds`, between the keys around it; the first or last key's value outside them.
    /// Needs sorted keys, at least one.
    Vector3 Sample(float seconds) const;
    void Describe(Fields& f);
};

/// A behaviour in a state's list, with the type name assets give it.
struct StateBehaviourSlot {
    std::string Type;
    std::shared_ptr<StateBehaviour> Behaviour;
    /// Reads "type" first and then the behaviour's own fields from the same object.
    void Describe(Fields& f);
};

struct AnimatorState {
    std::string Name;
    /// Seconds of one pass; above 0.
    float Duration = 1;
    bool Loop = false;
    std::vector<AnimationTrack> Tracks;
    std::vector<StateBehaviourSlot> Behaviours;

    /// Adds a key to the track of that object and property, making the track if needed.
    AnimatorState& Key(std::string_view path, AnimatedProperty property, float time, Vector3 value);
    AnimatorState& AddBehaviour(std::shared_ptr<StateBehaviour> behaviour);
    void Describe(Fields& f);
};

struct AnimatorTransition {
    std::string From;  // a state's name, or "Any"
    std::string To;
    std::string Trigger;  // "": at From's exit time
    void Describe(Fields& f);
};

struct AnimatorController {
    static constexpr std::string_view k_AnyState = "Any";

    /// "": the first state.
    std::string DefaultState;
    std::vector<AnimatorState> States;
    std::vector<AnimatorTransition> Transitions;

    /// Adds a state and returns it for keys (the reference lasts until the next AddState).
    AnimatorState& AddState(std::string name, float duration, bool loop = false);
    AnimatorController& AddTransition(std::string from, std::string to, std::string trigger);
    AnimatorController& AddExitTransition(std::string from, std::string to);

    /// Index of the state with that name, or -1.
    int IndexOf(std::string_view name) const;
    /// Index of the state the animator starts in, or -1 when there is none.
    int DefaultIndex() const;

    struct Problem {
        std::string Field;  // path of the faulty field, such as "Transitions[1].To"
        std::string Message;
    };
    /// What makes the controller unusable in part: unnamed or doubled states, durations not above 0,
    /// tracks without keys, names of states that do not exist.
    std::vector<Problem> Problems() const;

    /// Reports each of Problems() as an error of the asset when read.
    void Describe(Fields& f);
};

}  // namespace engine
