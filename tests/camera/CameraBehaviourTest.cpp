// The camera rig from its authored template: poses applied at once, blends over time (and a blend
// cut short by the next), zoom limits, the clamped follow, the focus turn and the finish widening.
#include <gtest/gtest.h>

#include <vector>

#include "camera/CameraBehaviour.h"
#include "config/GameConfig.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Template.h"
#include "platform/tween/TweenEngine.h"
#include "support/GameFixture.h"
#include "support/LogChecks.h"

namespace {

using engine::Vector3;
using Project::Core::CameraTransformData;
using Project::Core::GameConfig;
using Project::Util::CameraBehaviour;

// The step of all simulated time here: Run(0.5) makes 50 frames of it, and the smoothing test
// works its numbers out from it.
constexpr double k_Frame = 0.01;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

/// The same rotation, whatever Euler angles name it.
void ExpectSameRotation(const engine::Quaternion& actual, const Vector3& eulerDegrees, const char* what) {
    EXPECT_LT(engine::Math::Angle(actual, engine::Math::Euler(eulerDegrees)), 0.05f) << what;
}

// The tests use the authored rig but overwrite the poses and rates of the configuration with round
// numbers, so that expected values can be worked out by hand.
class CameraBehaviourTest : public test::GameFixture {
protected:
    CameraBehaviourTest() {
        // The configuration is changed before the rig is instantiated, so whatever the rig reads
        // while it starts up already has these values.
        auto& camera = Config().Camera;
        // The three poses differ from one another in each of their five parts, so a part left over
        // from another pose shows up in ExpectShowing.
        camera.m_TransformDatas = {
            Pose({35, 0, 0}, {0, 9, -12}, {0, 0, 0}, {0, 0, 0}, 50),
            Pose({50, 10, 0}, {1, 12, -8}, {0, 1, 2}, {0, 30, 0}, 60),
            Pose({20, -20, 0}, {-2, 5, -14}, {3, 0, 0}, {0, -15, 0}, 40),
        };
        camera.CameraMoveTime = 1;
        // With a linear ease the share of time passed equals the share of the way covered, which
        // the checks in the middle of a blend rely on.
        camera.TransitionEase = engine::Ease::Linear;
        camera.EdgePan = 1.5f;
        camera.RotationsPerMinute = 1.5f;
        // This is the k in the smoothing test: with frames of 0.01 s one step covers 4 x 0.01 = 4%
        // of the way.
        Config().GamePlay.StandardDeltaTimeMultiplier = 4;

        auto rig = m_Content.LoadTemplate("templates/scene/CameraRig.json");
        EXPECT_TRUE(rig) << "the authored rig template loads";
        m_Rig = engine::Instantiate(GetScene(), *rig.Value).GetComponent<CameraBehaviour>();
        EXPECT_EQ(test::Errors(Logs), std::vector<std::string>{});
    }

    static GameConfig& Config() { return *GameConfig::Instance(); }
    static CameraTransformData Pose(Vector3 rotation, Vector3 position, Vector3 rootPosition, Vector3 rootRotation,
                                    float fov) {
        CameraTransformData pose;
        pose.CameraRotation = rotation;
        pose.CameraPosition = position;
        pose.RootPosition = rootPosition;
        pose.RootRotation = rootRotation;
        pose.CameraFieldOfView = fov;
        return pose;
    }
    const CameraTransformData& PoseAt(int index) { return Config().Camera.m_TransformDatas[index]; }

    CameraBehaviour& Rig() { return *m_Rig; }
    engine::Transform& Holder() { return *Rig().Camera; }
    engine::Transform& Overhead() { return Rig().OverheadCamera->GetTransform(); }
    float MainFov() { return Rig().MainCamera->FieldOfView(); }
    float OverheadFov() { return Rig().OverheadCamera->FieldOfView(); }

    void Run(double seconds) { GetRuntime().RunFor(seconds, k_Frame); }

