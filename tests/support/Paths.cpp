/*
 * Returns the fixtures folder from a macro set at build time.
 */
#include "support/Paths.h"

namespace test {

std::filesystem::path FixturesRoot() { return DEFLECT_TEST_FIXTURES; }

}  // namespace test
