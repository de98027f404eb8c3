#pragma once
// InputRig: a game run driven by scripted input. Touches reach the UI canvas the way the app's
// pointer flow hands them over (a touch that began goes down, one that moved moves, one that ended
// or was cancelled goes up), and haptic requests are recorded.
#include "platform/haptics/Haptics.h"
#include "platform/input/InputSource.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/CanvasSystem.h"
#include "support/GameFixture.h"

namespace test {

class TouchesToCanvas final : public engine::FrameSystem {
public:
    explicit TouchesToCanvas(engine::Scene& scene) : m_Canvas(scene) {}
    void BeginFrame() override;

private:
    engine::CanvasSystem m_Canvas;
};

class InputRig : public GameFixture {
protected:
    InputRig();
    ~InputRig() override;

    engine::ScriptedInput Script;
    engine::RecordingHaptics Haptics;

private:
    engine::InputSystem m_Inputs;
    TouchesToCanvas m_Touches;
};

}  // namespace test
