/*
 * Pins down how values turn into text and back, and that seeded random draws repeat. The text
 * cases compare exact strings, while the parse cases check the returned flag and, for some, the
 * variable passed in.
 */
#include <gtest/gtest.h>

#include "platform/random/Random.h"
#include "platform/text/Text.h"

using namespace engine;

TEST(TextTest, DefaultTextForms) {
    struct Case {
        std::string Actual, Expected;
    };
    const Case cases[] = {
        {Text::ToText(true), "True"},       {Text::ToText(false), "False"},
        {Text::ToText(1.0f), "1"},          {Text::ToText(0.1f), "0.1"},
        {Text::ToText(2.5f), "2.5"},        {Text::ToText(-0.75f), "-0.75"},
        {Text::ToText(1e-6f), "1E-06"},     {Text::ToText(3.4e38f), "3.4E+38"},
        {Text::ToText(12345678.0f), "12345678"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Actual, c.Expected);
}

TEST(TextTest, FormatReplacesNumberedPlaceholdersOnly) {
    EXPECT_EQ(Text::Format("GameManager_LevelLoaded() {0}", {"3"}), "GameManager_LevelLoaded() 3");
    // Two arguments fill {0} and {1} in whichever order they appear; {2} has no argument and {x}
    // is not a number, so both stay as written.
    EXPECT_EQ(Text::Format("{1}_{0} {2} {x}", {"a", "b"}), "b_a {2} {x}");
}

TEST(TextTest, StrictParsingRejectsTrailingGarbage) {
    int i = 7;
    float f = 7;
    bool b = false;
    EXPECT_TRUE(Text::ParseInt(" 42 ", i));
    EXPECT_EQ(i, 42);
    EXPECT_FALSE(Text::ParseInt("42x", i));
    EXPECT_EQ(i, 42) << "a rejected parse leaves the value alone";
    EXPECT_TRUE(Text::ParseFloat("0.25", f));
    EXPECT_FALSE(Text::ParseFloat("", f));
    EXPECT_TRUE(Text::ParseBool("True", b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(Text::ParseBool("yes", b));
}

TEST(RandomTest, SeedRepeatsTheSameDraws) {
    Random::Seed(7);
    const int a = Random::Range(0, 1000);
    const float b = Random::Range(0.0f, 1.0f);
    // The int and the float are drawn in the same order as after the first seed, because each draw
    // moves the generator on.
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1000), a);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), b);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its minimum";
}
