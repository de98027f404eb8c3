#pragma once
// StateBehaviour: code attached to a state of an animator's controller, told when the state is
// entered and on every update of it with the state's normalised time.
//
// A behaviour type declares its name and registers itself so that controllers described by assets
// can name it, with its fields, in a state's "Behaviours" list:
//
//     class FireBall : public engine::StateBehaviour {
//         DEFLECT_STATE_BEHAVIOUR(FireBall)
//         float m_TimeStart = 0.4f;
//         void Describe(engine::Fields& f) override { f("m_TimeStart", m_TimeStart); }
//         void OnStateUpdate(engine::Animator& animator, float normalisedTime) override;
//     };
//     DEFLECT_REGISTER_STATE_BEHAVIOUR(FireBall);    // in its .cpp
//
//     "Behaviours": [{"type": "FireBall", "m_TimeStart": 0.4}]
#include <memory>
#include <string_view>

#include "platform/assets/Registry.h"

namespace engine {

class Animator;
class Fields;

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual std::string_view TypeName() const = 0;
    /// Fields exposed to assets.
    virtual void Describe(Fields&) {}
    /// The state was entered (its time is 0); runs before the first OnStateUpdate of this visit.
    virtual void OnStateEnter(Animator&) {}
    /// Once per animator update while in the state, after the pose is applied. `normalisedTime` is
    /// the time in the state over its duration: 0 on entry, 1 at the end of the first pass, and it
    /// goes on growing (past 1 for a state that holds its last pose, 1.5 halfway through a loop's
    /// second pass).
    virtual void OnStateUpdate(Animator&, float /*normalisedTime*/) {}
};

/// Declares a behaviour type's name (the text assets use).
#define DEFLECT_STATE_BEHAVIOUR(Type)                     \
public:                                                   \
    static constexpr std::string_view k_TypeName = #Type; \
    std::string_view TypeName() const override { return k_TypeName; }

using StateBehaviourFactory = std::shared_ptr<StateBehaviour> (*)();

class StateBehaviourRegistry : public TypeRegistry<StateBehaviourFactory> {
public:
    /// A new behaviour of the named type, or nullptr when the name is unknown.
    static std::shared_ptr<StateBehaviour> Create(std::string_view typeName) {
        const StateBehaviourFactory factory = Find(typeName);
        return factory ? factory() : nullptr;
    }
};

}  // namespace engine

/// Registers a behaviour type under its k_TypeName; place it in the type's .cpp, followed by ';'.
#define DEFLECT_REGISTER_STATE_BEHAVIOUR(Type)                                                           \
    [[maybe_unused]] static const bool DEFLECT_ASSETS_CONCAT(s_StateBehaviourRegistered_, __COUNTER__) = \
        ::engine::StateBehaviourRegistry::Register(                                                      \
            Type::k_TypeName, []() -> std::shared_ptr<::engine::StateBehaviour> { return std::make_shared<Type>(); })
