/*
 * Mirrors one stored flag onto two images, so that one shows while the other is hidden.
 */
#include "ui/screens/SettingsMenu.h"

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(ImageToggle);

void ImageToggle::Set(bool i_State) {
    m_State = i_State;
    // Either image may be unassigned; the state is stored regardless.
    if (OffImage) OffImage->GetGameObject().SetActive(!i_State);
    if (OnImage) OnImage->GetGameObject().SetActive(i_State);
}

void ImageToggle::Describe(engine::Fields& f) { f("m_State", m_State)("OnImage", OnImage)("OffImage", OffImage); }

}  // namespace TessalySDKSlim
