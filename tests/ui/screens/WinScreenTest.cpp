// The win screen on the authored screens, opened by the real game flow: the reward and multiplier
// offers over several wins, the next button live before its prompt shows, the payment path (coins,
// counting balance, close and go on 2 s later), the claim path once an offer is available (the
// default settings), the offer dead while the settings forbid offers, and a balance change while the
// screen is hidden.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "config/GameSettings.h"
#include "core/GameManagerBase.h"
#include "ui/screens/ScreensRig.h"
#include "ui/animators/AnimatorBase.h"

namespace {

using TessalySDKSlim::GameManagerV1::GameManagerBase;

constexpr float k_Press = 0.15f;
constexpr double k_Frame = 1.0 / 60.0;
// The space after this tag is significant in the tests: a balance at rest reads tag, space,
// number, while a rolling one has no space.
const std::string k_Coin = "<sprite name=\"coin_icon\">";

class WinScreenTest : public test::ScreensRig {
protected:
    // Both events are heard from the first launch on, so a test clears Events just before the
    // stretch it wants to check. A finished go-on then reads as "reset" followed by "loaded".
    WinScreenTest() {
        Events.Listen(GameManagerBase::OnGameReset, "reset");
        Events.Listen(GameManagerBase::OnLevelLoaded, "loaded");
    }

    std::string Text(const char* path) { return Get<engine::UIText>(path).GetText(); }
    engine::Button& NextButton() { return Get<engine::Button>("Win/Root/Next"); }
    engine::Button& ClaimButton() { return Get<engine::Button>("Win/Root/Claim/Button"); }
    float PromptAlpha() { return Get<engine::UIText>("Win/Root/Next/Prompt").Alpha(); }
    /// Alphas of everything drawn in the claim offer.
    std::vector<float> ClaimAlphas() {
        std::vector<float> alphas;
        for (auto* g : Object("Win/Root/Claim").GetComponentsInChildren<engine::Graphic>())
            alphas.push_back(g->Alpha());
        return alphas;
    }
    // Three entries, one for each graphic the claim offer is expected to hold. A graphic added to
    // that group changes the length of ClaimAlphas and fails the comparison.
    static std::vector<float> All(float a) { return {a, a, a}; }
    // Coins are recognised by the name of their object, so renaming the burst images or moving
    // them out of Win/Root would make this return 0.
    int FlyingCoins() {
        int coins = 0;
        for (auto* image : Object("Win/Root").GetComponentsInChildren<engine::UIImage>())
            if (image->Name() == "CoinBurst") ++coins;
        return coins;
    }
    bool WinShown() { return Object("Win").ActiveSelf(); }

