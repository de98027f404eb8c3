#pragma once
// Pictures of levels: each at its start pose and at its solution, drawn offscreen at 540 x 960,
// and one contact sheet of them all (ImageMagick's montage).
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "LevelRun.h"

namespace shots {

struct Options {
    std::filesystem::path Assets;
    std::filesystem::path Out;
    int Jobs = 1;
};

/// `solved`: the solve results of the same levels, whose drags make the second picture.
/// {"ok", "levels": [{"level", "ok", "start", "solved", "problems"}], "sheet", "problems"}.
nlohmann::json TakeAll(const std::vector<levels::Level>& all, const std::vector<nlohmann::json>& solved,
                       const Options& options);

}  // namespace shots
