/*
 * Installs the recording haptics, and removes it before that member is destroyed.
 */
#include "input/InputRig.h"

namespace test {

InputRig::InputRig() {
    UseHost();
    engine::HapticsLibrary::SetCurrent(&Haptics);
}

InputRig::~InputRig() { engine::HapticsLibrary::SetCurrent(nullptr); }

}  // namespace test
