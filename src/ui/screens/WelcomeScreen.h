#pragma once
// Screen_Welcome: the screen over every freshly loaded level before play. A tap on its screen-wide
// start button starts the level and fades the screen out; a settings button slides two round
// toggles (vibration, sound effects) out and back in, each grey while its feature is off.
//
// Nothing opens it by name: it starts shown, every game reset shows it again (HideOnReset is off in
// the scene) and it closes itself. Every level load puts it back in its start state: toggles in,
// all four buttons live, root faded in. After the start tap every button is dead until the next
// load, so later taps do nothing.
//
// Scene fields: Root, TapToStart, m_SettingRoot, m_SettingBtn, m_VibrateRoot, m_VibrateBtn,
// m_SoundsRoot, m_SoundsBtn. The toggle groups' authored anchored positions are their "out" places.
#include <map>

#include "platform/ui/UI.h"
#include "ui/screens/MenuManager.h"

namespace Project::UI {

class Screen_Welcome final : public TessalySDKSlim::MenuManagerV1::MenuScreenBase {
    DEFLECT_COMPONENT(Screen_Welcome)
public:
    /// Tint of a toggle group whose feature is off.
    static constexpr engine::Color k_OffTint{0.5f, 0.5f, 0.5f, 1};
    static constexpr engine::Color k_OnTint{1, 1, 1, 1};
    /// Seconds of the tint change when a toggle is tapped, and of the fade-in on a level load.
    static constexpr float k_ToggleTintSeconds = 0.1f;
    static constexpr float k_FadeInSeconds = 0.25f;

    engine::Ref<engine::RectTransform> Root;
    engine::Ref<engine::Button> TapToStart;

    /// Hooks the level-loaded event, shows Root and records the toggles' "out" positions.
    void Subscribe() override;
    /// Wires the four buttons (the start button without press feedback).
    void OnEnable() override;
    /// Removes every click listener of the four buttons.
    void OnDisable() override;
    /// Fades Root out over HUD.FadingOutSpeed, then deactivates the screen and ends the close.
    void CloseAnim() override;

    /// The start tap: haptic, all buttons dead, the level starts, the screen closes.
    void OnTapToStart();

    /// The settings menu is out.
    bool IsSettingToggled() const { return m_SettingToggled; }

    void Describe(engine::Fields& f) override;

private:
    void onLevelLoaded();
    void initializeDefaults();
    void allButtonsSetActive(bool i_Active);
    void showSettingsMenu();
    void toggleVibration();
    void toggleSound();

    engine::Ref<engine::RectTransform> m_SettingRoot;
    engine::Ref<engine::Button> m_SettingBtn;
    engine::Ref<engine::RectTransform> m_VibrateRoot;
    engine::Ref<engine::Button> m_VibrateBtn;
    engine::Ref<engine::RectTransform> m_SoundsRoot;
    engine::Ref<engine::Button> m_SoundsBtn;
    bool m_SettingToggled = false;
    /// The "out" anchored positions of the two toggle groups, recorded by Subscribe.
    std::map<const engine::RectTransform*, engine::Vector2> m_BaseAnchorPosition;
};

}  // namespace Project::UI
