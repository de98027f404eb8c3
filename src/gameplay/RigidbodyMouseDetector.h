#pragma once
// RigidbodyMouseDetector: a pressable body (the launcher's cannon). On creation the first body on
// it or beneath it becomes kinematic; every press of its collider raises onTap.
#include "core/CallbackList.h"
#include "platform/scene/Component.h"

namespace Project {

class RigidbodyMouseDetector final : public engine::Component {
    DEFLECT_COMPONENT(RigidbodyMouseDetector)
public:
    TessalySDKSlim::CallbackList<> onTap;

    void Awake() override;
    void OnPressed() override { onTap.Raise(); }
};

}  // namespace Project
