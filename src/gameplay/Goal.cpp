/*
 * Turns the ball's arrival into a level win: Awake looks up the confetti once, and the trigger
 * callback then uses it before it hands over to the sound and game managers.
 */
#include "gameplay/Goal.h"

#include "config/GameConfig.h"
#include "core/ExtensionMethods.h"
#include "gameplay/GameManager.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "services/sound/SoundManager.h"

namespace Project::Core {

DEFLECT_REGISTER_COMPONENT(Goal);

void Goal::Awake() { m_Confetti = TessalySDKSlim::FindDeepChild<engine::ParticleEffect>(GetTransform(), k_ConfettiName); }

void Goal::OnTriggerEnter(engine::Collider& other) {
    if (other.GetGameObject().Layer() != static_cast<int>(eLayers::Ball)) return;
    // An empty confetti or trigger reference skips only its own step; the sound and the level
    // completion still follow.
    if (m_Confetti) m_Confetti->Play();
    if (m_Trigger) m_Trigger->SetEnabled(false);
    TessalySDKSlim::SoundManager::Instance()->PlayUIClickSound();
    TessalySDKSlim::GameManager::Instance()->LevelCompleted();
}

void Goal::Describe(engine::Fields& f) { f("m_Trigger", m_Trigger); }

}  // namespace Project::Core
