// The deflect command line: every flag line is either honoured as written or refused with a reason.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Options.h"

namespace {

/// Parses a flag line split at spaces, as a shell would pass it.
std::optional<app::Options> parse(const std::string& line, std::string& error) {
    // The first word fills argv[0], where a program finds its own name, so even the empty line is
    // parsed with a count of 1.
    std::vector<std::string> words{"deflect"};
    // Splitting at whitespace means that no case can carry an empty argument or one with a space
    // in it.
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    // The pointers are taken only after the last word is stored: a growing vector moves its
    // strings, and pointers collected earlier would dangle.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    // The array has no closing null pointer, unlike the one main receives, so the parser has to go
    // by the count.
    return app::ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

}  // namespace

TEST(Options, GoodLinesAreHonouredAsWritten) {
    struct Case {
        const char* Line;
        // A lambda without captures converts to a plain function pointer, which lets each row
        // carry its own check.
        bool (*Holds)(const app::Options&);
    };
    // The number rows sit on the limits that must still pass, such as 1 and 2147483647 frames or 1
    // and 4096 pixels. Seed 0 has to differ from no seed, which the empty line checks, and the
    // largest seed needs all 64 bits. The autoplay row also shows that this flag alone turns
    // headless on.
    const Case cases[] = {
        {"", [](const app::Options& o) { return !o.Headless && o.Frames == 0 && o.ScreenshotEvery == 60 && !o.Seed; }},
        {"--frames 1", [](const app::Options& o) { return o.Frames == 1; }},
        {"--frames 2147483647", [](const app::Options& o) { return o.Frames == 2147483647; }},
        {"--autoplay 3", [](const app::Options& o) { return o.Autoplay == 3 && o.Headless; }},
        {"--screenshots S --screenshot-every 1", [](const app::Options& o) { return o.ScreenshotEvery == 1; }},
        {"--size 1x1", [](const app::Options& o) { return o.Width == 1 && o.Height == 1; }},
        {"--size 4096x4096", [](const app::Options& o) { return o.Width == 4096 && o.Height == 4096; }},
        {"--seed 0", [](const app::Options& o) { return o.Seed == 0u; }},
        {"--quality low", [](const app::Options& o) { return o.Quality == engine::QualityLevel::Low; }},
        {"--quality medium", [](const app::Options& o) { return o.Quality == engine::QualityLevel::Medium; }},
        {"--quality high --headless", [](const app::Options& o) { return o.Quality == engine::QualityLevel::High; }},
        {"--seed 2147483648", [](const app::Options& o) { return o.Seed == 2147483648u; }},
        {"--seed 18446744073709551615", [](const app::Options& o) { return o.Seed == 18446744073709551615u; }},
        {"--data-dir D --headless --demo", [](const app::Options& o) { return o.DataDir == "D" && o.Headless && o.Demo; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        std::string error;
        const auto options = parse(c.Line, error);
        // An assertion, because the next line dereferences the result. It ends the whole test, so
        // the lines after a refused one are not tried.
        ASSERT_TRUE(options) << error;
        EXPECT_TRUE(c.Holds(*options));
    }
}

// The full message is compared, so a change of wording in the parser has to be repeated in this
// table.
TEST(Options, BadLinesAreRefusedWithTheReason) {
    struct Case {
        const char* Line;
        const char* Error;
    };
    // Several rows lie one step past a limit: 2147483648 frames, 4097 pixels, a seed of 2 to the
    // power of 64. A missing value gives the message without its "not" part. The row with
    // --screenshot-every 0 also passes --screenshots, so that the number is what gets refused and
    // not the missing folder.
    const Case cases[] = {
        {"--frames 0", "--frames needs a whole number from 1 to 2147483647, not '0'"},
        {"--frames -5", "--frames needs a whole number from 1 to 2147483647, not '-5'"},
        {"--frames 2147483648", "--frames needs a whole number from 1 to 2147483647, not '2147483648'"},
        {"--frames 10x", "--frames needs a whole number from 1 to 2147483647, not '10x'"},
        {"--frames +10", "--frames needs a whole number from 1 to 2147483647, not '+10'"},
        {"--frames", "--frames needs a whole number from 1 to 2147483647"},
        {"--autoplay 0", "--autoplay needs a whole number from 1 to 2147483647, not '0'"},
        {"--screenshots S --screenshot-every 0",
         "--screenshot-every needs a whole number from 1 to 2147483647, not '0'"},
        {"--screenshot-every 10", "--screenshot-every needs --screenshots DIR to write into"},
        {"--size 99999x99999", "--size needs WIDTHxHEIGHT, 1 to 4096 pixels a side, for example 540x960, not '99999x99999'"},
        {"--size 4097x100", "--size needs WIDTHxHEIGHT, 1 to 4096 pixels a side, for example 540x960, not '4097x100'"},
        {"--size 0x100", "--size needs WIDTHxHEIGHT, 1 to 4096 pixels a side, for example 540x960, not '0x100'"},
        {"--size 540x960x2", "--size needs WIDTHxHEIGHT, 1 to 4096 pixels a side, for example 540x960, not '540x960x2'"},
        {"--size 540", "--size needs WIDTHxHEIGHT, 1 to 4096 pixels a side, for example 540x960, not '540'"},
        {"--seed -1", "--seed needs a whole number from 0 to 18446744073709551615, not '-1'"},
        {"--seed 18446744073709551616", "--seed needs a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
        {"--seed 1e3", "--seed needs a whole number from 0 to 18446744073709551615, not '1e3'"},
        {"--data-dir", "--data-dir needs a folder"},
        {"--quality", "--quality needs low, medium or high"},
        {"--quality Low", "--quality needs low, medium or high, not 'Low'"},
        {"--quality 0", "--quality needs low, medium or high, not '0'"},
        {"--demo --autoplay 1", "--autoplay plays the game's levels, not the --demo scene"},
        {"--fast", "unknown option '--fast'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        std::string error;
        // Only an expectation, so the message is still compared and the remaining lines still run
        // when a bad line is accepted.
        EXPECT_FALSE(parse(c.Line, error));
        EXPECT_EQ(error, c.Error);
    }
}
