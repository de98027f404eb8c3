// The animator of a throwing character and of a gift chest, driven frame by frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"

using namespace engine;

namespace {

constexpr double k_Frame = 0.125;  // exact in binary, so times add up exactly

/// Writes what it is told into a shared list.
class Recorder : public StateBehaviour {
    DEFLECT_STATE_BEHAVIOUR(Recorder)
    explicit Recorder(std::vector<std::string>& log) : m_Log(log) {}
    // The animator has already switched when it calls this, so the name is that of the state being
    // entered.
    void OnStateEnter(Animator& a) override { m_Log.push_back("enter " + std::string(a.CurrentStateName())); }
    void OnStateUpdate(Animator&, float t) override {
        char text[32];
        // Three significant digits write the quarter steps of the throw exactly, as "0.25" or "0",
        // which keeps the expected list readable.
        std::snprintf(text, sizeof text, "update %.3g", t);
        m_Log.push_back(text);
    }

private:
    // Borrowed from the fixture, so a test can read or clear the list while the animator holds the
    // recorder.
    std::vector<std::string>& m_Log;
};

/// Fires once per visit of its state, once the normalised time reaches m_TimeStart.
class FireOnce : public StateBehaviour {
    DEFLECT_STATE_BEHAVIOUR(FireOnce)
    float m_TimeStart = 0.4f;
    bool m_Executed = false;
    // Normalised time of each firing, kept across visits because entry resets the latch alone.
    std::vector<float> FiredAt;
    void OnStateEnter(Animator&) override { m_Executed = false; }
    void OnStateUpdate(Animator&, float t) override {
        if (t >= m_TimeStart && !m_Executed) {
            m_Executed = true;
            FiredAt.push_back(t);
        }
    }
};

// A body with an arm, and a controller with Idle, Throw and Success. The fixture keeps its own
// pointer to the FireOnce instance it hands to the controller, so tests can read what that
// instance recorded.
struct ThrowerFixture : ::testing::Test {
    Runtime runtime;
    GameObject& body = runtime.GetScene().CreateGameObject("Thrower");
    GameObject& arm = runtime.GetScene().CreateGameObject("Arm", &body.GetTransform());
    Animator& animator = body.AddComponent<Animator>();
    std::vector<std::string> log;
    std::shared_ptr<FireOnce> fire = std::make_shared<FireOnce>();

    ThrowerFixture() {
        Log::SetConsoleEnabled(false);
        // These values are the rest pose the tests expect to get back. The arm's 10 degrees differ
        // from the throw's first key of 0, so a restored arm cannot be mistaken for one at the
        // start of a throw.
        body.GetTransform().SetLocalPosition({3, 0, 0});
        arm.GetTransform().SetLocalEulerAngles({10, 0, 0});
        AnimatorController c;
        c.DefaultState = "Idle";
        // An empty path means the animator's own object. The height climbs from 0 to 1 in the
        // first half second and falls back in the second, so the loop closes without a jump.
        c.AddState("Idle", 1.0f, true)
            .Key("", AnimatedProperty::Position, 0.0f, {3, 0, 0})
            .Key("", AnimatedProperty::Position, 0.5f, {3, 1, 0})
            .Key("", AnimatedProperty::Position, 1.0f, {3, 0, 0});
        // Key times are seconds, not fractions of the clip. At half a second long, the clip
        // advances its normalised time by 0.25 in each frame of 0.125 and ends four frames after
        // entry.
        c.AddState("Throw", 0.5f)
            .Key("Arm", AnimatedProperty::Rotation, 0.0f, {0, 0, 0})
            .Key("Arm", AnimatedProperty::Rotation, 0.5f, {80, 0, 0})
            .AddBehaviour(std::make_shared<Recorder>(log))
            .AddBehaviour(fire);
        c.AddState("Success", 1.0f, true).Key("", AnimatedProperty::Scale, 1.0f, {2, 2, 2});
        c.AddTransition("Idle", "Throw", "Throw").AddExitTransition("Throw", "Idle");
        c.AddTransition("Any", "Success", "Success");
        animator.SetController(std::move(c));
    }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) runtime.Step(k_Frame);
    }
    Vector3 Position() const { return body.GetTransform().LocalPosition(); }
    // Wrapped because Euler angles read back from a transform may come as the same angle a full
    // turn away.
    float ArmPitch() const { return Math::WrapAngle(arm.GetTransform().LocalEulerAngles().x); }
};

