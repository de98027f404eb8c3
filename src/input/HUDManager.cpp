/*
 * Connects the HUD canvas to the input manager. SetRefs fills the references while authoring and
 * Describe exposes them as fields; at run time OnAwakeEvent subscribes the panels, and OnEnable
 * and OnDisable attach and detach the button relay, so presses are forwarded only in between.
 */
#include "input/HUDManager.h"

#include "input/InputManager.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "ui/hud/GestureHUD.h"
#include "ui/hud/IngameHUD.h"
#include "ui/hud/PregameHUD.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(HUDManager);

namespace {
template <class T>
void findUnder(const engine::Transform& root, std::string_view childName, engine::Ref<T>& field) {
    engine::Transform* child = engine::FindDeepChild(root, childName);
    // A missing child clears the field instead of leaving its old reference.
    field = child ? child->GetGameObject().GetComponent<T>() : nullptr;
}
}  // namespace

void HUDManager::OnAwakeEvent() {
    Singleton::OnAwakeEvent();
    if (PregameHUD) PregameHUD->Subscribe();
    if (IngameHUD) IngameHUD->Subscribe();
    if (GestureHUD) GestureHUD->Subscribe();
}

void HUDManager::OnEnable() {
    if (!InputButton) return;
    // The tokens are kept because OnDisable removes these two subscriptions by token; without
    // that, each disable and enable would add another relay and one press would be forwarded
    // twice.
    m_DownToken = InputButton->onDown.Subscribe(*this, [this] { InputDown(); });
    m_UpToken = InputButton->onUp.Subscribe(*this, [this] { InputUp(); });
}

void HUDManager::OnDisable() {
    if (!InputButton) return;
    InputButton->onDown.Unsubscribe(m_DownToken);
    InputButton->onUp.Unsubscribe(m_UpToken);
}

void HUDManager::InputDown() { InputManager::Instance()->InputDown(); }
void HUDManager::InputUp() { InputManager::Instance()->InputUp(); }

void HUDManager::SetRefs() {
    const engine::Transform& root = GetTransform();
    // The names must match the scene objects exactly; the gesture panel's object is called
    // "Gesture", unlike its field.
    findUnder(root, "Input", InputButton);
    findUnder(root, "PregameHUD", PregameHUD);
    findUnder(root, "IngameHUD", IngameHUD);
    findUnder(root, "Gesture", GestureHUD);
}

void HUDManager::Describe(engine::Fields& f) {
    Singleton::Describe(f);
    f("InputButton", InputButton)("PregameHUD", PregameHUD)("IngameHUD", IngameHUD)("GestureHUD", GestureHUD);
}

}  // namespace TessalySDKSlim
