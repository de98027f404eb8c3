// The pregame HUD follows the level: fades in on a load, drops its backdrop when play starts,
// fades out when the level ends, and shows the coin balance with a rolling counter.
#include <gtest/gtest.h>

#include <string>

#include "ui/hud/HudRig.h"
#include "ui/hud/PregameHUD.h"

namespace {

using Project::UI::PregameHUD;

// Builds the expected label from the HUD's own prefix, so the tests do not depend on which prefix
// it is.
std::string Balance(int coins) { return std::string(PregameHUD::k_CoinPrefix) + std::to_string(coins); }

class PregameHUDTest : public test::HudRig {
protected:
    // Known fade times let the tests choose waits that end after a fade or deliberately inside
    // one.
    PregameHUDTest() {
        Config().HUD.FadingInSpeed = 0.3f;
        Config().HUD.FadingOutSpeed = 0.2f;
    }
    std::string Label() { return Pregame().CoinCount()->GetText(); }
    // Takes the bullet group's parent, whose first image stands for the whole map in these checks.
    float MapAlpha() { return AlphaOf(*Pregame().HorizontalGroup()->ParentRect()); }
    float BackdropAlpha() { return Pregame().Background()->Alpha(); }
};

TEST_F(PregameHUDTest, ALoadShowsTheBalanceAndFadesTheWholeHudInOverTheBackdrop) {
    Storage().SetCoinStash(120);
    // Ends the level first so that the HUD is fully faded out; otherwise the fade in after the
    // load could not be told from a HUD that had stayed visible.
    Game().LevelCompleted();
    RunFor(0.5);
    EXPECT_FLOAT_EQ(MapAlpha(), 0) << "a finished level fades the HUD out";

    LoadLevel(2);
    EXPECT_EQ(Label(), Balance(120));
    // LoadLevel runs a single frame, a small part of the 0.3 s fade.
    EXPECT_LT(MapAlpha(), 0.5f) << "fading in from where the finished level left it";
    EXPECT_TRUE(Pregame().Background()->RaycastTarget) << "the backdrop catches touches before play";
    RunFor(0.3);
    EXPECT_FLOAT_EQ(MapAlpha(), 1);
    EXPECT_FLOAT_EQ(BackdropAlpha(), 1);
    EXPECT_FLOAT_EQ(AlphaOf(*Pregame().CoinStashRoot()), 1);
}

TEST_F(PregameHUDTest, PlayDropsTheBackdropOnGameTimeAndKeepsTheBar) {
    RunFor(0.5);
    Game().LevelStarted();
    EXPECT_FALSE(Pregame().Background()->RaycastTarget) << "touches reach the input button during play";
    // At half speed 0.25 s of running is 0.125 s of game time, halfway through the fade. A linear
    // fade would stand at 0.5; the expected 0.25 fits one that eases out, (1 - 0.5) squared.
    engine::Time::SetTimeScale(0.5f);
    RunFor(0.25);
    EXPECT_NEAR(BackdropAlpha(), 0.25f, 0.1f) << "half of the 0.25 s fade at half speed";
    // The time scale is global, so it is set back to 1; the next 0.25 s then more than covers the
    // 0.125 s left of the fade.
    engine::Time::SetTimeScale(1);
    RunFor(0.25);
    EXPECT_FLOAT_EQ(BackdropAlpha(), 0);
    EXPECT_FLOAT_EQ(MapAlpha(), 1);
    EXPECT_FLOAT_EQ(AlphaOf(*Pregame().CoinStashRoot()), 1);
}

TEST_F(PregameHUDTest, AContinueBringsTheMapAndBalanceBackWithoutTheBackdrop) {
    RunFor(0.5);
    Game().LevelStarted();
    Game().GameOver();
    RunFor(0.5);
    ASSERT_FLOAT_EQ(MapAlpha(), 0);
    // Changed while the HUD is faded out, so the label must be right by the time the continue has
    // brought it back.
    Storage().SetCoinStash(40);
    Game().LevelContinue();
    RunFor(0.3);
    EXPECT_FLOAT_EQ(MapAlpha(), 1);
    EXPECT_FLOAT_EQ(AlphaOf(*Pregame().CoinStashRoot()), 1);
    EXPECT_EQ(Label(), Balance(40));
    EXPECT_FLOAT_EQ(BackdropAlpha(), 0);
}

TEST_F(PregameHUDTest, ABalanceChangeRollsTheLabelWithAcceleratingSteps) {
    Storage().SetCoinStash(0);
    LoadLevel(1);
    Storage().SetCoinStash(100);
    // The stored count jumps to the new balance at once; only the label takes its time.
    EXPECT_EQ(Pregame().CurrentCoins(), 100);
    std::vector<int> shown;
    // The limit of 120 frames ends the loop if the label never arrives, and the check for 100
    // below then fails.
    for (int frame = 0; frame < 120 && Label() != Balance(100); ++frame) {
        Step();
        shown.push_back(std::stoi(Label().substr(PregameHUD::k_CoinPrefix.size())));
    }
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.back(), 100);
    // Leaves out the very last step, which may be cut short to land on 100, and compares the one
    // before it with an early one.
    EXPECT_GT(shown[shown.size() - 2] - shown[shown.size() - 3], shown[1] - shown[0]) << "the steps grow";
}

TEST_F(PregameHUDTest, AChangeWhileFadedOutStillRollsButWhileInactiveWaitsForTheNextLoad) {
    Storage().SetCoinStash(10);
    LoadLevel(1);
    Game().LevelCompleted();
    RunFor(0.5);
    Storage().SetCoinStash(30);
    RunFor(1.0);
    EXPECT_EQ(Label(), Balance(30)) << "faded out but active";

    // An inactive HUD does not roll its label, so 30 stays even though the balance is 80.
    Pregame().GetGameObject().SetActive(false);
    Storage().SetCoinStash(80);
    RunFor(1.0);
    EXPECT_EQ(Label(), Balance(30));
    Pregame().GetGameObject().SetActive(true);
    LoadLevel(2);
    EXPECT_EQ(Label(), Balance(80)) << "the load shows the new balance at once";
}

}  // namespace
