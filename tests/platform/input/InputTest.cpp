// The Input state as the game reads it, driven frame by frame from scripted input.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/ScriptedInput.h"
#include "platform/runtime/Runtime.h"

using namespace engine;

namespace {

// Scripts presses, moves and keys on a ScriptedInput, lets InputSystem::BeginFrame take them in,
// and reads the result through the static Input calls. Script calls made before a Frame belong to
// that frame, except after a press: what the same finger or key does next is held back, so the
// game sees at least one frame of the press. Input is shared state that outlives a single
// InputSystem, which is why the last test checks that a new system starts empty.
struct InputFixture : ::testing::Test {
    ScriptedInput input{{1080, 1920}};
    // Keeps reading from input after construction, so input has to be declared, and thus
    // constructed, before it.
    InputSystem system{input};

    void Frame() { system.BeginFrame(); }
    // Gives the ids in listing order, so one comparison checks both order and membership.
    static std::vector<int> FingerIds() {
        std::vector<int> ids;
        for (int i = 0; i < Input::TouchCount(); ++i) ids.push_back(Input::GetTouch(i).FingerId);
        return ids;
    }
};

void ExpectTouch(const Touch& t, TouchPhase phase, Vector2 position, Vector2 delta) {
    EXPECT_EQ(t.Phase, phase);
    EXPECT_EQ(t.Position, position);
    EXPECT_EQ(t.DeltaPosition, delta);
}

TEST_F(InputFixture, TouchGoesThroughItsPhasesWithDeltasSinceThePreviousFrame) {
    input.Down({100, 200});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    ExpectTouch(Input::GetTouch(0), TouchPhase::Began, {100, 200}, {0, 0});

    input.Move({130, 260});
    Frame();
    ExpectTouch(Input::GetTouch(0), TouchPhase::Moved, {130, 260}, {30, 60});

    Frame();
    ExpectTouch(Input::GetTouch(0), TouchPhase::Stationary, {130, 260}, {0, 0});

    // Two moves in one frame merge: the delta runs from the last frame's (130, 260) to (150, 300),
    // giving (20, 40).
    input.Move({140, 270}).Move({150, 300});
    Frame();
    ExpectTouch(Input::GetTouch(0), TouchPhase::Moved, {150, 300}, {20, 40});

    input.Move({150, 300});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Stationary) << "a move to the same place is no movement";

    input.Up();
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1) << "an ended touch is still listed in its last frame";
    ExpectTouch(Input::GetTouch(0), TouchPhase::Ended, {150, 300}, {0, 0});

    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputFixture, CancelledTouchIsListedOnceAsCanceled) {
    input.Down({10, 10});
    Frame();
    input.Cancel();
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputFixture, TapWithinOneFrameBeginsInThatFrameAndEndsInTheNext) {
    // Both events arrive before the frame, yet the lift waits for the next one; otherwise a game
    // polling once a frame could miss the tap.
    input.Down({500, 500}).Up();
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0)) << "the press is seen held in its frame";

    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputFixture, FingerLiftedAndPutDownAgainInOneFrameEndsThenBeginsAnew) {
    input.Down({100, 100});
    Frame();
    // Played out over three frames: the old touch ends at its old place, the new one begins at
    // (900, 900) with no delta carried over from (100, 100), and the move comes last.
    input.Up().Down({900, 900}).Move({910, 900});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    ExpectTouch(Input::GetTouch(0), TouchPhase::Ended, {100, 100}, {0, 0});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    ExpectTouch(Input::GetTouch(0), TouchPhase::Began, {900, 900}, {0, 0});
    Frame();
    ExpectTouch(Input::GetTouch(0), TouchPhase::Moved, {910, 900}, {10, 0});
}

TEST_F(InputFixture, AMoveInThePressFrameCountsInFullInTheNextFrame) {
    input.Down({100, 100}).Move({160, 100});
    Frame();
    ExpectTouch(Input::GetTouch(0), TouchPhase::Began, {100, 100}, {0, 0});
    // The earlier move to 160 was not reported with the press, so the delta is 200 - 100 = 100,
    // not 200 - 160 = 40.
    input.Move({200, 100});
    Frame();
    ExpectTouch(Input::GetTouch(0), TouchPhase::Moved, {200, 100}, {100, 0});  // the whole flick from the press point
}

