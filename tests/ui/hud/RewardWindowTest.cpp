// The gift window of the main scene, opened by developer key 3 as GameManager::ShowRewardWindow opens
// it: the lighting it swaps in and restores exactly (also after a second opening and on a level load
// while it is open), the "LOSE IT" path paying nothing, the claim paying GamePlay.BaseCoinGiftReward
// (0 too) and closing 2 s later; and GiftOpenState telling the window once per visit of the opening
// state.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "config/GameConfig.h"
#include "gameplay/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Template.h"
#include "platform/input/KeyCode.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UI.h"
#include "state/StorageManager.h"
#include "support/MainSceneFixture.h"
#include "ui/hud/RewardWindow.h"

namespace {

using Project::UI::RewardWindow;
using TessalySDKSlim::StorageManager;

// The length of one simulated frame at 60 frames per second, in seconds.
constexpr double k_Frame = 1.0 / 60.0;
// How long a button's press punch lasts. The button's action runs when the punch ends, not at the
// tap itself.
constexpr double k_Press = 0.15;

class RewardWindowTest : public test::MainSceneFixture {
protected:
    // The order matters. The scene has to run before its settings can be read, and the baseline is
    // taken only after 3 s, since a fog density still on the move would make the exact comparisons
    // fail later.
    void SetUp() override {
        MainSceneFixture::SetUp();
        StartMainScene();
        RunFor(3);  // the fog settles on the welcome screen's density
        // This is a copy, not a reference, so what the window or a test later writes to the active
        // settings leaves the baseline alone.
        Lighting = engine::RenderSettings::Active();
        Coins = StorageManager::Instance()->CoinStash();
    }

    // The result of the search is dereferenced unchecked, so this may be called only after
    // StartMainScene has loaded a scene with the window in it.
    RewardWindow& Window() { return *GetScene().FindObjectOfType<RewardWindow>(); }
    /// The window's object at a path below it ("Canvas/Root").
    engine::GameObject& Part(std::string_view path) { return Object("RewardWindow/" + std::string(path)); }
    engine::Button& Button(std::string_view path) { return *Part(path).GetComponent<engine::Button>(); }
    bool Shown(std::string_view path) { return Part(path).ActiveInHierarchy(); }
    /// A tap on the window's button, and its press punch until the action has run.
    void Press(std::string_view path) {
        Tap("RewardWindow/" + std::string(path));
        // One frame beyond the punch, so that the action has run by the time this returns and a
        // caller can check its result at once.
        RunFor(k_Press + k_Frame);
    }
    // An ASSERT ends just the function it stands in. Tests therefore wrap this call, and
    // OpenChest, in ASSERT_NO_FATAL_FAILURE, or they would carry on with a window that never
    // opened.
    void Open() {
        Touches().Key(engine::KeyCode::Alpha3);
        Step();
        ASSERT_TRUE(Shown("Canvas/Root")) << "key 3 opens the window";
    }
    /// Get, then the chest's opening until the claim shows.
    void OpenChest() {
        RunFor(0.3);
        ASSERT_TRUE(Button("Canvas/Root/Get/Button").Interactable()) << "the desktop stand-in has a video ready";
        Press("Canvas/Root/Get/Button");
        // Polls for up to 2 s instead of waiting a fixed time, so the test goes on from the first
        // frame that shows the claim.
        ASSERT_TRUE(RunUntil([&] { return Shown("Canvas/Root/Claim"); }, 2));
    }
    // Compares for equality without a tolerance, float density included. The window therefore has
    // to put back the very values it saved; values recomputed or faded back could differ in the
    // last bits.
    void ExpectSceneLighting() {
        const engine::RenderSettings& now = engine::RenderSettings::Active();
        EXPECT_EQ(now.Sky, Lighting.Sky);
        EXPECT_EQ(now.FogColor, Lighting.FogColor);
        EXPECT_EQ(now.FogDensity, Lighting.FogDensity);
        EXPECT_EQ(now.AmbientColor, Lighting.AmbientColor);
    }
    int Stash() { return StorageManager::Instance()->CoinStash(); }

