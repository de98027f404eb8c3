/*
 * Runs the start screen from one level load to the next. The level-loaded event restores the start
 * state, the settings tap slides the two toggle groups between their recorded positions and {0,
 * 0}, and the start tap begins the level and fades the screen out. Subscribe must record the
 * groups' positions before the first load event, because that event moves both groups to {0, 0}.
 * The vibration and sound states live in their managers; the screen only tints its groups to
 * match.
 */
#include "ui/screens/WelcomeScreen.h"

#include "gameplay/GameManager.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/ui/UITweens.h"
#include "services/haptics/HapticManager.h"
#include "services/sound/SoundManager.h"
#include "state/StorageManager.h"
#include "ui/effects/GameObjectUtility.h"
#include "ui/hud/HudSettings.h"

namespace Project::UI {

DEFLECT_REGISTER_COMPONENT(Screen_Welcome);

using TessalySDKSlim::GameManager;
using TessalySDKSlim::SoundManager;
using TessalySDKSlim::StorageManager;
using Util::GameObjectUtility;

namespace {
void removeClickListeners(const engine::Ref<engine::Button>& button) {
    if (button) button->OnClick().RemoveAllListeners();
}
}  // namespace

void Screen_Welcome::Describe(engine::Fields& f) {
    MenuScreenBase::Describe(f);
    f("Root", Root)("TapToStart", TapToStart)("m_SettingRoot", m_SettingRoot)("m_SettingBtn", m_SettingBtn);
    f("m_VibrateRoot", m_VibrateRoot)("m_VibrateBtn", m_VibrateBtn)("m_SoundsRoot", m_SoundsRoot);
    f("m_SoundsBtn", m_SoundsBtn);
}

void Screen_Welcome::Subscribe() {
    TessalySDKSlim::GameManagerV1::GameManagerBase::OnLevelLoaded.Subscribe(*this, [this] { onLevelLoaded(); });
    if (Root) Root->GetGameObject().SetActive(true);
    // Read while the groups still stand where the scene put them. After initializeDefaults has
    // run, the recorded position would be {0, 0} and the settings tap would move nothing.
    m_BaseAnchorPosition.clear();
    for (const engine::Ref<engine::RectTransform>& group : {m_VibrateRoot, m_SoundsRoot})
        if (group) m_BaseAnchorPosition[group.Get()] = group->AnchoredPosition();
}

void Screen_Welcome::OnEnable() {
    // The start tap acts at once: it gets no press punch.
    if (TapToStart) TapToStart->OnClick().AddListener([this] { OnTapToStart(); });
    if (m_SettingBtn) GameObjectUtility::OnPress(*m_SettingBtn, [this] { showSettingsMenu(); });
    if (m_VibrateBtn) GameObjectUtility::OnPress(*m_VibrateBtn, [this] { toggleVibration(); });
    if (m_SoundsBtn) GameObjectUtility::OnPress(*m_SoundsBtn, [this] { toggleSound(); });
}

// OnEnable adds the listeners again each time the screen is activated, so without this a single
// tap would run its handler more than once.
void Screen_Welcome::OnDisable() {
    for (const engine::Ref<engine::Button>& button : {TapToStart, m_SettingBtn, m_VibrateBtn, m_SoundsBtn})
        removeClickListeners(button);
}

void Screen_Welcome::onLevelLoaded() { initializeDefaults(); }

void Screen_Welcome::initializeDefaults() {
    allButtonsSetActive(true);
    // Cleared together with the move to {0, 0} below. If the two disagreed, the first settings tap
    // would slide towards where the groups already are.
    m_SettingToggled = false;
    for (const engine::Ref<engine::RectTransform>& group : {m_VibrateRoot, m_SoundsRoot})
        if (group) group->SetAnchoredPosition({0, 0});
    // Undoes the fade to 0 that CloseAnim left on Root; without it the screen would be active but
    // invisible on the next level.
    GameObjectUtility::RectTransformFade(Root.Get(), 1, k_FadeInSeconds);
    // A feature that is on keeps its group's present tint.
    if (!StorageManager::Instance()->IsVibrationOn())
        GameObjectUtility::RectTransformColor(m_VibrateRoot.Get(), k_OffTint, 0);
    if (SoundManager::Instance()->IsSFXMuted()) GameObjectUtility::RectTransformColor(m_SoundsRoot.Get(), k_OffTint, 0);
}

void Screen_Welcome::allButtonsSetActive(bool i_Active) {
    for (const engine::Ref<engine::Button>& button : {TapToStart, m_SettingBtn, m_VibrateBtn, m_SoundsBtn})
        if (button) button->SetInteractable(i_Active);
}

void Screen_Welcome::showSettingsMenu() {
    const float seconds = HudSettings::Hud().TransitionInSpeed;
    for (const engine::Ref<engine::RectTransform>& group : {m_VibrateRoot, m_SoundsRoot}) {
        if (!group) continue;
        // With a recorded position of {0, -120}, the first tap slides the group to {0, -120} and
        // the second back to {0, 0}. Groups Subscribe did not record would get a default entry
        // from operator[].
        const engine::Vector2 target = m_SettingToggled ? engine::Vector2{0, 0} : m_BaseAnchorPosition[group.Get()];
        engine::Tweens::AnchorPos(*group, target, seconds).SetUpdate(true);
    }
    // Flipped after the loop so both groups move in the same direction.
    m_SettingToggled = !m_SettingToggled;
}

void Screen_Welcome::toggleVibration() {
    StorageManager* storage = StorageManager::Instance();
    storage->SetIsVibrationOn(!storage->IsVibrationOn());
    // Read back after the write, so the tint shows what the storage now holds.
    const bool on = storage->IsVibrationOn();
    GameObjectUtility::RectTransformColor(m_VibrateRoot.Get(), on ? k_OnTint : k_OffTint, k_ToggleTintSeconds);
}

void Screen_Welcome::toggleSound() {
    SoundManager* sound = SoundManager::Instance();
    sound->ToggleSFXMute();
    const bool muted = sound->IsSFXMuted();
    // The flag means muted, so the tints are the other way round from toggleVibration.
    GameObjectUtility::RectTransformColor(m_SoundsRoot.Get(), muted ? k_OffTint : k_OnTint, k_ToggleTintSeconds);
}

void Screen_Welcome::OnTapToStart() {
    TessalySDKSlim::HapticManager::PlayIfAllowed(engine::HapticType::Selection);
    // Comes before the level starts because the screen stays active during its fade; a second tap
    // in that time must not start the level again.
    allButtonsSetActive(false);
    GameManager::Instance()->LevelStarted();
    Close();
}

void Screen_Welcome::CloseAnim() {
    // The fade and the delayed call share this duration, so the object is switched off as the
    // alpha reaches 0.
    const float seconds = HudSettings::Hud().FadingOutSpeed;
    GameObjectUtility::RectTransformFade(Root.Get(), 0, seconds);
    // The screen stays active, its buttons dead, while it fades.
    engine::Tweens::DelayedCall(
        seconds,
        [this] {
            // Deactivating runs OnDisable, which unhooks the buttons; the close is reported after
            // that, in the same order as the base CloseAnim.
            GetGameObject().SetActive(false);
            OnScreenCloseEnd();
        },
        /*realTime*/ true)
        .SetTarget(*this);
}

}  // namespace Project::UI
