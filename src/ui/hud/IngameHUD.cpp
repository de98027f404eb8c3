/*
 * Turns level events into the state of two parts: showRestart() sets the button and fades its
 * group, showBonus() switches the banner and the prompt. The restart group is faded but not
 * deactivated here, so later fades can still find it. Pop-ups stand apart from this: a caller asks
 * for one, and its removal is scheduled as it is made.
 */
#include "ui/hud/IngameHUD.h"

#include "core/GameManagerBase.h"
#include "gameplay/GameManager.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Template.h"
#include "ui/effects/GameObjectUtility.h"
#include "ui/hud/HudSettings.h"

namespace Project::UI {

DEFLECT_REGISTER_COMPONENT(IngameHUD);

using TessalySDKSlim::GameManagerV1::GameManagerBase;
using Util::GameObjectUtility;

void IngameHUD::Subscribe() {
    GetGameObject().SetActive(true);
    GameManagerBase::OnLevelLoaded.Subscribe(*this, [this] { onLevelLoaded(); });
    GameManagerBase::OnLevelContinue.Subscribe(*this, [this] { onLevelContinue(); });
    GameManagerBase::OnLevelStarted.Subscribe(*this, [this] { onLevelStarted(); });
    for (auto* finished : {&GameManagerBase::OnLevelCompleted, &GameManagerBase::OnLevelFailed,
                           &GameManagerBase::OnLevelFailedNoContinue})
        finished->Subscribe(*this, [this] { onLevelFinished(); });
    if (m_RestartBtn) GameObjectUtility::OnPress(*m_RestartBtn, [this] { restartLevel(); });
}

void IngameHUD::OnDestroy() {
    // Mirrors the six lists hooked in Subscribe(); a list added there must be added here.
    for (auto* list : {&GameManagerBase::OnLevelLoaded, &GameManagerBase::OnLevelContinue,
                       &GameManagerBase::OnLevelStarted, &GameManagerBase::OnLevelCompleted,
                       &GameManagerBase::OnLevelFailed, &GameManagerBase::OnLevelFailedNoContinue})
        list->Unsubscribe(*this);
}

engine::GameObject* IngameHUD::CreateInfoPopup(const std::string& i_Text) {
    // Both are needed: the template is what gets copied, the placed instance gives the parent and
    // the position.
    if (!m_InfoGraphicPrefab || !m_InfoGraphicTemplate) return nullptr;
    engine::GameObject& popup = engine::Instantiate(*m_InfoGraphicTemplate.Target, m_InfoGraphicPrefab->Parent());
    // Placed before it wakes, so its animators record the place it appears at.
    popup.SetActive(false);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&popup.GetTransform()))
        rect->SetAnchoredPosition(m_InfoGraphicPrefab->AnchoredPosition());
    popup.SetActive(true);
    // Looked up after waking, since this search does not ask for inactive children.
    if (auto* label = popup.GetComponentInChildren<engine::UIText>()) label->SetText(i_Text);
    popup.GetScene().Destroy(popup, k_PopupLifetime);
    return &popup;
}

void IngameHUD::onLevelLoaded() {
    // A duration of 0 hides the group on the next tween update instead of fading it.
    showRestart(false, 0, 0);
    showBonus(false);
}

void IngameHUD::onLevelStarted() {
    showRestart(true, 1, HudSettings::Hud().FadingInSpeed);
    showBonus(HudSettings::IsBonusLevel());
}

void IngameHUD::onLevelContinue() {
    showRestart(true, 1, HudSettings::Hud().FadingInSpeed);
    // No banner even on a bonus level, unlike a fresh start.
    showBonus(false);
}

void IngameHUD::onLevelFinished() {
    showRestart(false, 0, HudSettings::Hud().FadingOutSpeed);
    showBonus(false);
}

void IngameHUD::showRestart(bool i_Live, float i_Alpha, float i_Duration) {
    // Takes effect at once, while the fade takes its time: at a level's end the button is dead
    // before it has faded.
    if (m_RestartBtn) m_RestartBtn->SetInteractable(i_Live);
    GameObjectUtility::RectTransformFade(m_RestartRoot.Get(), i_Alpha, i_Duration);
}

void IngameHUD::showBonus(bool i_Shown) {
    if (i_Shown) {
        // Activated before the fade, which would pass over an inactive banner.
        if (m_BonusGraphicRoot) m_BonusGraphicRoot->GetGameObject().SetActive(true);
        GameObjectUtility::RectTransformFade(m_BonusGraphicRoot.Get(), 1, HudSettings::Hud().FadingInSpeed);
    } else {
        // Faded while still active (a fade finds only active elements), so it shows from 0 next time.
        GameObjectUtility::RectTransformFade(m_BonusGraphicRoot.Get(), 0, 0);
        if (m_BonusGraphicRoot) m_BonusGraphicRoot->GetGameObject().SetActive(false);
    }
    // The prompt has no fade; it simply switches with the banner.
    if (m_TapToShoot) m_TapToShoot->GetGameObject().SetActive(i_Shown);
}

void IngameHUD::restartLevel() {
    // Turned off before the restart so a further press cannot ask for a second one; the next level
    // start turns it on again.
    if (m_RestartBtn) m_RestartBtn->SetInteractable(false);
    TessalySDKSlim::GameManager::Instance()->RestartLevel();
}

void IngameHUD::Describe(engine::Fields& f) {
    f("m_SettingsRoot", m_SettingsRoot)("m_RestartRoot", m_RestartRoot)("m_RestartBtn", m_RestartBtn)(
        "m_InfoGraphicPrefab", m_InfoGraphicPrefab)("m_InfoGraphicTemplate", m_InfoGraphicTemplate)(
        "m_BonusGraphicRoot", m_BonusGraphicRoot)("m_TapToShoot", m_TapToShoot);
}

}  // namespace Project::UI
