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

#include "config/GameConfig.h"
#include "gameplay/BallShooter.h"
#include "gameplay/DynamicObjects.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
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
/// How long an unsolved level is watched: six ball lives of constant shooting, a patient player's
/// wait with the balls piling up and knocking each other about.
constexpr double k_UnsolvedSeconds = 60;
/// Sample spacing along a range: thinner than any wall, so a sweep cannot step over one.
constexpr float k_DegreesPerSample = 5;
constexpr float k_UnitsPerSample = 0.1f;
/// Shrinks the probe boxes: an obstacle resting on the floor or grazing a face is not cutting in.
constexpr float k_Contact = 0.02f;

/// One motion of one obstacle, driven through its range by drag steps.
struct RangedMotion {
    Project::Core::DynamicObjects* Obstacle;
    bool Vertical;
    std::string Label;
    int Samples;

    void drag(float amount) const {
        if (Vertical)
            Obstacle->SetVertically(amount);
        else
            Obstacle->SetHorizontally(amount);
    }
    const Project::Core::MotionProperties& motion() const {
        if (Vertical) return Obstacle->Vertical();
        return Obstacle->Horizontal();
    }
    /// Drag per unit of the range: degrees for a turn, else scene units for a slide.
    float dragPerTravel() const {
        const Project::Core::MotionProperties& m = motion();
        if (m.EulerAngles != engine::Vector3{0, 0, 0}) return 1 / glm::length(m.EulerAngles);
        return 1 / (glm::length(m.Position) * Project::Core::DynamicObjects::k_PositionFactor);
    }
    float span() const { return motion().Range.y - motion().Range.x; }
    void toLeast() const { drag(-2 * span() * dragPerTravel()); }
    void nextSample() const { drag(span() / static_cast<float>(Samples) * dragPerTravel()); }
};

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
    /// Every motion an obstacle of the level has, with the samples of its range; the test fails
    /// on a motion without a range.
    std::vector<RangedMotion> rangedMotions() {
        std::vector<RangedMotion> motions;
        for (const engine::Ref<Project::Core::DynamicObjects>& obstacle : level().DynamicObjects) {
            obstacle->Reference = nullptr;  // no snapping while it is swept
            for (const bool vertical : {true, false}) {
                RangedMotion m{obstacle.Get(), vertical, obstacle->Name() + (vertical ? " vertically" : " horizontally"), 0};
                const Project::Core::MotionProperties& motion = m.motion();
                if (motion.Position == engine::Vector3{0, 0, 0} && motion.EulerAngles == engine::Vector3{0, 0, 0})
                    continue;
                EXPECT_TRUE(std::isfinite(m.span())) << m.Label << " has no travel range";
                if (!std::isfinite(m.span())) continue;
                const bool turns = motion.EulerAngles != engine::Vector3{0, 0, 0};
                m.Samples = std::max(1, static_cast<int>(std::ceil(m.span() / (turns ? k_DegreesPerSample : k_UnitsPerSample))));
                motions.push_back(m);
            }
        }
        return motions;
    }
    /// Calls `check` at every combination of samples of motions[i..].
    static void sweep(const std::vector<RangedMotion>& motions, std::size_t i, const std::function<void()>& check) {
        if (i == motions.size()) return check();
        motions[i].toLeast();
        for (int sample = 0; sample <= motions[i].Samples; ++sample) {
            if (sample > 0) motions[i].nextSample();
            sweep(motions, i + 1, check);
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

TEST_P(LevelWinnableTest, EveryObstacleStaysClearOfWallsBasketsAndOtherObstaclesAcrossItsRange) {
    startTheLevel();
    const std::vector<RangedMotion> motions = rangedMotions();
    int cuts = 0;
    sweep(motions, 0, [&] {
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

INSTANTIATE_TEST_SUITE_P(Levels, LevelWinnableTest, ::testing::ValuesIn(k_Levels),
                         [](const ::testing::TestParamInfo<LevelCase>& row) {
                             return std::filesystem::path(row.param.Template).stem().string();
                         });
