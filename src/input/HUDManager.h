#pragma once
// HUDManager: the scene singleton on the HUD canvas. Owns the full-screen input button and the three
// HUD panels; relays the button's press and release to the input manager while enabled, and
// subscribes the panels once, on creation.
//
// Scene layout it expects (children of its object, found by SetRefs the way the scene editor does):
//   "Input" (ExtendedButton), "PregameHUD" (PregameHUD), "IngameHUD" (IngameHUD), "Gesture" (GestureHUD).
#include "core/Singleton.h"
#include "input/ExtendedButton.h"

namespace Project::UI {
class PregameHUD;
class IngameHUD;
class GestureHUD;
}  // namespace Project::UI

namespace TessalySDKSlim {

class HUDManager final : public Singleton<HUDManager> {
    DEFLECT_COMPONENT(HUDManager)
public:
    engine::Ref<ExtendedButton> InputButton;
    engine::Ref<Project::UI::PregameHUD> PregameHUD;
    engine::Ref<Project::UI::IngameHUD> IngameHUD;
    engine::Ref<Project::UI::GestureHUD> GestureHUD;

    /// Subscribes the pregame, in-game and gesture HUDs, in that order.
    void OnAwakeEvent() override;
    void OnEnable() override;
    void OnDisable() override;

    void InputDown();
    void InputUp();

    /// Authoring: fills the four references from the descendants named above (depth first).
    void SetRefs();

    void Describe(engine::Fields& f) override;

private:
    CallbackList<>::Token m_DownToken = 0;
    CallbackList<>::Token m_UpToken = 0;
};

}  // namespace TessalySDKSlim
