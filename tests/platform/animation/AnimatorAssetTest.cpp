// Controllers described by asset data: what is read, what runs, and every fault reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"

using namespace engine;

namespace {

/// Counts its firings; registered so that assets can name it.
class TestThrowCallback : public StateBehaviour {
    DEFLECT_STATE_BEHAVIOUR(TestThrowCallback)
    float m_TimeStart = 0;
    // Latch for the current visit of the state; Fired, by contrast, is not reset and adds up over
    // visits.
    bool m_Executed = false;
    int Fired = 0;
    // Only the start time is asset data, so the latch and the counter stay out of what is read and
    // written.
    void Describe(Fields& f) override { f("m_TimeStart", m_TimeStart); }
    void OnStateEnter(Animator&) override { m_Executed = false; }
    void OnStateUpdate(Animator&, float t) override {
        // Tests for at or past the start rather than equality, because a frame step need not land
        // on the start time exactly.
        if (t >= m_TimeStart && !m_Executed) {
            m_Executed = true;
            ++Fired;
        }
    }
};
DEFLECT_REGISTER_STATE_BEHAVIOUR(TestThrowCallback);

// Throw lasts 1 second, so its seconds and its normalised time are the same number. Its two keys
// are listed latest first to prove that the order in the data does not matter, and the last
// transition has no trigger, which makes it the one taken when the clip ends.
const char* const k_Thrower = R"({
  "DefaultState": "Idle",
  "States": [
    {"Name": "Idle", "Duration": 2, "Loop": true},
    {"Name": "Throw", "Duration": 1,
     "Tracks": [{"Path": "Body/Arm", "Property": "Rotation",
                 "Keys": [{"Time": 1, "Value": [80, 0, 0]}, {"Time": 0, "Value": [0, 0, 0]}]}],
     "Behaviours": [{"type": "TestThrowCallback", "m_TimeStart": 0.4}]}
  ],
  "Transitions": [{"From": "Idle", "To": "Throw", "Trigger": "Throw"}, {"From": "Throw", "To": "Idle"}]
})";

struct AssetFixture : ::testing::Test {
    // Declared first, so it already captures while the runtime and the animator are built.
    CaptureSink logs;
    Runtime runtime;
    GameObject& root = runtime.GetScene().CreateGameObject("Thrower");
    // The hierarchy Thrower, Body, Arm is what the track path "Body/Arm" is resolved against,
    // starting below the animator's own object.
    GameObject& body = runtime.GetScene().CreateGameObject("Body", &root.GetTransform());
    GameObject& arm = runtime.GetScene().CreateGameObject("Arm", &body.GetTransform());
    Animator& animator = root.AddComponent<Animator>();

    AssetFixture() { Log::SetConsoleEnabled(false); }
    // The two names given to the reader become the prefix of each error line, "thrower.json:
    // components[0]". Unknown keys can be reported after Describe at the earliest, since until
    // then no key has been asked for.
    void Read(const std::string& text) {
        const Json node = Json::parse(text);
        Fields f = Fields::Reader(node, "thrower.json", "components[0]");
        animator.Describe(f);
        f.ReportUnknownKeys();
    }
};

TEST_F(AssetFixture, AThrowerReadFromDataThrowsAndFiresItsCallbackOnce) {
    Read(k_Thrower);
    EXPECT_TRUE(logs.Lines().empty()) << logs.Texts().front();
    const AnimatorController& c = animator.Controller();
    ASSERT_EQ(c.States.size(), 2u);
    ASSERT_EQ(c.States[1].Behaviours.size(), 1u);
    // This is the very instance the animator runs, so its counter can be watched from here while
    // the frames go by.
    auto callback = std::dynamic_pointer_cast<TestThrowCallback>(c.States[1].Behaviours[0].Behaviour);
    ASSERT_NE(callback, nullptr);
    EXPECT_FLOAT_EQ(callback->m_TimeStart, 0.4f);

    // The first step enters Idle and the step after the trigger enters Throw at time 0. Five more
    // steps reach 0.5, where the arm is halfway between its keys: 80 * 0.5 = 40 degrees.
    runtime.Step(0.1);
    animator.SetTrigger("Throw");
    runtime.Step(0.1);
    for (int i = 0; i < 5; ++i) runtime.Step(0.1);
    EXPECT_EQ(callback->Fired, 1) << "at normalised time 0.4 or just past it";
    EXPECT_NEAR(Math::WrapAngle(arm.GetTransform().LocalEulerAngles().x), 40.0f, 1e-3) << "keys given out of order";
    // Takes the throw to about 1.1, one step more than the clip needs, because sums of 0.1 are not
    // exact and might stop just short of 1.
    for (int i = 0; i < 6; ++i) runtime.Step(0.1);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_EQ(callback->Fired, 1);
}

