#pragma once
// Command-line options of the deflect executable.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/render/RenderQuality.h"

namespace app {

/// The largest window or offscreen side in pixels: a frame of 4096x4096 is 64 MB of pixels, and more
/// only costs memory and minutes without showing anything a phone could.
constexpr int k_MaxSide = 4096;

struct Options {
    bool Headless = false;
    bool Demo = false;
    bool Help = false;
    /// Frames to run before quitting; 0 (not given) runs until the window closes (headless: a default length).
    long Frames = 0;
    /// Levels the game plays by itself, headless, before quitting; 0 (not given) leaves the play to the player.
    long Autoplay = 0;
    /// Write a PNG every this many frames (and on notable events) into ScreenshotDir.
    long ScreenshotEvery = 60;
    std::optional<std::filesystem::path> ScreenshotDir;
    std::optional<std::filesystem::path> DataDir;
    std::optional<std::uint64_t> Seed;
    int Width = 540;
    int Height = 960;
    /// Draw at this level throughout; none: in a window as the device affords, headless at high.
    std::optional<engine::QualityLevel> Quality;
};

/// Parses argv; on an option it cannot honour (unknown, a value missing, out of range or not wholly a
/// number, a combination that does nothing) returns nullopt and writes why into `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();
/// True when neither DISPLAY nor WAYLAND_DISPLAY names a display.
bool NoDisplay();

}  // namespace app
