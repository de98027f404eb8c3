#pragma once
// Where the test fixtures live. The path is compiled into one file only, so the rest of the test
// objects do not depend on where the checkout sits.
#include <filesystem>

namespace test {

/// tests/fixtures in the source tree.
std::filesystem::path FixturesRoot();

}  // namespace test
