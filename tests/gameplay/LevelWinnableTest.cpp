// Every authored level on the real main scene can be won and is not won by itself: with each
// obstacle on its target pose a ball from the launcher reaches the goal within a few seconds of
// game time; with the obstacles as the level starts, none does. Each obstacle has a travel range
// for every motion it has, and wherever the obstacles sit within their ranges none of them cuts
// into a wall, a basket, the launcher or another obstacle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <ostream>
#include <string>
#include <vector>

#include "LevelChecks.h"
#include "config/GameConfig.h"
#include "gameplay/BallShooter.h"
#include "gameplay/DynamicObjects.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelController.h"
#include "platform/assets/AssetStore.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "state/StorageKeys.h"
#include "support/LogChecks.h"
#include "support/MainSceneFixture.h"

using namespace TessalySDKSlim;
using GameManagerV1::eGameState;
using Project::Core::GameConfig;

namespace levels {
void PrintTo(const Level& level, std::ostream* os) { *os << level.Template << " as level " << level.PlayedAs; }
}  // namespace levels

namespace {

/// The levels of the shipped GameConfig, read once: a new level is covered without touching a test.
std::vector<levels::Level> configuredLevels() {
    engine::AssetStore store(engine::AssetStore::DefaultRoot());
    std::string error;
    std::vector<levels::Level> found = levels::ConfiguredLevels(store, &error);
    engine::AssetStore::SetCurrent(nullptr);
    GameConfig::ClearInstance();
    return found;
}

/// Sample spacing along a range: thinner than any wall, so a sweep cannot step over one.
constexpr float k_DegreesPerSample = 5;
constexpr float k_UnitsPerSample = 0.1f;
/// Shrinks the probe boxes: an obstacle resting on the floor or grazing a face is not cutting in.
constexpr float k_Contact = 0.02f;

/// One axis of one obstacle, with the samples of its range.
struct SampledAxis {
    levels::Axis Along;
    int Samples;
    void toLeast() const { Along.Drag(-2 * Along.Span()); }
    void nextSample() const { Along.Drag(Along.Span() / static_cast<float>(Samples)); }
};

class LevelWinnableTest : public test::MainSceneFixture, public ::testing::WithParamInterface<levels::Level> {
protected:
    GameManager& game() { return *GameManager::Instance(); }
    Project::Core::LevelController& level() { return *game().LevelController; }

    /// The launch resumes at the case's level; an ordinary level is replayed from the stored template index.
    void startTheLevel() {
        const levels::Level& c = GetParam();
        Prefs().SetInt(StorageKeys::HighScoreLevel, c.PlayedAs);
        Prefs().SetInt(StorageKeys::LastLevelPrefabIndex, c.Index);
        StartMainScene();
        Step();
        ASSERT_TRUE(game().LevelController) << "the first frame loads the level";
        ASSERT_EQ(level().Name(), c.Name());
        ASSERT_TRUE(level().BallShooter) << "the level has a launcher";
        ASSERT_FALSE(level().DynamicObjects.empty()) << "the level has something to solve";
    }
    /// Starts play; a launcher that only fires on a tap (the bonus level) fires once.
    void play() {
        game().LevelStarted();
        if (!level().BallShooter->IsShooting()) level().BallShooter->Shoot();
    }
    /// Every axis an obstacle of the level moves along, with the samples of its range; the test fails
    /// on an axis without a range.
    std::vector<SampledAxis> sampledAxes() {
        levels::ForgetTargets(level());  // no snapping while they are swept
        std::vector<SampledAxis> axes;
        for (const levels::Axis& axis : levels::AxesOf(level())) {
            EXPECT_TRUE(axis.Bounded()) << axis.Label << " has no travel range";
            if (!axis.Bounded()) continue;
            const float spacing = axis.Turns ? k_DegreesPerSample : k_UnitsPerSample;
            axes.push_back({axis, std::max(1, static_cast<int>(std::ceil(axis.Span() / spacing)))});
        }
        return axes;
    }
    /// Calls `check` at every combination of samples of axes[i..].
    static void sweep(const std::vector<SampledAxis>& axes, std::size_t i, const std::function<void()>& check) {
        if (i == axes.size()) return check();
        axes[i].toLeast();
        for (int sample = 0; sample <= axes[i].Samples; ++sample) {
            if (sample > 0) axes[i].nextSample();
            sweep(axes, i + 1, check);
        }
    }
    /// What a solid collider of the obstacle cuts into: anything solid but balls and itself.
    static std::vector<std::string> cutsInto(const Project::Core::DynamicObjects& obstacle) {
        std::vector<std::string> found;
        constexpr std::uint32_t notBalls = ~(1u << static_cast<int>(Project::Core::eLayers::Ball));
        for (const engine::BoxCollider* box : obstacle.GetGameObject().GetComponentsInChildren<engine::BoxCollider>()) {
            if (box->IsTrigger()) continue;
            const engine::Transform& t = box->GetTransform();
            const engine::Vector3 half = box->Size() * glm::abs(t.LossyScale()) * 0.5f - k_Contact;
            for (const engine::Collider* other : engine::Physics::OverlapBox(t.TransformPoint(box->Center()), half, t.Rotation(), notBalls)) {
                if (other->IsTrigger() || other->GetTransform().IsChildOf(obstacle.GetTransform())) continue;
                found.push_back(other->GetGameObject().Name());
            }
        }
        return found;
    }
    bool scoresWithin(double seconds) {
        for (int frame = 0; frame < seconds * 60 && game().GameState != eGameState::Finished; ++frame) Step();
        return game().GameState == eGameState::Finished;
    }
};

}  // namespace

TEST_P(LevelWinnableTest, ABallReachesTheGoalOnceEveryObstacleIsOnItsTarget) {
    startTheLevel();
    for (const engine::Ref<Project::Core::DynamicObjects>& obstacle : level().DynamicObjects)
        ASSERT_TRUE(obstacle->Reference) << obstacle->Name() << " has a target pose";
    levels::PlaceOnTargets(level());
    play();
    EXPECT_TRUE(scoresWithin(levels::k_WinSeconds)) << "no ball reached the goal";
    EXPECT_EQ(test::UnexpectedErrors(Logs), std::vector<std::string>{});
}

TEST_P(LevelWinnableTest, NoBallReachesTheGoalWhileTheObstaclesAreAsTheLevelStarts) {
    startTheLevel();
    play();
    EXPECT_FALSE(scoresWithin(levels::k_UnsolvedSeconds)) << "the level wins itself";
}

TEST_P(LevelWinnableTest, EveryObstacleStaysClearOfWallsBasketsAndOtherObstaclesAcrossItsRange) {
    startTheLevel();
    const std::vector<SampledAxis> axes = sampledAxes();
    int cuts = 0;
    sweep(axes, 0, [&] {
        for (const engine::Ref<Project::Core::DynamicObjects>& obstacle : level().DynamicObjects) {
            const std::vector<std::string> into = cutsInto(*obstacle);
            if (into.empty() || ++cuts > 3) continue;  // the first few are enough to see the fault
            const engine::Vector3 at = obstacle->GetTransform().Position();
            ADD_FAILURE() << std::setprecision(3) << obstacle->Name() << " at (" << at.x << ", " << at.z
                          << ") turned " << obstacle->GetTransform().EulerAngles().y << " cuts into " << into.front();
        }
    });
    EXPECT_EQ(cuts, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelWinnableTest, ::testing::ValuesIn(configuredLevels()),
                         [](const ::testing::TestParamInfo<levels::Level>& row) { return row.param.Name(); });
