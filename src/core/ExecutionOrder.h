#pragma once
// Start-up order values of the managers: the scene runs creation, first-frame and per-frame
// callbacks in ascending order of these, components without one at 0. A type carries its value as
// `static constexpr int k_ExecutionOrder = eExecutionOrder::GameManager;`.
namespace TessalySDKSlim {

struct eExecutionOrderBase {
    static constexpr int InputManager = -75;
    static constexpr int GameManager = -70;
    static constexpr int MenuManager = -60;
    static constexpr int MenuScreenRef = -55;
    static constexpr int SoundManager = -50;
    static constexpr int Animator = -10;
    static constexpr int CameraBehaviour = 100;
};

struct eExecutionOrder : eExecutionOrderBase {};

}  // namespace TessalySDKSlim
