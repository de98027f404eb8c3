// SDL events, built here as SDL would deliver them, turned into Input.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/SdlInputSource.h"

using namespace engine;

namespace {

// Builds raw SDL events, passes them to SdlInputSource::Handle and reads the outcome through Input
// after InputSystem::BeginFrame. The source turns SDL's top-left coordinates into bottom-left
// drawable pixels, gives fingers small ids, and sorts out the duplicate events SDL makes when a
// mouse imitates a finger or a finger a mouse. The helpers zero the event and fill in a handful of
// fields; finger positions are fractions of the window, mouse positions window units. No window or
// SDL event queue is needed.
SDL_Event Finger(Uint32 type, SDL_TouchID touch, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event MouseButton(Uint32 type, Uint32 which, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode symbol, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = symbol;
    e.key.repeat = repeat;
    return e;
}

SDL_Event Window(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// Differs from SDL_TOUCH_MOUSEID, the id SDL puts on mouse events it makes from touches.
constexpr Uint32 k_RealMouse = 0;

struct SdlInputFixture : ::testing::Test {
    SdlInputSource source;
    InputSystem system{source};

    // Window size first, then drawable size; they are equal, so one window unit is one pixel
    // unless a test changes it.
    SdlInputFixture() { source.SetScreenSize({400, 800}, {400, 800}); }
    void Frame(const std::vector<SDL_Event>& events = {}) {
        for (const SDL_Event& e : events) source.Handle(e);
        system.BeginFrame();
    }
};

TEST_F(SdlInputFixture, TopLeftWindowCoordinatesBecomeBottomLeftPixels) {
    // A click at (100, 200) in a 400 x 800 window: SDL sends the finger (x = y = 0.25), then the button.
    Frame({Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.25f, 0.25f),
           MouseButton(SDL_MOUSEBUTTONDOWN, k_RealMouse, 100, 200)});
    // The finger lands at x = 0.25 * 400 = 100 and y = (1 - 0.25) * 800 = 600, the button at y =
    // 800 - 200 = 600. The button adds no touch of its own, so there is one.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).Position, Vector2(100, 600));
    EXPECT_EQ(Input::MousePosition(), Vector2(100, 600));
    EXPECT_EQ(Input::ScreenWidth(), 400);
    EXPECT_EQ(Input::ScreenHeight(), 800);
}

TEST_F(SdlInputFixture, HighDensityScreensReportDrawablePixels) {
    source.SetScreenSize({400, 800}, {800, 1600});
    // Finger and mouse must agree: the finger scales straight to drawable pixels, 0.25 * 800 = 200
    // and 0.75 * 1600 = 1200; the mouse doubles its window units, 100 * 2 = 200 and (800 - 200) *
    // 2 = 1200.
    Frame({Finger(SDL_FINGERDOWN, 3, 9, 0.25f, 0.25f), MouseMotion(k_RealMouse, 100, 200)});
    EXPECT_EQ(Input::GetTouch(0).Position, Vector2(200, 1200));
    EXPECT_EQ(Input::MousePosition(), Vector2(200, 1200));
    EXPECT_EQ(Input::ScreenWidth(), 800);
}

TEST_F(SdlInputFixture, EachPressCountsOnceWhetherFromAFingerOrTheMouse) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> down;
        bool mouseButton;  // does the mouse state see a press
    };
    // Both cases expect one touch but differ in the button: with a real finger the mouse state
    // stays up, while a real mouse gives a touch and a button press together.
    const std::vector<Case> cases{
        {"real finger: SDL's made-up mouse events are dropped",
         {Finger(SDL_FINGERDOWN, 7, 42, 0.5f, 0.5f), MouseMotion(SDL_TOUCH_MOUSEID, 200, 400),
          MouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 200, 400)},
         false},
        {"real mouse: its made-up finger and its own button both count",
         {Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f),
          MouseButton(SDL_MOUSEBUTTONDOWN, k_RealMouse, 200, 400)},
         true},
    };
    for (const Case& c : cases) {
        // Each case gets a new source and system, so a press from the first cannot carry into the
        // second.
        SdlInputSource fresh;
        fresh.SetScreenSize({400, 800}, {400, 800});
        InputSystem freshSystem(fresh);
        for (const SDL_Event& e : c.down) fresh.Handle(e);
        freshSystem.BeginFrame();
        EXPECT_EQ(Input::TouchCount(), 1) << c.name;
        EXPECT_EQ(Input::GetMouseButtonDown(0), c.mouseButton) << c.name;
    }
}