TEST_F(ThrowerFixture, NormalisedTimeRunsOverTheClipAndGrowsPastOneWhileTheLoopWraps) {
    EXPECT_EQ(animator.CurrentStateName(), "") << "no state before the first update";
    Frame();
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);
    EXPECT_FLOAT_EQ(Position().y, 0.0f);

    struct Row {
        float normalised, y;
    };
    // One row per frame after the entry. At 0.125 the height is 0.125 / 0.5 = 0.25; at 1.125 the
    // clip samples 0.125 again and gives the same 0.25, although the reported time is not wrapped.
    const std::vector<Row> rows{{0.125f, 0.25f}, {0.25f, 0.5f},   {0.375f, 0.75f}, {0.5f, 1.0f},    {0.625f, 0.75f},
                                {0.75f, 0.5f},   {0.875f, 0.25f}, {1.0f, 0.0f},    {1.125f, 0.25f}, {1.25f, 0.5f}};
    for (const Row& r : rows) {
        Frame();
        EXPECT_FLOAT_EQ(animator.NormalizedTime(), r.normalised);
        EXPECT_FLOAT_EQ(Position().y, r.y) << "at normalised time " << r.normalised;
        EXPECT_FLOAT_EQ(Position().x, 3.0f);
    }
}

TEST_F(ThrowerFixture, ATriggerTakesItsTransitionOnceAndIsConsumed) {
    // Three frames bring Idle to 0.25 and the body to y = 0.5, so the later check for y = 0 shows
    // a real return to rest.
    Frame(3);
    animator.SetTrigger("Throw");
    Frame();
    EXPECT_EQ(animator.CurrentStateName(), "Throw");
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);
    EXPECT_FALSE(animator.IsTriggerSet("Throw"));
    Frame();
    // One frame into the throw: 0.125 of 0.5 seconds is a quarter, and a quarter of 80 is 20
    // degrees.
    EXPECT_FLOAT_EQ(ArmPitch(), 20.0f);
    EXPECT_FLOAT_EQ(Position().y, 0.0f) << "Idle's key on the body is not this state's: back to rest";
}

TEST_F(ThrowerFixture, AnUnconsumedTriggerWaitsForAStateThatUsesIt) {
    Frame();
    animator.SetTrigger("Throw");
    Frame();
    animator.SetTrigger("Throw");  // no transition from Throw uses it
    // The throw was entered at 0, so the fourth frame reaches 1 and leaves for Idle. That frame
    // takes one transition and no more, which is why the waiting trigger is still set and acts a
    // frame later.
    Frame(4);
    EXPECT_EQ(animator.CurrentStateName(), "Idle") << "back at the end of the throw";
    EXPECT_TRUE(animator.IsTriggerSet("Throw"));
    Frame();
    EXPECT_EQ(animator.CurrentStateName(), "Throw") << "the waiting trigger throws again";

    Frame(4);
    animator.SetTrigger("Throw");
    // No frame runs between setting and resetting, so no transition has had the chance to consume
    // the trigger.
    animator.ResetTrigger("Throw");
    Frame(2);
    EXPECT_EQ(animator.CurrentStateName(), "Idle") << "a reset trigger does nothing";
}

TEST_F(ThrowerFixture, AStateWithAnExitTransitionReturnsWhenItsClipEnds) {
    Frame();
    animator.SetTrigger("Throw");
    Frame();
    // Three frames give 3 * 0.25 = 0.75 and 80 * 0.75 = 60 degrees; the next one reaches the end
    // and shows Idle at time 0, not a throw at time 1.
    Frame(3);
    EXPECT_EQ(animator.CurrentStateName(), "Throw");
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.75f);
    EXPECT_FLOAT_EQ(ArmPitch(), 60.0f);
    Frame();
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);
    EXPECT_NEAR(ArmPitch(), 10.0f, 1e-4) << "the arm is back at its rest pose";
}

TEST_F(ThrowerFixture, AnyStateTransitionsLeaveWhateverStateIsPlaying) {
    Frame();
    animator.SetTrigger("Throw");
    // The second frame lifts the arm to 20 degrees. Success has no track for the arm, so finding
    // it at 10 afterwards means the interrupted throw left nothing behind.
    Frame(2);
    animator.SetTrigger("Success");
    Frame();
    EXPECT_EQ(animator.CurrentStateName(), "Success");
    // Success is now at 0.5 while its one key sits at 1, so the value holds before the key's time
    // as well.
    Frame(4);
    EXPECT_FLOAT_EQ(body.GetTransform().LocalScale().x, 2.0f) << "a single key holds its value";
    EXPECT_NEAR(ArmPitch(), 10.0f, 1e-4);
}

TEST_F(ThrowerFixture, BehavioursHearOfTheEntryBeforeEveryUpdate) {
    Frame();
    animator.SetTrigger("Throw");
    // The entering frame already gives an update at 0, and three more follow. The fifth reaches
    // the end of the clip and switches state, so there is no "update 1".
    Frame(5);
    const std::vector<std::string> expected{"enter Throw", "update 0", "update 0.25", "update 0.5", "update 0.75"};
    EXPECT_EQ(log, expected) << "the frame that ends the clip enters Idle, which the recorder is not on";
}

