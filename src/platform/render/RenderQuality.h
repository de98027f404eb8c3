#pragma once
// QualityLevel: how much fragment work a frame may cost. Lower levels trade antialiasing, soft
// shadow edges and the resolution the 3D scene is drawn at against frame time (each backend says
// what a level means to it); High is the full look.
#include <optional>
#include <string_view>

namespace engine {

enum class QualityLevel : int { Low = 0, Medium = 1, High = 2 };

/// "low", "medium" or "high".
std::string_view QualityName(QualityLevel level);
/// The level of this name (as QualityName gives it); none for any other text.
std::optional<QualityLevel> QualityFromName(std::string_view name);
/// The level stored as this number (as QualityLevel's values); none for any other number.
std::optional<QualityLevel> QualityFromNumber(int number);

}  // namespace engine
