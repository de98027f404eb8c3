#pragma once
// Input: what the player's fingers, mouse and keyboard did, as the game reads it during a frame.
//
// - One process-wide state, advanced once per frame by the InputSystem (in BeginFrame, before any
//   component runs) from the events its InputSource gathered since the previous frame.
// - Positions are screen pixels with the origin at the bottom-left corner and y up, the space of
//   Camera::ScreenSize and the UI canvas.
// - Touches are listed in the order their fingers went down. A touch that ended or was cancelled is
//   still listed in that frame (phase Ended or Canceled) and gone in the next.
// - Something that goes down and up within one frame (a quick tap, a key pressed and released
//   between two frames) is seen down in that frame and up in the next, so no press is lost.
// - Keys and mouse buttons: GetXDown is true only in the frame the key or button went down, GetXUp
//   only in the frame it went up, GetX while it is held.
#include <bitset>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/math/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    /// Small number, unique among the fingers down now; reused after the finger lifts.
    int FingerId = 0;
    Vector2 Position{0, 0};
    /// Pixels moved since the previous frame; zero in the frame the touch began.
    Vector2 DeltaPosition{0, 0};
    TouchPhase Phase = TouchPhase::Began;
};

/// One thing that happened, as an InputSource reports it; positions in screen pixels, bottom-left origin.
struct InputEvent {
    enum class Kind {
        FingerDown,
        FingerMove,
        FingerUp,
        FingerCancel,
        MouseMove,
        MouseDown,
        MouseUp,
        KeyDown,
        KeyUp,
        ReleaseAll,  // the window lost the focus: touches are cancelled, buttons and keys released
    };
    Kind Type = Kind::MouseMove;
    /// The finger for finger events, the mouse button for button events.
    int Id = 0;
    KeyCode Key = KeyCode::None;
    Vector2 Position{0, 0};
};

class Input {
public:
    static constexpr int k_MouseButtons = 3;  // 0 left, 1 right, 2 middle

    static int TouchCount();
    /// The touch at `index` (0 <= index < TouchCount()), in the order the fingers went down.
    static const Touch& GetTouch(int index);
    /// True when the source reports touches (on desktop the mouse reports itself as a finger too).
    static bool TouchSupported();

    static Vector2 MousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    /// Screen size in pixels.
    static int ScreenWidth();
    static int ScreenHeight();

private:
    friend class InputSystem;
    struct LiveTouch : Touch {
        Vector2 FrameStart{0, 0};  // position at the start of this frame
    };
    using KeySet = std::bitset<static_cast<std::size_t>(KeyCode::Count)>;
    using ButtonSet = std::bitset<k_MouseButtons>;
    struct State {
        std::vector<LiveTouch> Touches;
        std::vector<InputEvent> Deferred;  // ups held back to the next frame
        Vector2 MousePosition{0, 0};
        ButtonSet Buttons, ButtonsDown, ButtonsUp;
        KeySet Keys, KeysDown, KeysUp;
        int ScreenWidth = 1080;
        int ScreenHeight = 1920;
        bool TouchSupported = true;
    };

    static void Reset();
    /// Starts a new frame and applies the events held back from the last one, then `events`.
    static void Advance(const std::vector<InputEvent>& events);
    static void beginFrame();
    /// False when the event must wait for the next frame.
    static bool apply(const InputEvent& e);
    static LiveTouch* findTouch(int fingerId);
    /// False when the move has to wait for the next frame.
    static bool moveTouch(LiveTouch& touch, Vector2 position);

    static State s_State;
};

}  // namespace engine