    engine::RenderSettings Lighting;
    // The balance at the end of SetUp. Stash() reads the current one, so the difference between
    // the two is what the window paid.
    int Coins = 0;
};

TEST_F(RewardWindowTest, LoseItRestoresTheSavedLightingExactlyAndPaysNothing) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // A reference to the live settings, so the two assignments below change the scene's lighting
    // itself while Lighting keeps the old values.
    engine::RenderSettings& lit = engine::RenderSettings::Active();
    EXPECT_NE(lit.Sky, Lighting.Sky) << "the window's own sky";
    EXPECT_NE(lit.AmbientColor, Lighting.AmbientColor);
    EXPECT_NE(lit.FogColor, Lighting.FogColor);
    // Closing must overwrite these values too. A window that put back just the fields still
    // holding its own values would leave them in the scene.
    lit.FogColor = {0.1f, 0.2f, 0.3f, 1};  // changed while the window is open
    lit.AmbientColor = {0, 0, 0, 1};

    // The delay is read from the config, so the test follows a changed setting. The checks bracket
    // it, at about 0.1 s before and 0.1 s after the delay.
    const float delay = Project::Core::GameConfig::Instance()->HUD.NoThanksBtnDelay;
    RunFor(delay - 0.1);
    EXPECT_FALSE(Button("Canvas/Root/Lose/Button").Interactable()) << "LOSE IT waits for its delay";
    RunFor(0.2);
    ASSERT_TRUE(Button("Canvas/Root/Lose/Button").Interactable());
    EXPECT_EQ(Part("Canvas/Root/Lose/Button/Label").GetComponent<engine::UIText>()->GetText(), "LOSE IT");
    Press("Canvas/Root/Lose/Button");

    EXPECT_TRUE(Window().Closed);
    EXPECT_FALSE(Window().OfferAccepted);
    EXPECT_FALSE(Shown("Canvas")) << "the window's canvas goes";
    EXPECT_FALSE(Shown("GiftRoot")) << "and its 3D scene with its camera";
    ExpectSceneLighting();
    // A claim closes the window 2 s after its press, so the same time is given here for a late
    // payment to show up.
    RunFor(2);
    EXPECT_EQ(Stash(), Coins) << "losing the gift pays nothing";
}

TEST_F(RewardWindowTest, ClaimPaysTheGiftAndClosesTwoSecondsLater) {
    // Both rounds share one scene, so the second also proves that the window opens again after a
    // claim. A gift of 0 must go through the same steps as 150 and show "+0".
    for (const int gift : {150, 0}) {
        SCOPED_TRACE(gift);
        Project::Core::GameConfig::Instance()->GamePlay.BaseCoinGiftReward = gift;
        // Read afresh in each round, because the first one has already added 150 to the balance
        // taken in SetUp.
        const int before = Stash();
        ASSERT_NO_FATAL_FAILURE(Open());
        ASSERT_NO_FATAL_FAILURE(OpenChest());
        EXPECT_TRUE(Window().OfferAccepted);
        EXPECT_FALSE(Shown("Canvas/Root/Get")) << "the get button goes once used";
        EXPECT_FALSE(Shown("Canvas/Root/Lose")) << "and so does LOSE IT once the offer is taken";
        EXPECT_EQ(Part("Canvas/Root/GiftAmount").GetComponent<engine::UIText>()->GetText(),
                  "+" + std::to_string(gift) + " <sprite name=coin_icon>");

        Press("Canvas/Root/Claim/Button");
        // The stash is paid as soon as the press has run, ahead of the coins' flight, so the money
        // does not depend on the animation finishing.
        EXPECT_EQ(Stash(), before + gift);
        EXPECT_FALSE(Button("Canvas/Root/Claim/Button").Interactable()) << "claimed once";
        // 1.8 s after the press the window must still be open, and the further 0.2 s completes the
        // 2 s after which it closes.
        RunFor(1.8);
        EXPECT_FALSE(Window().Closed) << "the coins fly for 2 s";
        EXPECT_EQ(Part("Canvas/Root/Balance/CoinCount").GetComponent<engine::UIText>()->GetText(),
                  std::to_string(before + gift));
        RunFor(0.2);
        EXPECT_TRUE(Window().Closed);
        ExpectSceneLighting();
        EXPECT_EQ(Stash(), before + gift);
    }
}

