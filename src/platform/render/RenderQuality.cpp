/*
 * Converts quality levels to and from their names and numbers.
 */
#include "platform/render/RenderQuality.h"

namespace engine {

std::string_view QualityName(QualityLevel level) {
    switch (level) {
        case QualityLevel::Low: return "low";
        case QualityLevel::Medium: return "medium";
        // Leaves the switch for the return below, so a value outside the enum is named "high" too.
        case QualityLevel::High: break;
    }
    return "high";
}

std::optional<QualityLevel> QualityFromName(std::string_view name) {
    for (const QualityLevel level : {QualityLevel::Low, QualityLevel::Medium, QualityLevel::High})
        if (QualityName(level) == name) return level;
    return std::nullopt;
}

std::optional<QualityLevel> QualityFromNumber(int number) {
    // Works because the levels are consecutive; -1 and 3 give none.
    if (number < static_cast<int>(QualityLevel::Low) || number > static_cast<int>(QualityLevel::High)) return std::nullopt;
    return static_cast<QualityLevel>(number);
}

}  // namespace engine
