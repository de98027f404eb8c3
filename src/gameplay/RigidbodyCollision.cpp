/*
 * Filters new contacts down to those with layer Default, looks up the impact effect in the game
 * configuration and instantiates it in the body's own scene. A contact that fails a check, or an
 * effect without a prefab, spawns nothing.
 */
#include "gameplay/RigidbodyCollision.h"

#include "config/GameConfig.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Template.h"
#include "platform/assets/TemplateData.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Scene.h"

namespace Project::Util {

DEFLECT_REGISTER_COMPONENT(RigidbodyCollision);

void RigidbodyCollision::OnCollisionEnter(const engine::Collision& i_Collision) {
    if (!i_Collision.OtherObject || i_Collision.OtherObject->Layer() != static_cast<int>(Core::eLayers::Default))
        return;
    // GetContact(0) below needs at least one contact point.
    if (i_Collision.ContactCount() == 0) return;
    const Core::VisualFXData& fx = Core::GameConfig::Instance()->Levels.GetVFXData(k_ImpactEffect);
    if (!fx.VFXPrefab) return;
    const engine::Template& effect = *fx.VFXPrefab.Target;
    // The effect keeps the rotation authored on its template root, or the identity rotation if
    // none is set; the contact's direction plays no part.
    const engine::Quaternion rotation = effect.Root.Settings.Rotation.value_or(engine::Quaternion(1, 0, 0, 0));
    engine::Instantiate(GetGameObject().GetScene(), effect, i_Collision.GetContact(0).Point, rotation);
}

}  // namespace Project::Util
