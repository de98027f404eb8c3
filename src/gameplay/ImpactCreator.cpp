/*
 * Limits an effect object's life by scheduling its destruction as soon as it wakes, so no
 * per-frame timer is needed.
 */
#include "gameplay/ImpactCreator.h"

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"

namespace Project::Util {

DEFLECT_REGISTER_COMPONENT(ImpactCreator);

void ImpactCreator::Awake() { GetGameObject().GetScene().Destroy(GetGameObject(), k_Lifetime); }

void ImpactCreator::Describe(engine::Fields& f) {
    f("m_MaxRadius", m_MaxRadius)("m_ImpactSpeed", m_ImpactSpeed)("m_SphereCollider", m_SphereCollider);
}

}  // namespace Project::Util