    /// Both cameras show `pose` exactly; the root shows `root`.
    void ExpectShowing(const CameraTransformData& pose, const CameraTransformData& root) {
        // The root has its own expected pose because a blend changes the cameras alone; after one,
        // the two arguments differ.
        ExpectNear(Holder().LocalPosition(), pose.CameraPosition, 1e-4f, "camera holder position");
        ExpectSameRotation(Holder().LocalRotation(), pose.CameraRotation, "camera holder rotation");
        ExpectNear(Overhead().LocalPosition(), pose.CameraPosition, 1e-4f, "overhead camera position");
        ExpectSameRotation(Overhead().LocalRotation(), pose.CameraRotation, "overhead camera rotation");
        EXPECT_FLOAT_EQ(MainFov(), pose.CameraFieldOfView);
        EXPECT_FLOAT_EQ(OverheadFov(), pose.CameraFieldOfView);
        ExpectNear(Rig().Parent->LocalPosition(), root.RootPosition, 1e-4f, "root position");
        ExpectSameRotation(Rig().Parent->LocalRotation(), root.RootRotation, "root rotation");
    }

private:
    engine::AssetStore m_Content{engine::AssetStore::DefaultRoot()};
    CameraBehaviour* m_Rig = nullptr;
};

TEST_F(CameraBehaviourTest, TheAuthoredRigShowsTheStartPoseOfTheConfiguration) {
    // The rig keeps its authored pose during play, so it must match the pose the game starts with.
    Project::Core::GameConfig::ClearInstance();
    engine::AssetStore real(engine::AssetStore::DefaultRoot());
    // The cached configuration has been dropped, so the next Instance() call loads the shipped one
    // through this store instead of returning the fixture's three poses.
    engine::AssetStore::SetCurrent(&real);
    const GameConfig& shipped = *GameConfig::Instance();
    const CameraTransformData& start = shipped.Camera.GetCameraTransformData(shipped.Camera.StartGameCameraIndex);
    // No pose has been applied to the rig in this test, so this compares the template's own values
    // with the configured start pose.
    ExpectShowing(start, start);
    EXPECT_FLOAT_EQ(Rig().m_FOV, start.CameraFieldOfView);
    // The local store dies with this test, so another one has to become current before it ends.
    UseAssets(test::SpineAssets());
}

TEST_F(CameraBehaviourTest, ADefaultPoseIsAppliedAtOnceToBothCamerasAndTheRoot) {
    // Pose 0 comes last, when the rig still shows pose 2, so the return of the root to zero
    // position and rotation is tested as well.
    for (int index : {1, 2, 0}) {
        SCOPED_TRACE(testing::Message() << "pose " << index);
        Rig().SetDefaultTransform(index);
        ExpectShowing(PoseAt(index), PoseAt(index));
        EXPECT_FLOAT_EQ(Rig().m_FOV, PoseAt(index).CameraFieldOfView) << "the zoom base follows the pose";
        EXPECT_EQ(Rig().m_CameraTransformData.CameraPosition, PoseAt(index).CameraPosition);
    }
    // Without an argument the configured index is used. 7 lies past the three poses and must give
    // the last one, index 2; wrapping round would give 7 % 3 = 1.
    Config().Camera.m_CameraIndex = 7;
    Rig().SetDefaultTransform();
    ExpectShowing(PoseAt(2), PoseAt(2));
}

TEST_F(CameraBehaviourTest, ABlendMovesTheCamerasOverTheMoveTimeAndTurnsThemOverLonger) {
    Rig().SetDefaultTransform(0);
    const CameraTransformData& from = PoseAt(0);
    const CameraTransformData& to = PoseAt(1);
    Rig().SetCameraAngle(1);
    EXPECT_FLOAT_EQ(Rig().m_FOV, to.CameraFieldOfView) << "the zoom base is the target at once";

    Run(0.5);
    // Distance from the start divided by the whole distance gives the share of the way covered,
    // whatever the poses are.
    const float moved = glm::length(Holder().LocalPosition() - from.CameraPosition) /
                        glm::length(to.CameraPosition - from.CameraPosition);
    EXPECT_NEAR(moved, 0.5f, 0.02f) << "half the move time, half the way";
    // Halfway from 50 to 60 degrees the field of view is about 55, although m_FOV already holds
    // 60.
    EXPECT_NEAR(MainFov(), (from.CameraFieldOfView + to.CameraFieldOfView) / 2, 0.2f);
    EXPECT_EQ(OverheadFov(), MainFov());
    ExpectNear(Overhead().LocalPosition(), Holder().LocalPosition(), 1e-5f, "the overhead camera moves along");
    const engine::Quaternion fromTurn = engine::Math::Euler(from.CameraRotation);
    const float turned = engine::Math::Angle(Holder().LocalRotation(), fromTurn) /
                         engine::Math::Angle(engine::Math::Euler(to.CameraRotation), fromTurn);
    // After 0.5 s of a 1.4 s turn about 36% of the angle is done, against 50% of the move.
    EXPECT_NEAR(turned, 0.5f / 1.4f, 0.02f) << "the turn takes 1.4 times as long";

    // This brings the time to 1.05 s: past the move time of 1 s, but short of the 1.4 s of the
    // turn.
    Run(0.55);
    ExpectNear(Holder().LocalPosition(), to.CameraPosition, 1e-4f, "the move ends after the move time");
    EXPECT_GT(engine::Math::Angle(Holder().LocalRotation(), engine::Math::Euler(to.CameraRotation)), 0.5f)
        << "still turning";

    // At 1.45 s the turn has ended too, so the whole target pose can be compared.
    Run(0.4);
    ExpectShowing(to, from);  // a blend never moves the root
    EXPECT_FALSE(engine::TweenEngine::Current().IsTweening(engine::TweenId(&Holder())));
}

TEST_F(CameraBehaviourTest, ANewBlendStopsTheRunningOneWhereItIsAndStartsFromThere) {
    Rig().SetDefaultTransform(0);
    Rig().SetCameraAngle(1);
    Run(0.3);
    const Vector3 cut = Holder().LocalPosition();
    const float cutFov = MainFov();
    // Both blends create the same number of tweens, so an equal count after the second call proves
    // that the first set was removed; otherwise the two would add up.
    const int blendTweens = engine::TweenEngine::Current().LiveCount();

    Rig().SetCameraAngle(2);
    EXPECT_EQ(engine::TweenEngine::Current().LiveCount(), blendTweens) << "the cut blend's tweens are gone";
    Run(k_Frame);
    // From the cut to pose 2 is about 6.3 units, covered in 1 s, so one frame moves about 0.063
    // and the factor 1.5 raises the limit to about 0.094. A restart from pose 0 would show as a
    // jump of about 1.5 units.
    const float step = glm::length(PoseAt(2).CameraPosition - cut) * static_cast<float>(k_Frame) * 1.5f;
    EXPECT_LT(glm::length(Holder().LocalPosition() - cut), step) << "no jump: the new blend starts from the cut";
    EXPECT_NEAR(MainFov(), cutFov, 0.5f);

    Run(1.5);
    // The root still stands at pose 0, the last one set as default; neither blend touched it.
    ExpectShowing(PoseAt(2), PoseAt(0));
}

TEST_F(CameraBehaviourTest, ZoomWidensTheFieldOfViewByUpToFifteenDegrees) {
    Rig().SetDefaultTransform(1);  // base 60
    struct Case {
        float Distance;
        float Fov;
    };
    // The widening runs linearly from nothing at distance 1 to 15 degrees at distance 3, so
    // distance 2 gives 60 + 7.5. The first and last cases lie outside that span and must be held
    // at its ends.
    for (const Case& c : {Case{0.2f, 60}, Case{1, 60}, Case{2, 67.5f}, Case{3, 75}, Case{5, 75}}) {
        SCOPED_TRACE(testing::Message() << "distance " << c.Distance);
        Rig().Zoom(c.Distance);
        EXPECT_FLOAT_EQ(MainFov(), c.Fov);
        EXPECT_FLOAT_EQ(OverheadFov(), c.Fov);
        EXPECT_FLOAT_EQ(Rig().m_FOV, 60) << "zooming never moves the base";
    }
}

TEST_F(CameraBehaviourTest, FollowingNeverOffsetsTheRigSidewaysBeyondTheEdgePan) {
    for (const float edgePan : {1.5f, 0.0f}) {
        SCOPED_TRACE(testing::Message() << "EdgePan " << edgePan);
        Config().Camera.EdgePan = edgePan;
        const Vector3 point{2, 3, 4};
        float largest = 0;
        for (int frame = 0; frame < 600; ++frame) {
            // The second argument, 100, is far above both edge pans, so the limit and not the
            // input must decide the offset.
            Rig().Follow(point, 100);
            // The largest offset over all 600 frames is kept, because an overshoot in between
            // would no longer show once the rig has settled.
            largest = std::max(largest, std::abs(Rig().XAxis));
            Run(k_Frame);
        }
        EXPECT_LE(largest, edgePan);
        ExpectNear(Rig().GetTransform().Position(), point + Vector3(edgePan, 0, 0), 1e-3f,
                   "the rig settles on the point, offset along its right by the edge pan");
        EXPECT_NEAR(Rig().YAxis, point.y, 1e-3f);
    }
}

TEST_F(CameraBehaviourTest, FollowingSmoothsByTheRateTimesTheFrameTime) {
    GetRuntime().Step(k_Frame);  // the frame time of the calls below
    Rig().Follow({0, 10, 0}, 1);
    // k x dt = 4 x 0.01: height and position go 4% of the way, the sideways offset 2%.
    EXPECT_NEAR(Rig().YAxis, 0.4f, 1e-4f);
    EXPECT_NEAR(Rig().XAxis, 0.02f, 1e-4f);
    // The position goes 4% of the way to the offset and height already smoothed in the same call,
    // not to the raw point: 0.04 x 0.4 = 0.016 in height. That fixes the order of the updates
    // inside Follow.
    ExpectNear(Rig().GetTransform().Position(), Vector3(0.04f * 0.02f, 0.04f * 0.4f, 0), 1e-5f, "one step");
}

TEST_F(CameraBehaviourTest, TheFocusTurnMakesRotationsPerMinuteFullTurns) {
    for (int frame = 0; frame < 100; ++frame) {
        // The frame runs before the turn, so that RotateOnFocus finds a frame time of 0.01 s from
        // the first call on.
        Run(k_Frame);
        Rig().RotateOnFocus();
    }
    // 1.5 turns per minute for one second: 9 degrees about the vertical axis.
    ExpectSameRotation(Rig().GetTransform().Rotation(), {0, 9, 0}, "after one second");

    // The rig is still turned by 9 degrees here, so the check also shows that the given direction
    // replaces the old heading and is not added to it.
    Rig().SyncRotation({1, 0, 0});
    ExpectNear(Rig().GetTransform().Forward(), {1, 0, 0}, 1e-5f, "the rig looks along the given forward");
}

TEST_F(CameraBehaviourTest, AFinishedLevelWidensBothCamerasToNinetyDegrees) {
    Rig().SetDefaultTransform(0);
    Rig().LevelFinished();
    // Halfway through the move time of 1 s the angle must lie strictly between 50 and 90, which
    // rules out an instant change; the second run goes on to 1.1 s, past the end.
    Run(0.5);
    EXPECT_GT(MainFov(), 50);
    EXPECT_LT(MainFov(), 90);
    Run(0.6);
    EXPECT_FLOAT_EQ(MainFov(), 90);
    EXPECT_FLOAT_EQ(OverheadFov(), 90);
}

}  // namespace
