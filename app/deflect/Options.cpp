#include "Options.h"

#include <cstdlib>
#include <string_view>

#include "platform/text/Text.h"

namespace app {

namespace {
bool parseCount(std::string_view text, long& out) {
    int value = 0;
    if (!engine::Text::ParseInt(text, value) || value < 0) return false;
    out = value;
    return true;
}

bool parseSize(std::string_view text, int& w, int& h) {
    const auto x = text.find('x');
    return x != std::string_view::npos && engine::Text::ParseInt(text.substr(0, x), w) &&
           engine::Text::ParseInt(text.substr(x + 1), h) && w > 0 && h > 0;
}
}  // namespace

const char* UsageText() {
    return "Usage: deflect [options]\n"
           "  --headless             run without a window on a virtual clock (default without a display)\n"
           "  --frames N             quit after N frames\n"
           "  --autoplay N           play N levels by itself, headless, one line per level; exit 1 if one is not won\n"
           "  --screenshots DIR      write PNG frames into DIR (offscreen OpenGL when headless)\n"
           "  --screenshot-every N   frames between screenshots (default 60)\n"
           "  --size WxH             window or offscreen size in pixels (default 540x960)\n"
           "  --data-dir DIR         keep the player's data in DIR instead of the user data folder\n"
           "  --seed N               seed every random draw, to repeat a run\n"
           "  --demo                 show the engine demo scene instead of the game\n"
           "  --help                 show this text\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        if (arg == "--headless") {
            o.Headless = true;
        } else if (arg == "--demo") {
            o.Demo = true;
        } else if (arg == "--help" || arg == "-h") {
            o.Help = true;
        } else if (arg == "--frames" || arg == "--screenshot-every" || arg == "--autoplay") {
            long& target = arg == "--frames" ? o.Frames : arg == "--autoplay" ? o.Autoplay : o.ScreenshotEvery;
            const auto v = value();
            if (!v || !parseCount(*v, target)) {
                error = std::string(arg) + " needs a whole number";
                return std::nullopt;
            }
        } else if (arg == "--size") {
            const auto v = value();
            if (!v || !parseSize(*v, o.Width, o.Height)) {
                error = "--size needs WIDTHxHEIGHT, for example 540x960";
                return std::nullopt;
            }
        } else if (arg == "--screenshots" || arg == "--data-dir") {
            const auto v = value();
            if (!v || v->empty()) {
                error = std::string(arg) + " needs a folder";
                return std::nullopt;
            }
            (arg == "--screenshots" ? o.ScreenshotDir : o.DataDir) = std::filesystem::path(*v);
        } else if (arg == "--seed") {
            const auto v = value();
            long seed = 0;
            if (!v || !parseCount(*v, seed)) {
                error = "--seed needs a whole number";
                return std::nullopt;
            }
            o.Seed = static_cast<std::uint64_t>(seed);
        } else {
            error = "unknown option '" + std::string(arg) + "'";
            return std::nullopt;
        }
    }
    if (o.Autoplay > 0) o.Headless = true;  // the autoplayer's fingers are scripted touches
    return o;
}

bool NoDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return !set("DISPLAY") && !set("WAYLAND_DISPLAY");
}

}  // namespace app
