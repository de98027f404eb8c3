#pragma once
// InputManager: turns the HUD input button's press and release into a press state and a per-frame
// drag amount along one locked axis, and reads the developer keyboard shortcuts.
//
// - InputDown / InputUp are called by the HUD manager when the input button goes down / up.
// - Every frame (start-up order -75, before everything else): developer keys, then, while pressing,
//   Dir from the first active touch (or the mouse where touch is not supported), then the axis.
// - Dir is in screen fractions times GameConfig Input.DragSensitivity: a drag across the whole
//   screen width gives Horizontal = DragSensitivity.
// - The axis is decided by the first frame in which the pointer differs from the press point, and
//   kept until release: Horizontal when |dx| > |dy|, else Vertical (a diagonal locks Vertical).
// - With the mouse, the first frame of every press yields no movement.
// Readers (the player controller) take Axis and Dir after all per-frame updates.
// Developer keys: R restarts the level, Shift+R resets it, E and Q step the level forward or back,
// 1 wins and 2 loses the level in play (one still on the welcome screen is started first; one
// already won or lost is left alone), 3 opens the reward window.
#include <string>

#include "core/ExecutionOrder.h"
#include "core/Singleton.h"
#include "platform/math/Math.h"

namespace TessalySDKSlim {

/// The drag of one frame.
struct InputDir {
    float Horizontal = 0;
    float Vertical = 0;
    void Set(float x, float y) {
        Horizontal = x;
        Vertical = y;
    }
    /// "(Horizontal: x, Vertical: y)".
    std::string ToText() const;
};

enum class DragAxis : int { Null = 0, Vertical = 1, Horizontal = 2 };

class InputManager final : public Singleton<InputManager> {
    DEFLECT_COMPONENT(InputManager)
public:
    static constexpr int k_ExecutionOrder = eExecutionOrder::InputManager;
    /// x of a cleared last pointer position; anything not above k_ClearedBelow counts as cleared.
    static constexpr float k_ClearedX = -9999;
    static constexpr float k_ClearedBelow = -9998;

    /// Drag direction of the current frame; kept after a release.
    InputDir Dir;
    /// True between the input button's pointer-down and pointer-up.
    bool IsPressing = false;
    /// The axis locked for the current press; Null until the pointer moves, and after a release.
    DragAxis Axis = DragAxis::Null;

    /// The input button went down: medium haptic (when haptics are on), pressing, press point stored.
    void InputDown();
    /// The input button went up: medium haptic (when haptics are on), axis cleared, not pressing.
    void InputUp();

    void Update() override;

private:
    void developerShortcuts();
    void dirFromTouches();
    void dirFromMouse();
    void decideAxis();
    void pressHaptic();
    void clearLastPointer() { m_LastPointerPosition = {k_ClearedX, 0}; }
    /// The first active touch's position where touch is supported, else the mouse's.
    static engine::Vector2 pointerPosition();

    engine::Vector2 m_LastPointerPosition{k_ClearedX, 0};
    engine::Vector2 m_PressStartPosition{0, 0};
};

}  // namespace TessalySDKSlim
