/*
 * Fires a ball from an animation: the state's progress is compared with a threshold, and reaching
 * it makes a launcher shoot.
 */
#include "gameplay/AnimatorStateCallback.h"

#include "gameplay/BallShooter.h"
#include "platform/animation/Animator.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/scene/Scene.h"

namespace Project::Util {

DEFLECT_REGISTER_STATE_BEHAVIOUR(AnimatorStateCallback);

void AnimatorStateCallback::Describe(engine::Fields& f) { f("m_TimeStart", m_TimeStart); }

void AnimatorStateCallback::OnStateUpdate(engine::Animator& animator, float normalisedTime) {
    if (normalisedTime < m_TimeStart || m_Executed) return;
    // Latched before the lookup, so a visit without a launcher above is spent too.
    m_Executed = true;
    if (auto* shooter = animator.GetGameObject().GetComponentInParent<Core::BallShooter>()) shooter->Shoot();
}

}  // namespace Project::Util
