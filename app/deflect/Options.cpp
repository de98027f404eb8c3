/*
 * Turns the command line into an Options value, or into a message saying why it cannot.
 * ParseOptions walks the arguments once from left to right, with value() taking an option's
 * argument and fail() wording the complaint. Rules that involve two options are checked after the
 * walk, so their order on the line does not matter. When an option is repeated, the last one wins.
 */
#include "Options.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace app {

namespace {

// Counts are stored as long but capped at int, so the host can narrow the autoplay level count to
// int without loss.
constexpr int k_MaxCount = std::numeric_limits<int>::max();

/// The whole of `text` as a number in [min, max]: no sign the type cannot hold, no spaces, no rest.
template <class T>
bool parseWhole(std::string_view text, T min, T max, T& out) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "60x" yields 60 with the end
    // short of the text and is refused. Overflow is reported through ec. The output is written
    // only on success.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

// Splits at the first x, so "540x960x2" fails on "960x2". The width may already be written when
// the height fails; ParseOptions then returns no options at all.
bool parseSize(std::string_view text, int& w, int& h) {
    const auto x = text.find('x');
    return x != std::string_view::npos && parseWhole(text.substr(0, x), 1, k_MaxSide, w) &&
           parseWhole(text.substr(x + 1), 1, k_MaxSide, h);
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

const char* UsageText() {
    return "Usage: deflect [options]\n"
           "  --headless             run without a window on a virtual clock (default without a display)\n"
           "  --frames N             quit after N frames (N >= 1)\n"
           "  --autoplay N           play N levels by itself, headless, one line per level; exit 1 if one is not won\n"
           "  --screenshots DIR      write PNG frames into DIR (offscreen OpenGL when headless)\n"
           "  --screenshot-every N   frames between screenshots (default 60, N >= 1; needs --screenshots)\n"
           "  --size WxH             window or offscreen size in pixels, 1 to 4096 a side (default 540x960)\n"
           "  --quality LEVEL        draw at low, medium or high throughout (default: in a window, as fast as the\n"
           "                         device allows, kept for the next launch; headless, high)\n"
           "  --data-dir DIR         keep the player's data in DIR instead of the user data folder\n"
           "  --seed N               seed every random draw, to repeat a run (0 to 18446744073709551615)\n"
           "  --demo                 show the engine demo scene instead of the game\n"
           "  --help                 show this text\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    bool everyGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Moves the loop's index forward, so the value is not read again as an option. It takes
        // whatever comes next: "--frames --demo" tries "--demo" as the number and fails.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        // "--flag needs <what>", naming the value it was given when there was one.
        auto fail = [&](std::string_view what, std::optional<std::string_view> given) {
            error = std::string(arg) + " needs " + std::string(what) + (given ? ", not " + quoted(*given) : "");
            return std::nullopt;
        };
        if (arg == "--headless") {
            o.Headless = true;
        } else if (arg == "--demo") {
            o.Demo = true;
        } else if (arg == "--help" || arg == "-h") {
            o.Help = true;
        } else if (arg == "--frames" || arg == "--screenshot-every" || arg == "--autoplay") {
            // One branch serves three options through a reference to the chosen field, which is
            // assigned only once the number has passed.
            long& target = arg == "--frames" ? o.Frames : arg == "--autoplay" ? o.Autoplay : o.ScreenshotEvery;
            const auto v = value();
            int count = 0;
            if (!v || !parseWhole(*v, 1, k_MaxCount, count))
                return fail("a whole number from 1 to " + std::to_string(k_MaxCount), v);
            target = count;
            // Remembered separately because the default is also 60, so the stored value cannot
            // tell whether the option was given.
            everyGiven = everyGiven || arg == "--screenshot-every";
        } else if (arg == "--size") {
            const auto v = value();
            if (!v || !parseSize(*v, o.Width, o.Height))
                return fail("WIDTHxHEIGHT, 1 to " + std::to_string(k_MaxSide) + " pixels a side, for example 540x960",
                            v);
        } else if (arg == "--screenshots" || arg == "--data-dir") {
            const auto v = value();
            if (!v || v->empty()) return fail("a folder", v);
            (arg == "--screenshots" ? o.ScreenshotDir : o.DataDir) = std::filesystem::path(*v);
        } else if (arg == "--quality") {
            const auto v = value();
            // A missing value and an unknown name both end up as an empty Quality, so one test
            // below covers them.
            o.Quality = v ? engine::QualityFromName(*v) : std::nullopt;
            if (!o.Quality) return fail("low, medium or high", v);
        } else if (arg == "--seed") {
            const auto v = value();
            // An unsigned type makes from_chars refuse a minus sign, so "-1" is an error and does
            // not wrap round to a huge seed.
            std::uint64_t seed = 0;
            if (!v || !parseWhole(*v, std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(), seed))
                return fail("a whole number from 0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max()), v);
            o.Seed = seed;
        } else {
            error = "unknown option " + quoted(arg);
            return std::nullopt;
        }
    }
    if (everyGiven && !o.ScreenshotDir) {
        error = "--screenshot-every needs --screenshots DIR to write into";
        return std::nullopt;
    }
    if (o.Demo && o.Autoplay > 0) {
        error = "--autoplay plays the game's levels, not the --demo scene";
        return std::nullopt;
    }
#ifndef __EMSCRIPTEN__  // a page plays it on its canvas
    if (o.Autoplay > 0) o.Headless = true;  // the autoplayer's fingers are scripted touches
#endif
    return o;
}

bool NoDisplay() {
#ifdef __EMSCRIPTEN__
    return false;  // the page's canvas
#else
    // A variable that is set but empty counts as unset.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // Either variable is enough for a display, so both must be missing for the answer to be true.
    return !set("DISPLAY") && !set("WAYLAND_DISPLAY");
#endif
}

}  // namespace app
