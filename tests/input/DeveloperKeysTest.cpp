// The developer keyboard shortcuts of the input manager call the game flow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManagerBase.h"
#include "input/InputManager.h"
#include "input/InputRig.h"
#include "support/ManagerScene.h"

namespace {

using engine::KeyCode;
using TessalySDKSlim::GameManagerV1::GameManagerBase;
using TessalySDKSlim::GameManagerV1::eGameState;

// Fixture with the manager scene plus an input manager; it records game flow events by name, so
// tests can compare their exact order.
class DeveloperKeysTest : public test::InputRig {
protected:
    DeveloperKeysTest() {
        // The callback adds the input manager to the same scene as the other managers while that
        // scene is being built.
        m_Game = test::ManagerScene::Build(GetScene(), [](test::ManagerScene& m) {
            m.Game->GetGameObject().GetScene().CreateGameObject("Input").AddComponent<TessalySDKSlim::InputManager>();
        });
        Step();  // the first level loads
        // Subscribed only after the first level has loaded, so that load does not appear in the
        // recorded events.
        Events.Listen(GameManagerBase::OnGameReset, "GameReset");
        Events.Listen(GameManagerBase::OnLevelReset, "LevelReset");
        Events.Listen(GameManagerBase::OnLevelLoaded, "LevelLoaded");
        Events.Listen(GameManagerBase::OnLevelStarted, "LevelStarted");
        Events.Listen(GameManagerBase::OnLevelCompleted, "LevelCompleted");
        Events.Listen(GameManagerBase::OnLevelFailedNoContinue, "LevelFailedNoContinue");
    }

    TessalySDKSlim::StorageManager& Storage() { return *m_Game.Storage; }
    TessalySDKSlim::GameManager& Game() { return *m_Game.Game; }

    /// Presses the keys together in one frame, holding `held` down through it.
    void Press(const std::vector<KeyCode>& keys, std::vector<KeyCode> held = {}) {
        // Held keys go down first, so a modifier such as Shift is already down when the main key
        // arrives in the same frame.
        for (KeyCode k : held) Script().KeyDown(k);
        for (KeyCode k : keys) Script().Key(k);
        Step();
        // The modifiers are let go only after the frame that acted, and the extra step lets the
        // release arrive before the next Press.
        for (KeyCode k : held) Script().KeyUp(k);
        Step();
    }

private:
    test::ManagerScene m_Game;
};

TEST_F(DeveloperKeysTest, RRestartsTheLevelAndShiftRResetsIt) {
    // Taken as a baseline, so the test does not depend on what the count starts at.
    const int attempts = Storage().GameOverSessionAttempts();
    Press({KeyCode::R});
    EXPECT_EQ(Events.Names(), (std::vector<std::string>{"GameReset", "LevelLoaded"}));
    EXPECT_EQ(Storage().GameOverSessionAttempts(), attempts + 1) << "a restart counts a failed attempt";

    Events.Clear();
    Press({KeyCode::R}, {KeyCode::LeftShift});
    EXPECT_EQ(Events.Names(), (std::vector<std::string>{"LevelReset", "LevelLoaded"}));
    EXPECT_EQ(Storage().GameOverSessionAttempts(), attempts + 1) << "a level reset counts nothing";
}

TEST_F(DeveloperKeysTest, EAndQStepThePersistedLevelAndResetTheGame) {
    struct Case {
        int From;
        KeyCode Key;
        int To;
    };
    // The last case is the lower bound: Q at level 0 stays at 0 instead of going to -1, yet the
    // game is still reset.
    for (const Case& c : {Case{3, KeyCode::E, 4}, Case{3, KeyCode::Q, 2}, Case{0, KeyCode::Q, 0}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.From << (c.Key == KeyCode::E ? " E" : " Q"));
        Storage().SetCurrentLevel(c.From);
        // Cleared after the level is set, so only what the key causes is compared.
        Events.Clear();
        Press({c.Key});
        EXPECT_EQ(Storage().CurrentLevel(), c.To);
        EXPECT_EQ(Events.Names(), (std::vector<std::string>{"GameReset", "LevelLoaded"}));
    }
}

TEST_F(DeveloperKeysTest, OneWinsAndTwoLosesTheLevelInPlayOnlyOnce) {
    struct Case {
        KeyCode Key;
        eGameState Verdict;
        const char* Event;
    };
    for (const Case& c : {Case{KeyCode::Alpha1, eGameState::Finished, "LevelCompleted"},
                          Case{KeyCode::Alpha2, eGameState::GameOver, "LevelFailedNoContinue"}}) {
        SCOPED_TRACE(c.Event);
        // Brings back a level waiting to start, since the previous case left it decided; the
        // reset's own events are then dropped.
        Game().ResetGame();
        Events.Clear();
        Press({c.Key});
        EXPECT_EQ(Game().GameState, c.Verdict) << "a level waiting to start is started, then decided";
        EXPECT_EQ(Events.Names(), (std::vector<std::string>{"LevelStarted", c.Event}));

        Events.Clear();
        // Both keys are tried after either verdict, so a win can neither repeat nor turn into a
        // loss, and the reverse.
        Press({KeyCode::Alpha1});
        Press({KeyCode::Alpha2});
        EXPECT_EQ(Game().GameState, c.Verdict) << "a decided level stays decided";
        EXPECT_EQ(Events.Names(), std::vector<std::string>{});

        Game().ResetGame();
        // Started directly this time, so the key should add only its verdict and no second
        // LevelStarted.
        Game().LevelStarted();
        Events.Clear();
        Press({c.Key});
        EXPECT_EQ(Events.Names(), std::vector<std::string>{c.Event}) << "a level in play is decided at once";
    }
}

TEST_F(DeveloperKeysTest, KeysDownInOneFrameActInTheTablesOrder) {
    Storage().SetCurrentLevel(5);
    // The keys are listed in the opposite order to the one expected. Q acts first, taking level 5
    // to 4 and loading it; then 1 starts and wins that new level.
    Press({KeyCode::Alpha1, KeyCode::Q});
    EXPECT_EQ(Events.Names(), (std::vector<std::string>{"GameReset", "LevelLoaded", "LevelStarted", "LevelCompleted"}))
        << "Q comes before 1 whatever order they went down in";
    // Winning does not itself move the stored level, so it stays at 5 - 1 = 4.
    EXPECT_EQ(Storage().CurrentLevel(), 4);
}

TEST_F(DeveloperKeysTest, AHeldKeyActsOnlyOnTheFrameItGoesDown) {
    // No KeyUp follows, so the key is down through all three steps.
    Script().KeyDown(KeyCode::Alpha1);
    Step();
    Step();
    Step();
    EXPECT_EQ(Events.Names(), (std::vector<std::string>{"LevelStarted", "LevelCompleted"}));
}

}  // namespace