TEST_F(AssetFixture, AControllerWritesBackWhatItReads) {
    Read(k_Thrower);
    Json written;
    Fields w = Fields::Writer(written);
    animator.Describe(w);
    EXPECT_EQ(written["DefaultState"], "Idle");
    EXPECT_EQ(written["States"][1]["Behaviours"][0]["type"], "TestThrowCallback");
    EXPECT_FLOAT_EQ(written["States"][1]["Behaviours"][0]["m_TimeStart"].get<float>(), 0.4f);
    EXPECT_EQ(written["States"][1]["Tracks"][0]["Property"], "Rotation");
    // The data gives this transition no trigger; it is written out as an empty string.
    EXPECT_EQ(written["Transitions"][1]["Trigger"], "");
}

TEST_F(AssetFixture, FaultsAreReportedWithTheirFileAndPath) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each fragment has one fault, and the path in the expected line points at the exact field,
    // with indices counted from 0. References between states are checked by name: "Any" is
    // accepted as a source without being declared, but then needs a trigger, as there is no single
    // clip whose end could take it.
    const std::vector<Case> cases{
        {R"({"States": [{"Name": "A"}], "DefaultState": "B"})",
         "thrower.json: components[0].DefaultState: no state named 'B'"},
        {R"({"States": [{"Name": "A"}], "Transitions": [{"From": "A", "To": "Thorw", "Trigger": "Throw"}]})",
         "thrower.json: components[0].Transitions[0].To: no state named 'Thorw'"},
        {R"({"States": [{"Name": "A"}], "Transitions": [{"From": "Idle", "To": "A", "Trigger": "T"}]})",
         "thrower.json: components[0].Transitions[0].From: no state named 'Idle'"},
        {R"({"States": [{"Name": "A"}], "Transitions": [{"From": "Any", "To": "A"}]})",
         "thrower.json: components[0].Transitions[0].Trigger: a transition from any state needs a trigger"},
        {R"({"States": [{"Name": "A"}, {"Name": "A"}]})",
         "thrower.json: components[0].States[1].Name: a second state named 'A'"},
        {R"({"States": [{"Duration": 1}]})", "thrower.json: components[0].States[0].Name: a state needs a name"},
        {R"({"States": [{"Name": "A", "Duration": 0}]})",
         "thrower.json: components[0].States[0].Duration: must be above 0"},
        {R"({"States": [{"Name": "A", "Tracks": [{"Path": "Body"}]}]})",
         "thrower.json: components[0].States[0].Tracks[0].Keys: a track needs at least one key"},
        {R"({"States": [{"Name": "A", "Behaviours": [{"type": "NoSuchBehaviour"}]}]})",
         "thrower.json: components[0].States[0].Behaviours[0].type: no state behaviour type named 'NoSuchBehaviour'"},
        {R"({"States": [{"Name": "A", "Tracks": [{"Property": "Colour", "Keys": [{"Time": 0}]}]}]})",
         "thrower.json: components[0].States[0].Tracks[0].Property: expected one of the names of the enumeration or an "
         "integer, found \"Colour\""},
    };
    for (const Case& c : cases) {
        // Without clearing, a line left by an earlier case could satisfy a later one, as all cases
        // share one animator and one sink.
        logs.Clear();
        Read(c.json);
        EXPECT_TRUE(logs.Contains(LogLevel::Error, c.error))
            << c.json << "\n  got: " << (logs.Texts().empty() ? "nothing" : logs.Texts().front());
    }
}

TEST_F(AssetFixture, ATrackWhoseObjectIsMissingIsReportedAndTheRestStillPlays) {
    // Each track has a single key, whose value holds at any time, so one step is enough to see
    // whether the body was moved to y = 2.
    Read(R"({"States": [{"Name": "Wave", "Duration": 1,
              "Tracks": [{"Path": "Body/Leg", "Property": "Position", "Keys": [{"Time": 0, "Value": [0, 5, 0]}]},
                         {"Path": "Body", "Property": "Position", "Keys": [{"Time": 0, "Value": [0, 2, 0]}]}]}]})");
    runtime.Step(0.1);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Animator 'Thrower': state 'Wave': no object 'Body/Leg' below it"));
    EXPECT_EQ(body.GetTransform().LocalPosition(), Vector3(0, 2, 0));
}

// With no file behind the controller, the error line starts with the animator's object name and
// the path starts at the controller itself.
TEST_F(AssetFixture, ControllersBuiltInCodeAreCheckedToo) {
    AnimatorController c;
    c.AddState("Idle", 1.0f, true);
    c.AddTransition("Idle", "Jump", "Jump");
    animator.SetController(std::move(c));
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Animator 'Thrower': Transitions[0].To: no state named 'Jump'"));
    animator.SetTrigger("Jump");
    // The first step enters Idle; the second is the one that would take the transition if its
    // unknown target had not ruled it out.
    runtime.Step(0.1);
    runtime.Step(0.1);
    EXPECT_EQ(animator.CurrentStateName(), "Idle") << "a transition to nowhere is never taken";
}

}  // namespace
