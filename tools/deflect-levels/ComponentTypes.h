#pragma once
// Every component and transform type that templates can name, with the fields each exposes.
#include <nlohmann/json.hpp>

namespace components {

/// [{"type", "kind": "component" | "transform", "fields": [{"name", "type", "range"?, "fields"?}]}],
/// in alphabetical order of type within each kind.
nlohmann::json Listing();

}  // namespace components
