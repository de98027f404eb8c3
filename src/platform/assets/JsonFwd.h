#pragma once
// The JSON value type by name only, for headers that pass values by reference or pointer; code that
// reads or builds values includes JsonText.h.
#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::json;

}  // namespace engine
