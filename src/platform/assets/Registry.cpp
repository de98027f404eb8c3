/*
 * Makes Transform creatable by name once static initialisation has run.
 */
#include "platform/assets/Registry.h"

namespace engine {

DEFLECT_REGISTER_TRANSFORM(Transform);

}  // namespace engine
