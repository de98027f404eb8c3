// The gift window on the real main scene, reached as a player reaches it: level 4 won, the win
// screen's next, then the window opens over the game with its own lighting. With rewarded offers
// the chest opens, the claim pays GamePlay.BaseCoinGiftReward and the next level loads; with the
// offers switched off in the settings the only way on is "LOSE IT", which pays nothing. Either way
// the scene's lighting comes back exactly.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "AutoPlayer.h"
#include "config/GameConfig.h"
#include "config/GameSettings.h"
#include "core/GameManagerBase.h"
#include "gameplay/GameManager.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UI.h"
#include "state/StorageManager.h"
#include "support/MainSceneFixture.h"
#include "ui/hud/RewardWindow.h"

using namespace TessalySDKSlim;
using GameManagerV1::eGameState;

namespace {

constexpr std::string_view k_Window = "RewardWindow/Canvas/Root";

class GiftWindowScenarioTest : public test::MainSceneFixture {
protected:
    GameManager& game() { return *GameManager::Instance(); }
    StorageManager& storage() { return *StorageManager::Instance(); }

    engine::Button& button(std::string_view path) { return *Object(path).GetComponent<engine::Button>(); }
    void pressKey(engine::KeyCode key) {
        Touches().Key(key);
        Step();
        Step();
    }
    bool windowOpen() { return Object(k_Window).ActiveInHierarchy(); }

    /// From the first launch to the gift window: level 4 won through the developer keys, then the win
    /// screen's next and its two seconds of flying coins. `offers`: the settings' rewarded-offer switch.
    void winGiftLevel(bool offers) {
        StartMainScene();
        GameSettings::Instance()->General.RewardOffersEnabled = offers;
        Step();
        while (storage().CurrentLevel() < 4) pressKey(engine::KeyCode::E);
        ASSERT_EQ(storage().CurrentLevel(), 4);
        RunFor(0.5);
        m_SceneLighting = engine::RenderSettings::Active();
        pressKey(engine::KeyCode::Alpha1);
        ASSERT_TRUE(RunUntil([&] { return Object("Screens/Win").ActiveSelf(); }, 2)) << "the win screen opens";
        ASSERT_TRUE(RunUntil([&] { return button("Screens/Win/Root/Next").Interactable(); }, 1));
        m_CoinsBeforeGift = storage().CoinStash() + Project::Core::GameConfig::Instance()->GamePlay.BonusRewardPerLevel;
        Tap("Screens/Win/Root/Next");
        ASSERT_TRUE(RunUntil([&] { return windowOpen(); }, 3)) << "the gift window follows the win screen";
        EXPECT_EQ(storage().CoinStash(), m_CoinsBeforeGift) << "the win screen paid its base reward";
        EXPECT_EQ(storage().CurrentLevel(), 5);
        RunFor(0.5);
        Shot(offers ? "gift-closed" : "gift-closed-no-offer");
        const engine::RenderSettings& lit = engine::RenderSettings::Active();
        EXPECT_NE(lit.Sky, m_SceneLighting.Sky) << "the window brings its own sky";
        EXPECT_NE(lit.AmbientColor, m_SceneLighting.AmbientColor);
    }

    /// The window closed, the scene's lighting back as it was, and level 5 waiting on the welcome screen.
    void expectNextLevel() {
        EXPECT_FALSE(windowOpen());
        EXPECT_TRUE(game().RewardWindow->Closed);
        const engine::RenderSettings& lit = engine::RenderSettings::Active();
        EXPECT_EQ(lit.Sky, m_SceneLighting.Sky);
        EXPECT_EQ(lit.FogColor, m_SceneLighting.FogColor);
        EXPECT_EQ(lit.AmbientColor, m_SceneLighting.AmbientColor);
        ASSERT_TRUE(RunUntil([&] { return Object("Screens/Welcome").ActiveSelf(); }, 1)) << "the next level loads";
        EXPECT_EQ(game().GameState, eGameState::Idle);
        EXPECT_EQ(game().CurrentLevel, 5);
    }

    engine::RenderSettings m_SceneLighting;
    int m_CoinsBeforeGift = 0;
};

TEST_F(GiftWindowScenarioTest, TheChestOpensAndTheClaimPaysTheGiftThenTheNextLevelLoads) {
    ASSERT_NO_FATAL_FAILURE(winGiftLevel(true));
    ASSERT_TRUE(RunUntil([&] { return button("RewardWindow/Canvas/Root/Get/Button").Interactable(); }, 1))
        << "a rewarded video is ready, so the get button arms";
    Tap("RewardWindow/Canvas/Root/Get/Button");
    ASSERT_TRUE(RunUntil([&] { return Object("RewardWindow/Canvas/Root/Claim").ActiveInHierarchy(); }, 2))
        << "the chest opens and offers the claim";
    EXPECT_TRUE(game().RewardWindow->OfferAccepted);
    EXPECT_FALSE(Object("RewardWindow/Canvas/Root/Lose").ActiveInHierarchy());
    const int gift = Project::Core::GameConfig::Instance()->GamePlay.BaseCoinGiftReward;
    EXPECT_EQ(Object("RewardWindow/Canvas/Root/GiftAmount").GetComponent<engine::UIText>()->GetText(),
              "+" + std::to_string(gift) + " <sprite name=coin_icon>");
    RunFor(0.5);
    Shot("gift-opened");

    Tap("RewardWindow/Canvas/Root/Claim/Button");
    RunFor(0.2);
    EXPECT_EQ(storage().CoinStash(), m_CoinsBeforeGift + gift);
    RunFor(0.35);
    Shot("gift-coins");
    EXPECT_TRUE(windowOpen()) << "the coins fly for 2 s first";
    RunFor(1.6);
    expectNextLevel();
    EXPECT_EQ(storage().CoinStash(), m_CoinsBeforeGift + gift);
}

TEST_F(GiftWindowScenarioTest, WithoutRewardedOffersTheWindowEndsThroughLoseItPayingNothing) {
    ASSERT_NO_FATAL_FAILURE(winGiftLevel(false));
    RunFor(2.5);
    EXPECT_FALSE(button("RewardWindow/Canvas/Root/Get/Button").Interactable()) << "the get button stays inert";
    ASSERT_TRUE(button("RewardWindow/Canvas/Root/Lose/Button").Interactable()) << "LOSE IT shows after its delay";
    EXPECT_EQ(Object("RewardWindow/Canvas/Root/Lose/Button/Label").GetComponent<engine::UIText>()->GetText(), "LOSE IT");
    Tap("RewardWindow/Canvas/Root/Get/Button");
    RunFor(0.3);
    EXPECT_FALSE(Object("RewardWindow/Canvas/Root/Claim").ActiveInHierarchy()) << "a tap on the dimmed get does nothing";

    Shot("gift-lose-it");
    Tap("RewardWindow/Canvas/Root/Lose/Button");
    RunFor(0.2);
    EXPECT_FALSE(game().RewardWindow->OfferAccepted);
    expectNextLevel();
    EXPECT_EQ(storage().CoinStash(), m_CoinsBeforeGift) << "losing the gift pays nothing";
}

}  // namespace
