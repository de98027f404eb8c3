/*
 * Tests the tween shortcuts that move, rotate and scale scene transforms. The fixture adds a scene
 * with one box to the private tween engine, and tests create further objects when they need a
 * target to destroy or a parent. The first tests cover target lifetime and lookup by target. The
 * rest compare positions, rotations and scales at chosen times with values worked out from the
 * start, the end and the loop type.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TweenFixture.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TransformTweens.h"

using namespace engine;

namespace {

class TransformTweenTest : public TweenTest {
protected:
    // Members are built in this order, and the references need it: box comes from scene and
    // transform from box. The base fixture's engine is built before them and outlives the scene.
    Scene scene;
    GameObject& box = scene.CreateGameObject("Box");
    Transform& transform = box.GetTransform();
};

// The angle is in degrees: a half turn reads as 180.
float AngleBetween(const Quaternion& a, const Quaternion& b) { return Math::Angle(a, b); }

// Pairs a label for failure messages with a way to destroy an object, so immediate and deferred
// destruction meet the same expectations.
struct DestroyCase {
    const char* name;
    std::function<void(Scene&, GameObject&)> destroy;
};

const DestroyCase k_DestroyCases[] = {
    {"destroyed at once", [](Scene& s, GameObject& go) { s.DestroyImmediate(go); }},
    {"destroyed at the end of the frame",
     [](Scene& s, GameObject& go) {
         s.Destroy(go);
         // Destroy is deferred, so the frame has to be ended here for the object to be gone before
         // the next tween update.
         s.EndOfFrame(0);
     }},
};

}  // namespace

TEST_F(TransformTweenTest, ADestroyedTargetEndsItsTweenQuietly) {
    for (const DestroyCase& c : k_DestroyCases) {
        SCOPED_TRACE(c.name);
        GameObject& go = scene.CreateGameObject("Doomed");
        int callbacks = 0;
        auto tween = Tweens::Move(go.GetTransform(), {0, 5, 0}, 1)
                         .OnUpdate([&] { ++callbacks; })
                         .OnComplete([&] { ++callbacks; })
                         .OnKill([&] { ++callbacks; });
        Step(0.25f);
        // The first step already ran OnUpdate on the live target; clearing the count leaves just
        // the calls made after destruction.
        callbacks = 0;
        c.destroy(scene, go);
        Step(0.25f);
        // Even a completing kill must not run callbacks or write to the destroyed transform.
        tweens.KillAll(true);
        Step(1);
        EXPECT_EQ(callbacks, 0);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_EQ(tweens.LiveCount(), 0);
    }
}

TEST_F(TransformTweenTest, ASequenceGoesOnPastAChildWhoseTargetWasDestroyed) {
    GameObject& go = scene.CreateGameObject("Doomed");
    bool childCompleted = false, after = false, completed = false;
    // The lost child keeps its second on the timeline: the callback still comes at 1 s and the
    // second scale still runs from 1 s to 2 s. The child's own OnComplete is skipped.
    Tweens::Sequence()
        .Append(Tweens::Scale(go.GetTransform(), {2, 2, 2}, 1).OnComplete([&] { childCompleted = true; }))
        .AppendCallback([&] { after = true; })
        .Append(Tweens::Scale(transform, {3, 3, 3}, 1))
        .OnComplete([&] { completed = true; });
    RunUntil(0.5);
    scene.DestroyImmediate(go);
    RunUntil(2);
    EXPECT_FALSE(childCompleted);
    EXPECT_TRUE(after);
    EXPECT_TRUE(completed);
    EXPECT_EQ(transform.LocalScale(), Vector3(3));
}

TEST_F(TransformTweenTest, KillTargetFindsTheShortcutsOfATransform) {
    Tweens::LocalMove(transform, {1, 0, 0}, 1);
    Tweens::LocalRotate(transform, {0, 90, 0}, 1);
    Tweens::PunchScale(transform, {0.2f, 0.2f, 0.2f}, 1);
    GameObject& other = scene.CreateGameObject("Other");
    Tweens::Scale(other.GetTransform(), {2, 2, 2}, 1);
    // The shortcuts register the transform as their target themselves, so three tweens match
    // without SetTarget and the one on the other object survives.
    EXPECT_EQ(tweens.KillTarget(transform), 3);
    EXPECT_EQ(tweens.LiveCount(), 1);
}

TEST_F(TransformTweenTest, MovesReachWorldAndLocalPositionsAndRelativeOffsets) {
    GameObject& parent = scene.CreateGameObject("Parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    transform.SetParent(&parent.GetTransform(), false);
    transform.SetLocalPosition({1, 2, 3});
    // The goal is in world space. With the parent at x = 10, reaching the world origin leaves the
    // local position at (-10, 0, 0), from which the relative move below adds 1 to y.
    Tweens::Move(transform, {0, 0, 0}, 1);
    RunUntil(1);
    EXPECT_EQ(transform.Position(), Vector3(0));
    Tweens::LocalMove(transform, {0, 1, 0}, 1).SetRelative();
    Tweens::LocalMoveY(parent.GetTransform(), 4, 1);
    RunUntil(2);
    EXPECT_EQ(transform.LocalPosition(), Vector3(-10, 1, 0));
    EXPECT_EQ(parent.GetTransform().LocalPosition(), Vector3(10, 4, 0));
}

TEST_F(TransformTweenTest, FastRotationTakesTheShortWayRound) {
    transform.SetLocalRotation(Math::Euler({0, 10, 0}));
    // From 10 to 350 degrees the short way is 20 degrees backwards, so halfway is 0.
    Tweens::LocalRotate(transform, {0, 350, 0}, 1).SetEase(Ease::Linear);
    RunUntil(0.5);
    EXPECT_LT(AngleBetween(transform.LocalRotation(), Quaternion(1, 0, 0, 0)), 0.01f);  // through 0, not 180
    RunUntil(1);
    EXPECT_LT(AngleBetween(transform.LocalRotation(), Math::Euler({0, 350, 0})), 0.01f);
}

TEST_F(TransformTweenTest, IncrementalRotationsCarryOnFromEachPassesEnd) {
    // Each pass adds another 90 degrees to the last end: at 1.5 s the total is 90 + 45 = 135, and
    // three passes give 270.
    Tweens::LocalRotate(transform, {0, 90, 0}, 1).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    RunUntil(1.5);
    EXPECT_LT(AngleBetween(transform.LocalRotation(), Math::Euler({0, 135, 0})), 0.01f);
    RunUntil(3);
    EXPECT_LT(AngleBetween(transform.LocalRotation(), Math::Euler({0, 270, 0})), 0.01f);
}

TEST_F(TransformTweenTest, LocalAxisAddTurnsAboutTheObjectsOwnAxesAndCanSpinForever) {
    const Quaternion start = Math::Euler({0, 90, 0});
    // Turning the box first makes its own z axis differ from the world's. The expected values
    // multiply the added turn on the right of `start`, which applies it about the box's own axes.
    transform.SetRotation(start);
    Tweens::Rotate(transform, {0, 0, 360}, 1, RotateMode::LocalAxisAdd)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    RunUntil(0.25);
    EXPECT_LT(AngleBetween(transform.Rotation(), start * Math::Euler({0, 0, 90})), 0.01f);
    RunUntil(0.5);
    EXPECT_NEAR(AngleBetween(transform.Rotation(), start), 180, 0.01f);  // a full turn, which Fast would skip
    // Three full turns are done and the fourth is three quarters through, so the rotation is 270
    // degrees past the start.
    RunUntil(3.75);
    EXPECT_LT(AngleBetween(transform.Rotation(), start * Math::Euler({0, 0, 270})), 0.01f);
}

namespace {

// Each case measures the scale once, `time` seconds after a fresh punch from scale 1.
struct PunchCase {
    float duration;
    int vibrato;
    float elasticity;
    double time;
    float scale;
};

}  // namespace

TEST_F(TransformTweenTest, PunchScaleSwingsOutAndBackToTheExactStart) {
    // With four swings the offsets shrink by a quarter of 0.2 each time: +0.2, -0.15, +0.1, then
    // 0. Elasticity scales the backward swing, so 0.5 turns -0.15 into -0.075 and the scale into
    // 0.925.
    const PunchCase cases[] = {
        // 0.15 s at vibrato 10 makes the two swings of a button press: out by 0.2, then back.
        {0.15f, 10, 1, 0.05, 1.2f},
        {0.15f, 10, 1, 0.15, 1.0f},
        // Four swings over 1 s, reached at 0.1, 0.3, 0.6 and 1 s, each smaller than the last.
        {1, 4, 1, 0.1, 1.2f},
        {1, 4, 1, 0.3, 0.85f},
        {1, 4, 0.5f, 0.3, 0.925f},
        {1, 4, 1, 0.6, 1.1f},
        {1, 4, 1, 1.0, 1.0f},
    };
    for (const PunchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s, vibrato " << c.vibrato << ", elasticity " << c.elasticity
                                        << " at " << c.time);
        // The previous case may have stopped in the middle of a swing, and a punch works from the
        // scale it finds.
        transform.SetLocalScale(Vector3(1));
        bool completed = false;
        Tweens::PunchScale(transform, {0.2f, 0.2f, 0.2f}, c.duration, c.vibrato, c.elasticity)
            .SetUpdate(true)
            .OnComplete([&] { completed = true; });
        // Game time stands still; the tween advances because SetUpdate(true) put it on real time.
        tweens.Update(0, static_cast<float>(c.time));
        EXPECT_NEAR(transform.LocalScale().x, c.scale, 1e-5f);
        // Both sides are floats so that the case ending at 0.15 s counts as complete: the double
        // 0.15 is slightly less than 0.15f.
        EXPECT_EQ(completed, static_cast<float>(c.time) >= c.duration);
        tweens.KillAll();
    }
}