TEST_F(SdlInputFixture, FingersAreKeyedByDeviceAndFingerAndGetSmallReusedIds) {
    Frame({Finger(SDL_FINGERDOWN, 1, 0, 0.1f, 0.1f), Finger(SDL_FINGERDOWN, 2, 0, 0.9f, 0.9f)});
    ASSERT_EQ(Input::TouchCount(), 2) << "the same finger number on two devices is two fingers";
    EXPECT_EQ(Input::GetTouch(0).FingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).FingerId, 1);

    // Device 2 moves from 0.9 to 0.8 of 400 pixels, which is -40; the finger with the same number
    // on device 1 stays put.
    Frame({Finger(SDL_FINGERMOTION, 2, 0, 0.8f, 0.9f)});
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).Phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::GetTouch(1).DeltaPosition.x, -40);

    // The lift takes a frame of its own. The new finger then takes id 0 but is listed second,
    // because order follows when fingers went down, not their ids.
    Frame({Finger(SDL_FINGERUP, 1, 0, 0.1f, 0.1f)});
    Frame({Finger(SDL_FINGERDOWN, 1, 5, 0.5f, 0.5f)});
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).FingerId, 0) << "the freed id is given to the next finger";
}

TEST_F(SdlInputFixture, FingerUpAtTheLastPositionEndsWithoutMovement) {
    Frame({Finger(SDL_FINGERDOWN, 1, 0, 0.5f, 0.5f)});
    // In pixels from the bottom, y goes from 400 to 600.
    Frame({Finger(SDL_FINGERMOTION, 1, 0, 0.5f, 0.25f)});
    EXPECT_EQ(Input::GetTouch(0).DeltaPosition, Vector2(0, 200)) << "moving up the window is +y";
    Frame({Finger(SDL_FINGERUP, 1, 0, 0.5f, 0.25f)});
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).DeltaPosition, Vector2(0, 0));
}

TEST_F(SdlInputFixture, EventsOfFingersNeverSeenGoingDownAreIgnored) {
    Frame({Finger(SDL_FINGERMOTION, 1, 0, 0.5f, 0.5f), Finger(SDL_FINGERUP, 1, 0, 0.5f, 0.5f)});
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(SdlInputFixture, KeysRepeatOnlyTheirFirstPress) {
    Frame({Key(SDL_KEYDOWN, SDLK_r)});
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
    // A held key makes SDL send further key-downs marked as repeats; they must neither press the
    // key again nor let it go.
    Frame({Key(SDL_KEYDOWN, SDLK_r, 1), Key(SDL_KEYDOWN, SDLK_r, 1)});
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::R));
    EXPECT_TRUE(Input::GetKey(KeyCode::R));
    Frame({Key(SDL_KEYUP, SDLK_r)});
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::R));
}

TEST_F(SdlInputFixture, LosingTheFocusLetsGoOfEverything) {
    Frame({Finger(SDL_FINGERDOWN, 1, 0, 0.5f, 0.5f), MouseButton(SDL_MOUSEBUTTONDOWN, k_RealMouse, 1, 1),
           Key(SDL_KEYDOWN, SDLK_LSHIFT)});
    // No up events come with the focus change, so the source has to let go by itself: the touch as
    // Canceled, button and key as ordinary ups.
    Frame({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
    Frame({Finger(SDL_FINGERUP, 1, 0, 0.5f, 0.5f)});
    EXPECT_EQ(Input::TouchCount(), 0) << "the late up of a cancelled finger finds nothing";
}

TEST_F(SdlInputFixture, ResizeEventsChangeTheScreenSize) {
    Frame({Window(SDL_WINDOWEVENT_SIZE_CHANGED, 500, 900)});
    EXPECT_EQ(Input::ScreenWidth(), 500);
    EXPECT_EQ(Input::ScreenHeight(), 900);
}

TEST(SdlKeyTest, SymbolsMapToTheGamesKeys) {
    // The keypad's 1 must give None, not Alpha1.
    const std::vector<std::pair<SDL_Keycode, KeyCode>> rows{
        {SDLK_a, KeyCode::A},         {SDLK_r, KeyCode::R},           {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},    {SDLK_3, KeyCode::Alpha3},      {SDLK_9, KeyCode::Alpha9},
        {SDLK_SPACE, KeyCode::Space}, {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_UP, KeyCode::UpArrow},  {SDLK_F12, KeyCode::F12},       {SDLK_KP_1, KeyCode::None},
    };
    for (const auto& [symbol, key] : rows) EXPECT_EQ(SdlInputSource::KeyFromSdl(symbol), key) << SDL_GetKeyName(symbol);
}

}  // namespace
