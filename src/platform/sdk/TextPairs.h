#pragma once
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// Text pairs in the order they were added (user properties, attribution event values).
using TextPairs = std::vector<std::pair<std::string, std::string>>;

}  // namespace engine
