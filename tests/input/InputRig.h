#pragma once
// InputRig: a game run in a host without drawing, driven by scripted input (touches reach the UI
// canvas through the host's pointer routing), with haptic requests recorded.
#include "platform/haptics/Haptics.h"
#include "platform/input/ScriptedInput.h"
#include "support/GameFixture.h"

namespace test {

class InputRig : public GameFixture {
protected:
    InputRig();
    ~InputRig() override;

    /// The host's scripted input (a new one after a relaunch).
    engine::ScriptedInput& Script() { return *Host()->Scripted(); }

    engine::RecordingHaptics Haptics;
};

}  // namespace test
