/*
 * Registers the relay component, whose forwarding methods sit in the header.
 */
#include "gameplay/CollisionCallback.h"

#include "platform/assets/Registry.h"

namespace Project::Util {

DEFLECT_REGISTER_COMPONENT(CollisionCallback);

}  // namespace Project::Util
