/*
 * Advances a particle effect by the fixed step while a flag is on; Play raises the flag even
 * without an effect, so stepping begins once one is assigned.
 */
#include "gameplay/FixedTimeParticleSystem.h"

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/time/Time.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(FixedTimeParticleSystem);

void FixedTimeParticleSystem::Play() {
    if (ps) ps->Restart(/*withChildren*/ true);
    playing = true;
}

void FixedTimeParticleSystem::FixedUpdate() {
    if (playing && ps) ps->Step(engine::Time::FixedDeltaTime(), /*withChildren*/ true);
}

void FixedTimeParticleSystem::Describe(engine::Fields& f) { f("ps", ps)("playing", playing); }

}  // namespace TessalySDKSlim
