// Every authored level on the real main scene can be won and is not won by itself: with each
// obstacle on its target pose a ball from the launcher reaches the goal within a few seconds of
// game time; with the obstacles as the level starts, none does.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "config/GameConfig.h"
#include "gameplay/BallShooter.h"
#include "gameplay/DynamicObjects.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelController.h"
#include "state/StorageKeys.h"
#include "support/LogChecks.h"
#include "support/MainSceneFixture.h"

using namespace TessalySDKSlim;
using GameManagerV1::eGameState;
using Project::Core::GameConfig;

namespace {

struct LevelCase {
    const char* Template;
    /// The level number it is played as: 1 is the tutorial, every NLevelForBonus-th the bonus level.
    int Level;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.Template << " as level " << c.Level; }

const LevelCase k_Levels[] = {
    {"templates/levels/Level_Tutorial.json", 1},
    {"templates/levels/Level_01.json", 2},
    {"templates/levels/Level_02.json", 3},
    {"templates/levels/Level_Bonus.json", 5},
};

/// Long enough for the first shots to reach the far end of the arena, short of a lucky rebound.
constexpr double k_ScoringSeconds = 4;
/// How long an unsolved level is watched.
constexpr double k_UnsolvedSeconds = 6;

class LevelWinnableTest : public test::MainSceneFixture, public ::testing::WithParamInterface<LevelCase> {
protected:
    GameManager& game() { return *GameManager::Instance(); }
    Project::Core::LevelController& level() { return *game().LevelController; }

    /// The launch resumes at the case's level; an ordinary level is replayed from the stored template index.
    void startTheLevel() {
        const LevelCase& c = GetParam();
        Prefs().SetInt(StorageKeys::HighScoreLevel, c.Level);
        const auto& ordinary = GameConfig::Instance()->Levels.LevelPrefabs;
        for (std::size_t i = 0; i < ordinary.size(); ++i)
            if (ordinary[i].Path == c.Template) Prefs().SetInt(StorageKeys::LastLevelPrefabIndex, static_cast<int>(i));
        StartMainScene();
        Step();
        ASSERT_TRUE(game().LevelController) << "the first frame loads the level";
        ASSERT_EQ(level().Name(), std::filesystem::path(c.Template).stem().string())
            << "an ordinary level must be listed in Levels.LevelPrefabs";
        ASSERT_TRUE(level().BallShooter) << "the level has a launcher";
        ASSERT_FALSE(level().DynamicObjects.empty()) << "the level has something to solve";
    }
    /// Starts play; a launcher that only fires on a tap (the bonus level) fires once.
    void play() {
        game().LevelStarted();
        if (!level().BallShooter->IsShooting()) level().BallShooter->Shoot();
    }
    bool scoresWithin(double seconds) {
        for (int frame = 0; frame < seconds * 60 && game().GameState != eGameState::Finished; ++frame) Step();
        return game().GameState == eGameState::Finished;
    }
};

}  // namespace

TEST_P(LevelWinnableTest, ABallReachesTheGoalOnceEveryObstacleIsOnItsTarget) {
    startTheLevel();
    for (const engine::Ref<Project::Core::DynamicObjects>& obstacle : level().DynamicObjects) {
        ASSERT_TRUE(obstacle->Reference) << obstacle->Name() << " has a target pose";
        const engine::Transform& target = obstacle->Reference->GetTransform();
        obstacle->GetTransform().SetPosition(target.Position());
        obstacle->GetTransform().SetRotation(target.Rotation());
    }
    play();
    EXPECT_TRUE(scoresWithin(k_ScoringSeconds)) << "no ball reached the goal";
    EXPECT_EQ(test::UnexpectedErrors(Logs), std::vector<std::string>{});
}

TEST_P(LevelWinnableTest, NoBallReachesTheGoalWhileTheObstaclesAreAsTheLevelStarts) {
    startTheLevel();
    play();
    EXPECT_FALSE(scoresWithin(k_UnsolvedSeconds)) << "the level wins itself";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelWinnableTest, ::testing::ValuesIn(k_Levels),
                         [](const ::testing::TestParamInfo<LevelCase>& row) {
                             return std::filesystem::path(row.param.Template).stem().string();
                         });