TEST_F(ThrowerFixture, AThrowStateCallbackFiresOncePerVisit) {
    Frame();
    for (int visit = 0; visit < 2; ++visit) {
        animator.SetTrigger("Throw");
        // Each visit enters Throw in the first frame and is back in Idle by the fifth; the rest
        // are idle frames. Updates come at 0, 0.25, 0.5 and 0.75, so the first one past 0.4 is
        // 0.5. A second firing needs the latch that entry resets.
        Frame(8);
    }
    EXPECT_EQ(fire->FiredAt, (std::vector<float>{0.5f, 0.5f})) << "first update at or past 0.4 of each throw";
}

TEST_F(ThrowerFixture, RebindPutsBackTheRestPoseAndStartsAgain) {
    Frame();
    animator.SetTrigger("Throw");
    // The throw stands at 0.5 here with the arm at 40 degrees, well away from rest.
    Frame(3);
    ASSERT_NE(ArmPitch(), 10.0f);
    // Set without a frame in between, so the trigger is still pending when Rebind has to drop it.
    animator.SetTrigger("Success");
    animator.Rebind();
    // Checked before any step: Rebind restores the pose at once, while the default state is
    // entered by the next frame.
    EXPECT_EQ(animator.CurrentStateName(), "");
    EXPECT_NEAR(ArmPitch(), 10.0f, 1e-4);
    EXPECT_EQ(Position(), Vector3(3, 0, 0));
    EXPECT_FALSE(animator.IsTriggerSet("Success")) << "triggers are cleared";

    // Drops the lines of the first throw, so the front of the list belongs to the visit after the
    // rebind.
    log.clear();
    Frame();
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    animator.SetTrigger("Throw");
    Frame();
    EXPECT_EQ(log.front(), "enter Throw") << "a fresh visit";
}

TEST_F(ThrowerFixture, ATriggerSetInAnotherComponentsUpdateActsInThatFrame) {
    struct Thrower : Component {
        Animator* Target = nullptr;
        bool Throw = false;
        void Update() override {
            if (Throw) Target->SetTrigger("Throw");
            // Cleared so that one request sets the trigger in one frame, not in every later one.
            Throw = false;
        }
    };
    // Added after the animator on the same object, so the trigger can act in its own frame only if
    // the animator picks transitions once the Update calls are done, whatever order the components
    // were added in.
    Thrower& thrower = body.AddComponent<Thrower>();
    thrower.Target = &animator;
    Frame();
    thrower.Throw = true;
    Frame();
    EXPECT_EQ(animator.CurrentStateName(), "Throw");
}

TEST(ChestAnimatorTest, AStateWithoutExitHoldsItsLastPose) {
    Runtime runtime;
    GameObject& chest = runtime.GetScene().CreateGameObject("Chest");
    GameObject& lid = runtime.GetScene().CreateGameObject("Lid", &chest.GetTransform());
    Animator& animator = chest.AddComponent<Animator>();
    AnimatorController c;
    c.AddState("Closed", 1.0f, true);
    c.AddState("Open", 1.0f)
        .Key("Lid", AnimatedProperty::Rotation, 0.0f, {0, 0, 0})
        .Key("Lid", AnimatedProperty::Rotation, 1.0f, {-60, 0, 0});
    c.AddTransition("Closed", "Open", "Open");
    animator.SetController(std::move(c));

    runtime.Step(k_Frame);
    EXPECT_EQ(animator.CurrentStateName(), "Closed") << "no default named: the first state";
    animator.SetTrigger("Open");
    // The first frame enters Open at 0 and the other sixteen add 16 * 0.125 = 2 seconds. The 1
    // second clip is then at normalised time 2, with the lid still at its last key, since Open
    // neither loops nor has a way out.
    for (int i = 0; i < 17; ++i) runtime.Step(k_Frame);
    EXPECT_EQ(animator.CurrentStateName(), "Open");
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 2.0f);
    EXPECT_NEAR(Math::WrapAngle(lid.GetTransform().LocalEulerAngles().x), -60.0f, 1e-3);

    animator.Rebind();
    EXPECT_NEAR(Math::WrapAngle(lid.GetTransform().LocalEulerAngles().x), 0.0f, 1e-3);
    runtime.Step(k_Frame);
    EXPECT_EQ(animator.CurrentStateName(), "Closed");
}

TEST(AnimatorWithoutStatesTest, UpdatesDoNothing) {
    Runtime runtime;
    Animator& animator = runtime.GetScene().CreateGameObject("Empty").AddComponent<Animator>();
    // Setting a trigger and stepping must both cope with an animator that was given no controller.
    animator.SetTrigger("Throw");
    runtime.Step(k_Frame);
    EXPECT_EQ(animator.CurrentStateName(), "");
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);
}

}  // namespace