TEST_F(RewardWindowTest, OpeningTwiceStillPaysOnceAndRestoresTheScenesLightingNotTheWindows) {
    ASSERT_NO_FATAL_FAILURE(Open());
    RunFor(0.5);
    // By now the active lighting is the window's own. If the second opening saved it as the
    // scene's, closing would restore the wrong sky and fog, which the comparison with the SetUp
    // copy would catch.
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(OpenChest());
    Press("Canvas/Root/Claim/Button");
    EXPECT_EQ(Stash(), Coins + Project::Core::GameConfig::Instance()->GamePlay.BaseCoinGiftReward) << "paid once";
    RunFor(2.1);
    EXPECT_TRUE(Window().Closed);
    ExpectSceneLighting();
}

TEST_F(RewardWindowTest, ALevelLoadWhileOpenHidesTheWindowAndGivesTheLightingBack) {
    ASSERT_NO_FATAL_FAILURE(Open());
    RunFor(0.5);
    Touches().Key(engine::KeyCode::R);  // the developer restart
    Step();
    // The window must be hidden and the lighting back within two frames of the key.
    Step();
    EXPECT_FALSE(Shown("Canvas"));
    EXPECT_FALSE(Shown("GiftRoot"));
    ExpectSceneLighting();
}

// ---- GiftOpenState, on a window of its own ----

class GiftOpenStateTest : public test::GameFixture {
protected:
    /// A window whose chest loops its opening state; the reward label shows whenever the window hears of it.
    engine::GameObject& Build() {
        // The label starts inactive, so its becoming active is the sign that the window was told.
        // The "Again" trigger leads from any state to "Opening", which lets a test enter that
        // state anew while it is already playing.
        auto parsed = engine::ParseTemplate(engine::Json::parse(R"({"name": "Window",
            "components": [{"type": "RewardWindow", "m_CoinGiftRewardText": "Label"}],
            "children": [
              {"name": "Label", "active": false, "rect": {}, "components": [{"type": "UIText"}]},
              {"name": "Chest", "components": [{"type": "Animator", "DefaultState": "Opening",
                "States": [{"Name": "Opening", "Duration": 1, "Loop": true, "Behaviours": [{"type": "GiftOpenState"}]}],
                "Transitions": [{"From": "Any", "To": "Opening", "Trigger": "Again"}]}]}]})"),
                                               "gift", engine::AssetStore::Current());
        return engine::Instantiate(GetScene(), *parsed);
    }
};

TEST_F(GiftOpenStateTest, FiresOnceAVisitOnTheFirstUpdatePastNinetyPercent) {
    engine::GameObject& window = Build();
    engine::GameObject& told = window.GetTransform().Find("Label")->GetGameObject();
    auto& chest = *window.GetTransform().Find("Chest")->GetGameObject().GetComponent<engine::Animator>();
    // Reads the sign and clears it, so each call answers for the time since the call before it.
    auto heard = [&] {
        const bool was = told.ActiveSelf();
        told.SetActive(false);
        return was;
    };
    // The state lasts 1 s, so 0.88 s is still short of the 0.9 mark and the next 0.05 s, at 0.93
    // s, is past it.
    RunFor(0.88);
    EXPECT_FALSE(heard()) << "not before 0.9 of the state";
    RunFor(0.05);
    EXPECT_TRUE(heard());
    // This leads to 2.43 s, past 0.9 of the second pass at 1.9 s. A behaviour that forgot its
    // visit on each loop would tell the window again here.
    RunFor(1.5);
    EXPECT_FALSE(heard()) << "the loop's later passes are the same visit";

    chest.SetTrigger("Again");
    // Had the state's clock not restarted, it would now stand at 2.93 s, past 0.9 of a pass.
    // Counted from the trigger it is at 0.5, and the next wait brings it to 0.95.
    RunFor(0.5);
    EXPECT_FALSE(heard()) << "a new visit starts from 0";
    RunFor(0.45);
    EXPECT_TRUE(heard()) << "and tells the window again";
}

}  // namespace
