#pragma once
// ImageToggle: a two-image switch of the settings kit, showing OnImage while on and OffImage while
// off. No game code calls it; it is meant to be driven by a button in the scene. The settings
// menu's own behaviour (sliding toggles, vibration and sound switches) lives on Screen_Welcome.
#include "platform/ui/UI.h"

namespace TessalySDKSlim {

class ImageToggle final : public engine::Component {
    DEFLECT_COMPONENT(ImageToggle)
public:
    engine::Ref<engine::UIImage> OnImage;
    engine::Ref<engine::UIImage> OffImage;

    /// Stores the state; activates exactly the image that shows it.
    void Set(bool i_State);
    void Toggle() { Set(!m_State); }
    bool State() const { return m_State; }

    void Describe(engine::Fields& f) override;

private:
    bool m_State = false;
};

}  // namespace TessalySDKSlim
