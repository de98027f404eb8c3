#pragma once
// AnimatorStateCallback: on the throwing character's throw state. Once per visit of the state, when
// its normalised time reaches m_TimeStart (the moment the ball leaves the hand), it calls Shoot on
// the first BallShooter above the animated object.
#include "platform/animation/StateBehaviour.h"

namespace Project::Util {

class AnimatorStateCallback final : public engine::StateBehaviour {
    DEFLECT_STATE_BEHAVIOUR(AnimatorStateCallback)
public:
    /// Normalised time of the state at which the ball is fired.
    float m_TimeStart = 0;

    bool Executed() const { return m_Executed; }

    void OnStateEnter(engine::Animator&) override { m_Executed = false; }
    void OnStateUpdate(engine::Animator& animator, float normalisedTime) override;
    void Describe(engine::Fields& f) override;

private:
    bool m_Executed = false;
};

}  // namespace Project::Util
