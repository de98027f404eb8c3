/*
 * Bursts an obstacle on its first ball hit and opens the way for later balls.
 */
#include "gameplay/BallBurstCrate.h"

#include "config/GameConfig.h"
#include "platform/assets/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"

namespace Project::Core {

DEFLECT_REGISTER_COMPONENT(BallBurstCrate);

void BallBurstCrate::OnCollisionEnter(const engine::Collision& i_Collision) {
    if (m_IsBurst || !i_Collision.OtherObject ||
        i_Collision.OtherObject->Layer() != static_cast<int>(eLayers::Ball))
        return;
    // Latched for good, so further contacts, such as a second ball in the same physics step,
    // cannot burst it again.
    m_IsBurst = true;
    for (engine::Collider* collider : GetGameObject().GetComponents<engine::Collider>()) collider->SetEnabled(false);
    Explode(i_Collision.ContactCount() > 0 ? i_Collision.GetContact(0).Point : GetTransform().Position());
}

}  // namespace Project::Core
