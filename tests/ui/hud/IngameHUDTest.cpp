// The in-game HUD follows the level (restart button, bonus banner and tap-to-shoot prompt), restarts
// the level from its button, and shows the praise pop-up with its authored motion and fade.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameManagerBase.h"
#include "ui/hud/HudRig.h"
#include "platform/assets/Template.h"
#include "ui/hud/IngameHUD.h"

namespace {

using Project::UI::IngameHUD;
using TessalySDKSlim::GameManagerV1::GameManagerBase;

class IngameHUDTest : public test::HudRig {
protected:
    // Both fades are shorter than the 0.35 s that the tests wait, so the values they read are
    // final ones.
    IngameHUDTest() {
        Config().HUD.FadingInSpeed = 0.3f;
        Config().HUD.FadingOutSpeed = 0.2f;
    }
    /// Button live, restart group alpha, banner shown (active) with its alpha, prompt shown.
    std::string Shown() {
        const auto active = [](const engine::RectTransform* r) { return r->GetGameObject().ActiveSelf(); };
        std::string s = Ingame().RestartBtn()->Interactable() ? "live" : "dead";
        s += " restart " + std::to_string(static_cast<int>(AlphaOf(*Ingame().RestartRoot()) * 10 + 0.5f));
        if (active(Ingame().BonusGraphicRoot()))
            s += " banner " + std::to_string(static_cast<int>(AlphaOf(*Ingame().BonusGraphicRoot()) * 10 + 0.5f));
        if (active(Ingame().TapToShoot())) s += " prompt";
        return s;
    }
};

TEST_F(IngameHUDTest, TheRestartButtonAndBonusBannerFollowTheLevel) {
    struct Case {
        const char* Name;
        int Level;
        std::function<void(TessalySDKSlim::GameManager&)> Event;
        const char* Expected;  // after the fades
    };
    const auto start = [](TessalySDKSlim::GameManager& g) { g.LevelStarted(); };
    // Bonus levels come every 5, so 5 and 10 show the banner and 4 does not. The last case ends
    // without banner or prompt: a continue brings back only the restart button, even on a bonus
    // level.
    const std::vector<Case> cases{
        {"load", 4, [](TessalySDKSlim::GameManager&) {}, "dead restart 0"},
        {"start", 4, start, "live restart 10"},
        {"start on a bonus level", 5, start, "live restart 10 banner 10 prompt"},
        {"start on the next bonus level", 10, start, "live restart 10 banner 10 prompt"},
        {"completion", 5, [](TessalySDKSlim::GameManager& g) { g.LevelStarted(), g.LevelCompleted(); }, "dead restart 0"},
        {"failure", 5, [](TessalySDKSlim::GameManager& g) { g.LevelStarted(), g.GameOver(true); }, "dead restart 0"},
        {"continue on a bonus level", 5,
         [](TessalySDKSlim::GameManager& g) { g.LevelStarted(), g.GameOver(), g.LevelContinue(); }, "live restart 10"},
    };
    // The cases share one HUD, so each begins with a load that must undo whatever the previous one
    // left showing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        LoadLevel(c.Level);
        c.Event(Game());
        RunFor(0.35);
        EXPECT_EQ(Shown(), c.Expected);
    }
}

TEST_F(IngameHUDTest, ARestartTapResetsTheGameWhenThePressFeedbackEnds) {
    LoadLevel(3);
    Game().LevelStarted();
    RunFor(0.35);
    // Registered after the load and the start, so the only reset it can record is the one caused
    // by the tap.
    Events.Listen(GameManagerBase::OnGameReset, "GameReset");
    const int attempts = Storage().GameOverSessionAttempts();

    // A tap takes just two frames, which leaves the press feedback still running for the checks
    // that follow.
    Tap(*Ingame().RestartBtn()->GetGameObject().GetComponent<engine::RectTransform>());
    EXPECT_TRUE(Events.Names().empty()) << "nothing happens during the 0.15 s punch";
    EXPECT_TRUE(Ingame().RestartBtn()->Interactable());
    RunFor(0.15);
    EXPECT_EQ(Events.Names(), std::vector<std::string>{"GameReset"});
    EXPECT_EQ(Storage().GameOverSessionAttempts(), attempts + 1) << "a restart is a failed attempt";
    EXPECT_EQ(Storage().CurrentLevel(), 3) << "the same level comes back";
    EXPECT_FALSE(Ingame().RestartBtn()->Interactable()) << "dead until the level starts again";
}

TEST_F(IngameHUDTest, APopupAppearsWhereTheTemplateSitsRisesFadesAndGoes) {
    engine::RectTransform& spot = *Ingame().GetGameObject().GetTransform().Find("InfoPopup")->GetGameObject()
                                       .GetComponent<engine::RectTransform>();
    engine::GameObject* popup = Ingame().CreateInfoPopup("GREAT!");
    ASSERT_NE(popup, nullptr);
    // The raw pointer would dangle once the copy is destroyed; this reference turns false instead
    // and can be tested at the end.
    engine::Ref<engine::GameObject> alive(popup);
    auto& rect = static_cast<engine::RectTransform&>(popup->GetTransform());
    engine::UIText* label = popup->GetComponentInChildren<engine::UIText>();

    EXPECT_EQ(popup->GetTransform().Parent(), spot.Parent());
    EXPECT_TRUE(popup->ActiveSelf());
    EXPECT_FALSE(spot.GetGameObject().ActiveSelf()) << "the template stays hidden";
    EXPECT_EQ(rect.AnchoredPosition(), spot.AnchoredPosition());
    EXPECT_EQ(label->GetText(), "GREAT!");

    std::vector<float> alphas;
    // Samples the alpha at 0.5, 1.0, 1.5 and 2.0 s, so alphas[0] falls after the fade in and
    // alphas[3] after the fade out.
    for (int i = 0; i < 4; ++i) {
        RunFor(0.5);
        alphas.push_back(label->Alpha());
    }
    EXPECT_GT(rect.AnchoredPosition().y, spot.AnchoredPosition().y + 100) << "it rises";
    EXPECT_GT(alphas[0], 0.8f) << "it fades in";
    EXPECT_LT(alphas[3], 0.05f) << "and out";
    // Brings the total to 5.1 s, just past the copy's life. From here `popup`, `rect` and `label`
    // must not be used.
    RunFor(3.1);
    EXPECT_FALSE(alive) << "a copy lives 5 s";
}

TEST_F(IngameHUDTest, AGameResetLeavesALivePopupInvisible) {
    engine::GameObject* popup = Ingame().CreateInfoPopup("NICE!");
    // By this time a pop-up has faded in, so the zero below comes from the reset. The copy is
    // still far from the end of its 5 s, which keeps the pointer valid.
    RunFor(0.5);
    Game().ResetGame();
    Step();
    EXPECT_FLOAT_EQ(popup->GetComponentInChildren<engine::UIText>()->Alpha(), 0);
}

}  // namespace
