// The lose screen on the authored screens, opened by the real game flow: a failure without a
// continue (header by the game-over state, restart live at once, no offer, a restart counting
// nothing more), a failure with a continue (the countdown, the restart after its delay, a restart
// counting the attempt), the continue armed by an available offer and resuming the level, the
// offer dead while the settings forbid offers, a failed video ending the offer on the next frame,
// and a restart delay longer than the offer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/GameSettings.h"
#include "core/GameManagerBase.h"
#include "ui/animators/AnimatorBase.h"
#include "ui/screens/ScreensRig.h"

namespace {

using TessalySDKSlim::GameoverState;
using TessalySDKSlim::GameManagerV1::eGameState;
using TessalySDKSlim::GameManagerV1::GameManagerBase;

constexpr double k_Frame = 1.0 / 60.0;

class LoseScreenTest : public test::ScreensRig {
protected:
    LoseScreenTest() {
        Events.Listen(GameManagerBase::OnGameReset, "reset");
        Events.Listen(GameManagerBase::OnLevelLoaded, "loaded");
        Events.Listen(GameManagerBase::OnLevelContinue, "continue");
    }

    bool LoseShown() { return Object("Lose").ActiveSelf(); }
    bool OfferShown() { return Object("Lose/Root/Continue").ActiveSelf(); }
    bool RestartShown() { return Object("Lose/Root/Restart").ActiveSelf(); }
    bool RestartLive() { return RestartShown() && Get<engine::Button>("Lose/Root/Restart").Interactable(); }
    engine::Button& ContinueButton() { return Get<engine::Button>("Lose/Root/Continue/Offer/Button"); }
    bool Pulsing(const char* path) { return Object(path).GetComponent<TessalySDKSlim::Scaler>()->m_IsPlaying; }
    float Countdown() { return Get<engine::UIImage>("Lose/Root/Continue/Timer").FillAmount(); }
    std::string Header() { return Get<engine::UIText>("Lose/Root/Header/Title").GetText(); }
    int Attempts() { return Storage().GameOverSessionAttempts(); }
    /// Alphas of everything drawn in the continue button's group.
    std::vector<float> OfferAlphas() {
        std::vector<float> alphas;
        for (auto* g : Object("Lose/Root/Continue/Offer").GetComponentsInChildren<engine::Graphic>())
            alphas.push_back(g->Alpha());
        return alphas;
    }
    static std::vector<float> All(float a) { return {a, a, a}; }
    /// Runs until the screen has been open `seconds` of real time.
    void RunUntilOpenFor(double seconds) { RunFor(seconds - Lose().TimeNow()); }
    /// A tap on the button at `path`, then past its press punch.
    void Press(const char* path) {
        Tap(path);
        RunFor(0.15 + 3 * k_Frame);
    }
};

TEST_F(LoseScreenTest, WithoutContinueTheRestartIsLiveAtOnceAndCountsNothingMore) {
    struct Case {
        GameoverState State;
        const char* Header;
    };
    StartGame();
    for (const Case c : {Case{GameoverState::Fallen, "YOU FELL!"}, Case{static_cast<GameoverState>(1), "GAME OVER!"}}) {
        const int before = Attempts();
        FailLevel(false, c.State);
        EXPECT_EQ(Attempts(), before + 1) << "the failure counted itself";
        ASSERT_TRUE(LoseShown());
        EXPECT_EQ(Header(), c.Header);
        EXPECT_TRUE(RestartLive()) << "from the first frame";
        EXPECT_EQ(Countdown(), 0);
        bool offered = OfferShown();
        for (int frame = 0; frame < 60; ++frame, Step()) offered = offered || OfferShown();
        EXPECT_FALSE(offered) << "no continue group at any time";
        EXPECT_TRUE(Pulsing("Lose/Root/Restart")) << "the pulse starts when the pop-in ends";

        Events.Clear();
        Press("Lose/Root/Restart");
        EXPECT_EQ(Attempts(), before + 1) << "the restart counts none";
        EXPECT_FALSE(LoseShown());
        EXPECT_TRUE(Object("Welcome").ActiveSelf()) << "the welcome screen is back over the same level";
        EXPECT_EQ(Events.Names(), (std::vector<std::string>{"reset", "loaded"}));
    }
}

TEST_F(LoseScreenTest, WithContinueTheOfferCountsDownAndTheLateRestartCountsTheAttempt) {
    StartGame();
    const int before = Attempts();
    FailLevel(true);
    EXPECT_EQ(Attempts(), before) << "a continue-able failure is not counted yet";
    EXPECT_EQ(Header(), "YOU FELL!");
    EXPECT_TRUE(OfferShown()) << "from the first frame";
    EXPECT_FALSE(RestartShown());
    EXPECT_FLOAT_EQ(Countdown(), 1 - Lose().TimeNow() / 5);

    RunUntilOpenFor(1.95);
    EXPECT_FALSE(RestartShown()) << "not before the delay";
    RunUntilOpenFor(2.05);
    EXPECT_TRUE(RestartLive());
    EXPECT_TRUE(OfferShown());
    EXPECT_NEAR(Countdown(), 0.59f, 0.01f);
    RunUntilOpenFor(4.95);
    EXPECT_TRUE(OfferShown());
    RunUntilOpenFor(5.05);
    EXPECT_FALSE(OfferShown()) << "gone when the countdown ends";
    EXPECT_EQ(Countdown(), 0);
    EXPECT_TRUE(Pulsing("Lose/Root/Restart"));

    Events.Clear();
    Press("Lose/Root/Restart");
    EXPECT_EQ(Attempts(), before + 1) << "the restart counted the failed attempt";
    EXPECT_FALSE(LoseShown());
    EXPECT_TRUE(Object("Welcome").ActiveSelf());
    EXPECT_EQ(Events.Names(), (std::vector<std::string>{"reset", "loaded"}));
}

TEST_F(LoseScreenTest, AnAvailableOfferArmsTheContinueWhichResumesTheLevel) {
    StartGame();
    FailLevel(true);
    EXPECT_TRUE(ContinueButton().Interactable()) << "armed as soon as the offer is available";
    RunUntilOpenFor(0.7);  // the group has popped in
    EXPECT_EQ(OfferAlphas(), All(1));
    EXPECT_TRUE(Pulsing("Lose/Root/Continue/Offer"));

    const int before = Attempts();
    Events.Clear();
    Press("Lose/Root/Continue/Offer/Button");
    EXPECT_EQ(Events.Names(), std::vector<std::string>{"continue"});
    EXPECT_EQ(Game().GameState, eGameState::Playing);
    EXPECT_EQ(Game().CurrContinueAmount, 1);
    EXPECT_FALSE(LoseShown());
    EXPECT_EQ(Attempts(), before);

    // The one continue of the level is used: the next fall offers none.
    Game().GameOver(GameoverState::Fallen);
    RunFor(TessalySDKSlim::GameManager::k_ScreenDelaySeconds + 0.05);
    EXPECT_TRUE(LoseShown());
    EXPECT_FALSE(OfferShown());
    EXPECT_TRUE(RestartLive());
}

TEST_F(LoseScreenTest, WhileTheSettingsForbidOffersTheContinueStaysDimmedAndDead) {
    StartGame();
    TessalySDKSlim::GameSettings::Instance()->General.RewardOffersEnabled = false;
    FailLevel(true);
    RunUntilOpenFor(1.0);
    EXPECT_TRUE(OfferShown()) << "the offer still shows";
    EXPECT_NEAR(Countdown(), 0.8f, 0.01f) << "and counts down";
    EXPECT_FALSE(ContinueButton().Interactable());
    EXPECT_EQ(OfferAlphas(), All(0.5f));
    EXPECT_FALSE(Pulsing("Lose/Root/Continue/Offer"));
    Events.Clear();
    Press("Lose/Root/Continue/Offer/Button");
    EXPECT_EQ(Events.Names(), std::vector<std::string>{});
    EXPECT_EQ(Game().GameState, eGameState::GamePreOver);
    EXPECT_TRUE(LoseShown());
}

TEST_F(LoseScreenTest, AFailedVideoEndsTheOfferOnTheNextFrameAndTheRestartCountsTheAttempt) {
    StartGame();
    FailLevel(true);
    RunUntilOpenFor(0.7);
    const int before = Attempts();
    Lose().OnReviveVideoFailed();
    EXPECT_TRUE(OfferShown());
    Step();
    EXPECT_FALSE(OfferShown());
    EXPECT_TRUE(RestartLive());
    EXPECT_EQ(Countdown(), 0);
    RunFor(2.5);  // the restart's pop-in comes when the entry sequence reaches it
    Press("Lose/Root/Restart");
    EXPECT_EQ(Attempts(), before + 1);
    EXPECT_FALSE(LoseShown());
}

TEST_F(LoseScreenTest, ARestartDelayLongerThanTheOfferLeavesOnlyTheHeaderBetween) {
    StartGame();
    Config().HUD.NoThanksBtnDelay = 3.0f;
    Config().HUD.ContinueOfferDuration = 1.5f;
    FailLevel(true);
    RunUntilOpenFor(1.6);
    EXPECT_FALSE(OfferShown());
    EXPECT_FALSE(RestartShown());
    EXPECT_TRUE(Object("Lose/Root/Header").ActiveInHierarchy());
    EXPECT_FLOAT_EQ(Rect("Lose/Root/Header").LocalScale().x, 1) << "the header has popped in";
    RunUntilOpenFor(2.9);
    EXPECT_FALSE(RestartShown());
    RunUntilOpenFor(3.1);
    EXPECT_TRUE(RestartLive());
}

}  // namespace
