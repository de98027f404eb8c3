/*
 * Registers the marker component and exposes its box size as the template field AreaSize.
 */
#include "gameplay/SummoningArea.h"

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"

DEFLECT_REGISTER_COMPONENT(Project::Util::SummoningArea);

namespace Project::Util {

void SummoningArea::Describe(engine::Fields& f) { f("AreaSize", AreaSize); }

}  // namespace Project::Util