TEST_F(InputFixture, TouchesAreListedInTheOrderTheirFingersWentDown) {
    input.Down({1, 1}, 3);
    Frame();
    // Ids 1 and 2 are below 3 but go down later, so a list sorted by id would fail here.
    input.Down({2, 2}, 1).Down({3, 3}, 2);
    Frame();
    EXPECT_EQ(FingerIds(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).Phase, TouchPhase::Began);

    // The lifted finger keeps its place for one more frame and drops out in the one after.
    input.Up(3);
    Frame();
    EXPECT_EQ(FingerIds(), (std::vector<int>{3, 1, 2}));
    Frame();
    EXPECT_EQ(FingerIds(), (std::vector<int>{1, 2}));
}

TEST_F(InputFixture, KeysGoDownOnlyInTheirFrame) {
    struct Row {
        const char* frame;
        bool down, held, up;
    };
    input.KeyDown(KeyCode::R);
    // The key goes down once, before the loop; the second row gets no new event, so held must
    // persist while down lasts a single frame.
    const std::vector<Row> rows{{"pressed", true, true, false}, {"held", false, true, false}};
    for (const Row& r : rows) {
        Frame();
        EXPECT_EQ(Input::GetKeyDown(KeyCode::R), r.down) << r.frame;
        EXPECT_EQ(Input::GetKey(KeyCode::R), r.held) << r.frame;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::R), r.up) << r.frame;
    }
    input.KeyUp(KeyCode::R);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::R));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::R));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::R));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::E)) << "other keys untouched";
}

TEST_F(InputFixture, KeyTappedBetweenFramesIsDownInOneFrameAndUpInTheNext) {
    input.KeyDown(KeyCode::LeftShift);
    Frame();
    // Key presses and releases in one call. LeftShift stays down from the frame before, which
    // shows that the two taps leave other keys alone.
    input.Key(KeyCode::R).Key(KeyCode::Alpha1);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha1));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftShift)) << "a held key does not go down again";
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::R));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::R));
    EXPECT_FALSE(Input::GetKey(KeyCode::R));
}

TEST_F(InputFixture, FingerZeroIsAlsoTheMouse) {
    // No finger id is given, and the default is finger 0, the one that also drives the mouse
    // position and button 0.
    input.Down({200, 300});
    Frame();
    EXPECT_EQ(Input::MousePosition(), Vector2(200, 300));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    input.Move({250, 320});
    Frame();
    EXPECT_EQ(Input::MousePosition(), Vector2(250, 320));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));

    input.Down({5, 5}, 1);
    Frame();
    EXPECT_EQ(Input::MousePosition(), Vector2(250, 320)) << "other fingers leave the mouse alone";
}

TEST_F(InputFixture, ScreenSizeAndTouchSupportComeFromTheSource) {
    input.SetScreenSize({720, 1280});
    input.SetTouchSupported(false);
    Frame();
    EXPECT_EQ(Input::ScreenWidth(), 720);
    EXPECT_EQ(Input::ScreenHeight(), 1280);
    EXPECT_FALSE(Input::TouchSupported());
}

TEST(InputSystemTest, ComponentsSeeTheFramesInputInTheirUpdate) {
    struct Reader : Component {
        std::vector<int> Seen;
        void Update() override {
            Seen.push_back(Input::TouchCount() ? static_cast<int>(Input::GetTouch(0).Phase) : -1);
        }
    };
    Runtime runtime;
    ScriptedInput input;
    InputSystem system(input);
    runtime.AddSystem(system);
    Reader& reader = runtime.GetScene().CreateGameObject("reader").AddComponent<Reader>();

    // Four steps: nothing, press, lift, nothing. The component must see each in the same step, so
    // the system's BeginFrame has to run before Update.
    runtime.Step(0.02);
    input.Down({1, 1});
    runtime.Step(0.02);
    input.Up();
    runtime.Step(0.02);
    runtime.Step(0.02);
    EXPECT_EQ(reader.Seen,
              (std::vector<int>{-1, static_cast<int>(TouchPhase::Began), static_cast<int>(TouchPhase::Ended), -1}));
}

TEST(InputSystemTest, ANewSystemStartsFromAnEmptyState) {
    ScriptedInput input;
    {
        // Goes away with a finger and a key still down, the state that must not leak into the next
        // system.
        InputSystem first(input);
        input.Down({1, 1}).KeyDown(KeyCode::Q);
        first.BeginFrame();
        ASSERT_EQ(Input::TouchCount(), 1);
    }
    // No BeginFrame follows, so the values read here are those in place as soon as the new system
    // has been constructed.
    InputSystem second(input);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::Q));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

}  // namespace
