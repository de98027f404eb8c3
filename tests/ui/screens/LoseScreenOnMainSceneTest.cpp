// The lose screen in the real main scene, played headless: developer key 2 fails the level, the
// lose screen opens a second later with no continue and its restart brings the welcome screen back
// over the same level; a continue-able fall with offers available shows the countdown, and the
// continue resumes the level; the autoplayer meeting a lose screen restarts from it and says so.
// With DEFLECT_SCENARIO_SHOTS set, pictures of the screen with and without the continue are written.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "AutoPlayer.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelController.h"
#include "platform/ui/UI.h"
#include "support/LogChecks.h"
#include "support/MainSceneFixture.h"
#include "ui/screens/LoseScreen.h"
#include "ui/screens/MenuManager.h"

namespace {

using TessalySDKSlim::GameManager;
using TessalySDKSlim::GameManagerV1::eGameState;
using TessalySDKSlim::MenuManagerV1::MenuManagerBase;

class LoseScreenOnMainSceneTest : public test::MainSceneFixture {
protected:
    LoseScreenOnMainSceneTest() {
        StartMainScene();
        RunFor(0.5);  // the welcome screen fades in
    }

    GameManager& Game() { return *GameManager::Instance(); }
    engine::GameObject& Object(std::string_view path) {
        engine::GameObject* found = app::FindObject(GetScene(), path);
        if (!found) throw std::runtime_error("no scene object at " + std::string(path));
        return *found;
    }
    bool LoseOpen() { return MenuManagerBase::Instance()->IsScreenOpened<Project::UI::Screen_Lose>(); }
    std::string LevelName() { return Game().LevelController ? Game().LevelController->Name() : "none"; }
    void Tap(std::string_view uiPath) { TapAt(app::ScreenCentre(Object(uiPath))); }
    /// The welcome screen's start button covers the screen.
    void StartLevel() {
        Tap("Screens/Welcome/TapToStart");
        ASSERT_EQ(Game().GameState, eGameState::Playing);
    }
    void ExpectNoErrors() { EXPECT_EQ(test::UnexpectedErrors(Logs), std::vector<std::string>{}); }
    /// Frames of 1/60 s until `done` holds or `seconds` have passed; whether it held.
    template <class Condition>
    bool RunUntil(Condition done, double seconds) {
        for (int frame = 0; frame < seconds * 60 && !done(); ++frame) Step();
        return done();
    }
};

TEST_F(LoseScreenOnMainSceneTest, DeveloperKey2OpensTheLoseScreenAndRestartBringsTheWelcomeScreenBack) {
    const std::string level = LevelName();
    StartLevel();
    PressKey(engine::KeyCode::Alpha2);
    EXPECT_EQ(Game().GameState, eGameState::GameOver);
    EXPECT_FALSE(LoseOpen()) << "a second later";
    RunFor(1.0);
    ASSERT_TRUE(LoseOpen());
    EXPECT_EQ(Object("Screens/Lose/Root/Header/Title").GetComponent<engine::UIText>()->GetText(), "YOU FELL!");
    EXPECT_FALSE(Object("Screens/Lose/Root/Continue").ActiveSelf()) << "a forced failure offers no continue";
    RunFor(1.0);  // the header and the restart button pop in
    Shot("lose-no-continue");

    Tap("Screens/Lose/Root/Restart");
    RunFor(0.5);
    EXPECT_FALSE(Object("Screens/Lose").ActiveSelf());
    EXPECT_TRUE(Object("Screens/Welcome").ActiveSelf()) << "the welcome screen is back";
    EXPECT_EQ(LevelName(), level) << "over the same level";
    EXPECT_EQ(Game().GameState, eGameState::Idle);
    ExpectNoErrors();
}

TEST_F(LoseScreenOnMainSceneTest, WithOffersAvailableTheContinueResumesTheLevel) {
    const std::string level = LevelName();
    StartLevel();
    Game().GameOver(TessalySDKSlim::GameoverState::Fallen);
    EXPECT_EQ(Game().GameState, eGameState::GamePreOver);
    RunFor(4.0);  // open for 3 s: the countdown past half, the restart button popped in
    ASSERT_TRUE(LoseOpen());
    EXPECT_TRUE(Object("Screens/Lose/Root/Continue").ActiveSelf());
    EXPECT_TRUE(Object("Screens/Lose/Root/Continue/Offer/Button").GetComponent<engine::Button>()->Interactable());
    Shot("lose-continue");

    Tap("Screens/Lose/Root/Continue/Offer/Button");
    RunFor(0.3);
    EXPECT_FALSE(LoseOpen());
    EXPECT_FALSE(Object("Screens/Lose").ActiveSelf());
    EXPECT_EQ(Game().GameState, eGameState::Playing) << "the level goes on";
    EXPECT_EQ(Game().CurrContinueAmount, 1);
    EXPECT_EQ(LevelName(), level);
    ExpectNoErrors();
}

TEST_F(LoseScreenOnMainSceneTest, TheAutoplayerRestartsFromALoseScreenAndSaysSo) {
    std::FILE* progress = std::tmpfile();
    ASSERT_NE(progress, nullptr);
    auto& player = GetScene().CreateGameObject("AutoPlayer").AddComponent<app::AutoPlayer>();
    player.Touches = &Touches();
    player.Progress = progress;
    ASSERT_TRUE(RunUntil([&] { return Game().GameState == eGameState::Playing; }, 5)) << "it started the level";
    PressKey(engine::KeyCode::Alpha2);
    ASSERT_TRUE(RunUntil([&] { return player.Done(); }, 120)) << "it plays on";
    EXPECT_TRUE(player.Succeeded());

    std::rewind(progress);
    std::vector<std::string> lines;
    for (char line[256]; std::fgets(line, sizeof line, progress);) lines.emplace_back(line);
    std::fclose(progress);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Level 1 (Level_Tutorial): met the lose screen, restarting\n");
    EXPECT_EQ(lines[1].rfind("Level 1 (Level_Tutorial): won in ", 0), 0u) << lines[1];
    ExpectNoErrors();
}

}  // namespace
