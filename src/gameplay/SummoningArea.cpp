#include "gameplay/SummoningArea.h"

#include "platform/assets/Registry.h"

DEFLECT_REGISTER_COMPONENT(Project::Util::SummoningArea);