    /// Past the press punch, with a frame or two for what the action starts.
    void AfterPress() { RunFor(k_Press + 3 * k_Frame); }
    /// Next tap, then the 2 s until the screen closes and the game goes on.
    void TakeNext() {
        Tap("Win/Root/Next");
        // The punch, the 2 s pause and a margin: 0.15 + 2.05 = 2.2 s.
        RunFor(k_Press + 2.05);
    }
};

// The offer follows 3 + 2 x declines: 3, 5 and 7 for none, one and two. The stored count stops at
// 2, as the last check shows, so the fourth win offers 7 again.
TEST_F(WinScreenTest, EachDeclinedOfferRaisesTheNextOneBy2UpTo7AndNextPaysTheBase) {
    StartGame();
    const int base = Config().GamePlay.BonusRewardPerLevel;
    // Tallied here by the base alone, so a multiplier leaking into the next button's payment would
    // show as a difference.
    int balance = Storage().CoinStash();
    for (const int multiplier : {3, 5, 7, 7}) {
        WinLevel();
        ASSERT_TRUE(WinShown());
        EXPECT_EQ(Text("Win/Root/Claim/Label"), "<size=58>CLAIM X" + std::to_string(multiplier));
        EXPECT_EQ(Text("Win/Root/Reward/Amount"), "+" + std::to_string(base) + " " + k_Coin);
        EXPECT_EQ(Text("Win/Root/Balance/CoinCount"), k_Coin + " " + std::to_string(balance));
        // The launch and the earlier rounds have raised the same events, so they are dropped
        // before this round's go-on.
        Events.Clear();
        TakeNext();
        balance += base;
        EXPECT_EQ(Storage().CoinStash(), balance);
        EXPECT_FALSE(WinShown()) << "closed 2 s after the payment";
        EXPECT_EQ(Events.Names(), (std::vector<std::string>{"reset", "loaded"})) << "and the game went on";
    }
    EXPECT_EQ(Storage().RewardMultiplierRejectionCount(), 2);
}

TEST_F(WinScreenTest, NextIsLiveAtOnceWhileItsPromptIsStillInvisible) {
    StartGame();
    WinLevel();
    EXPECT_TRUE(NextButton().Interactable());
    EXPECT_EQ(PromptAlpha(), 0);

    // Left alone, the prompt fades in after the pop-ins and the pause.
    const auto& hud = Config().HUD;
    // 3 x 0.3 + 2.0 - 0.1 = 2.8 s, just short of the moment the prompt starts to fade in.
    RunFor(3 * hud.ScaleInSpeed + hud.NoThanksBtnDelay - 0.1);
    EXPECT_EQ(PromptAlpha(), 0);
    // Another 0.45 s brings the total to 3.25 s, past the end of the fade at 2.9 + 0.3 = 3.2 s.
    RunFor(0.1 + hud.FadingInSpeed + 0.05);
    EXPECT_FLOAT_EQ(PromptAlpha(), 1);
}

TEST_F(WinScreenTest, EarlyNextTapRunsTheWholePaymentPath) {
    StartGame();
    WinLevel();
    const int before = Storage().CoinStash();
    Tap("Win/Root/Next");
    RunFor(0.05);
    // Lands 0.05 s after the first tap, inside the 0.15 s punch, when the button has not paid yet.
    // Paying for each tap would add 50 instead of 25.
    Tap("Win/Root/Next");
    // Runs 0.2 s, long enough for the second tap's punch to end as well, so a second payment would
    // be visible here.
    AfterPress();
    EXPECT_FALSE(NextButton().Interactable()) << "dead once it has paid";
    EXPECT_EQ(Storage().CoinStash(), before + 25) << "paid once for a double tap";
    EXPECT_EQ(FlyingCoins(), 20);
    const std::string counting = Text("Win/Root/Balance/CoinCount");
    // rfind from position 0 finds the tag only at the very start, so this is a starts-with check.
    EXPECT_EQ(counting.rfind(k_Coin, 0), 0u) << "the balance rolls, the icon with no space: " << counting;
    EXPECT_NE(counting, k_Coin + std::to_string(before + 25)) << "still on its way";
    // Now about 1.25 s after the first tap: the balance has finished rolling, but the 2 s pause is
    // not over.
    RunFor(1.0);
    EXPECT_EQ(Text("Win/Root/Balance/CoinCount"), k_Coin + std::to_string(before + 25));
    EXPECT_TRUE(WinShown());
    Events.Clear();
    // Brings the time to about 2.25 s, past the close expected 2 s after the payment made at about
    // 0.15 s.
    RunFor(1.0);
    EXPECT_FALSE(WinShown());
    EXPECT_EQ(Events.Names(), (std::vector<std::string>{"reset", "loaded"}));
}

TEST_F(WinScreenTest, ZeroRewardStillFliesCoinsAndGoesOn) {
    StartGame();
    // Set after StartGame, because BuildGame writes the base of 25 into the configuration.
    Config().GamePlay.BonusRewardPerLevel = 0;
    WinLevel();
    EXPECT_EQ(Text("Win/Root/Reward/Amount"), "+0 " + k_Coin);
    Tap("Win/Root/Next");
    AfterPress();
    // The same 20 coins as for a reward of 25: the burst does not depend on the amount.
    EXPECT_EQ(FlyingCoins(), 20);
    Events.Clear();
    RunFor(2.0);
    EXPECT_FALSE(WinShown());
    EXPECT_EQ(Events.Names(), (std::vector<std::string>{"reset", "loaded"}));
}

TEST_F(WinScreenTest, OfferStaysDimmedAndDeadWhileTheSettingsForbidOffers) {
    StartGame();
    // Changed before the win, so the screen opens with offers already forbidden.
    TessalySDKSlim::GameSettings::Instance()->General.RewardOffersEnabled = false;
    WinLevel();
    // Longer than the 3.2 s the pop-ins, pause and prompt take, so an offer that armed itself late
    // would be caught.
    RunFor(4.0);
    EXPECT_FALSE(ClaimButton().Interactable());
    EXPECT_EQ(ClaimAlphas(), All(0.5f));
    EXPECT_FALSE(Object("Win/Root/Claim").GetComponent<TessalySDKSlim::Scaler>()->m_IsPlaying) << "no pulse";
    const int before = Storage().CoinStash();
    Tap("Win/Root/Claim/Button");
    // Outlasts the press punch, so an action started by the tap would have paid by now.
    RunFor(k_Press + 0.1);
    EXPECT_EQ(Storage().CoinStash(), before);
    EXPECT_TRUE(WinShown());
}

TEST_F(WinScreenTest, AvailableOfferPaysBaseTimesMultiplierAndStartsTheOffersOver) {
    StartGame();
    Config().GamePlay.BonusRewardPerLevel = 50;
    struct Claim {
        int Declines;  // next taps before the claim
        int Multiplier;
    };
    // With a base of 50 the cases pay 50 x 3 = 150 and 50 x 7 = 350. The second relies on the
    // first claim having set the decline count back to 0: its two declines then pass X3 and X5 and
    // reach X7.
    for (const Claim c : {Claim{0, 3}, Claim{2, 7}}) {
        for (int i = 0; i < c.Declines; ++i) {
            WinLevel();
            TakeNext();
        }
        WinLevel();
        Step();
        EXPECT_TRUE(ClaimButton().Interactable()) << "armed as soon as the offer is available";
        EXPECT_EQ(ClaimAlphas(), All(1));
        EXPECT_TRUE(Object("Win/Root/Claim").GetComponent<TessalySDKSlim::Scaler>()->m_IsPlaying) << "pulsing";

        const int before = Storage().CoinStash();
        Tap("Win/Root/Claim/Button");
        AfterPress();
        // The label shows what the claim adds on top of the base, 100 for X3 and 300 for X7, while
        // the balance below grows by the full product.
        EXPECT_EQ(Text("Win/Root/Claim/Label"), "<size=65>+" + std::to_string(50 * c.Multiplier - 50) + " " + k_Coin);
        EXPECT_EQ(Storage().CoinStash(), before + 50 * c.Multiplier);
        EXPECT_EQ(Storage().RewardMultiplierRejectionCount(), 0);
        EXPECT_FALSE(ClaimButton().Interactable());
        EXPECT_FALSE(NextButton().Interactable()) << "the next button goes with the claim";
        // The next button is not only dead but invisible, so it cannot be mistaken for a choice
        // still open.
        EXPECT_EQ(Get<engine::UIImage>("Win/Root/Next").Alpha(), 0);
        EXPECT_EQ(FlyingCoins(), 20);
        Events.Clear();
        RunFor(2.0);
        EXPECT_FALSE(WinShown());
        EXPECT_EQ(Events.Names(), (std::vector<std::string>{"reset", "loaded"}));
    }
    WinLevel();
    EXPECT_EQ(Text("Win/Root/Claim/Label"), "<size=58>CLAIM X3") << "a claim starts the offers over";
}

// A reward past the int range fills the balance to the top instead of wrapping it negative, on either path.
TEST_F(WinScreenTest, HugeRewardsFillTheBalanceToTheTopOfTheIntRange) {
    constexpr int k_Max = std::numeric_limits<int>::max();
    struct Case {
        const char* Button;
        int Base;
        int Balance;
    };
    StartGame();
    // The order matters. The next case adds the int maximum to 175, so the sum overflows, and it
    // counts as a decline. That raises the claim case to X5, where 5 x 1,000,000,000 is already
    // past the maximum with an empty balance.
    for (const Case& c : {Case{"Win/Root/Next", k_Max, 175}, Case{"Win/Root/Claim/Button", 1'000'000'000, 0}}) {
        Config().GamePlay.BonusRewardPerLevel = c.Base;
        // Set while the win screen is hidden, so the change itself starts no payment animation.
        Storage().SetCoinStash(c.Balance);
        WinLevel();
        Step();
        Tap(c.Button);
        RunFor(k_Press + 2.05);
        EXPECT_EQ(Storage().CoinStash(), k_Max) << c.Button;
        EXPECT_FALSE(WinShown()) << c.Button << ": paid and went on";
    }
    // The screen is closed by now, but its label still holds the text from the claim. The extra is
    // 5e9 - 1e9 = 4e9, shown as 2147483647.
    EXPECT_EQ(Text("Win/Root/Claim/Label"), "<size=65>+2147483647 " + k_Coin)
        << "X5 after the declined offer: the extra 4e9 stays at the top too";
}

TEST_F(WinScreenTest, BalanceChangeWhileHiddenStartsNothing) {
    StartGame();
    Storage().SetCoinStash(Storage().CoinStash() + 100);
    Step();
    EXPECT_EQ(FlyingCoins(), 0);
    Events.Clear();
    // Longer than the 2 s between a payment and the go-on, so one started by the balance change
    // would have raised its events.
    RunFor(2.5);
    EXPECT_EQ(Events.Names(), std::vector<std::string>{}) << "no go-on";
}

}  // namespace
