/*
 * Turns a level failure into a timed choice between continuing and restarting. The failure events
 * set two flags; OnEnable picks the clock's start value from one of them, and Update derives the
 * radial fill, the restart reveal and the continue group's visibility from that single clock. The
 * entry tweens only change scale, so what is active and how large it is run separately. A watched
 * video or a restart tap hands the level to GameManager and then closes the screen, while a failed
 * video moves the clock past the offer and leaves the screen open.
 */
#include "ui/screens/LoseScreen.h"

#include <algorithm>

#include "core/GameManagerBase.h"
#include "gameplay/GameManager.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/time/Time.h"
#include "platform/tween/TransformTweens.h"
#include "services/ads/AdsManager.h"
#include "ui/animators/AnimatorBase.h"
#include "ui/effects/GameObjectUtility.h"
#include "ui/hud/HudSettings.h"
#include "ui/screens/RewardOfferArming.h"

namespace Project::UI {

DEFLECT_REGISTER_COMPONENT(Screen_Lose);

using TessalySDKSlim::GameManager;
using TessalySDKSlim::GameoverState;
using TessalySDKSlim::Scaler;
using TessalySDKSlim::GameManagerV1::GameManagerBase;
using Util::GameObjectUtility;

void Screen_Lose::Describe(engine::Fields& f) {
    // The base call describes HideOnReset, which would otherwise be left out for this screen.
    MenuScreenBase::Describe(f);
    f("Root", Root)("TapToRestart", TapToRestart)("m_HeaderRoot", m_HeaderRoot)("m_HeaderText", m_HeaderText);
    f("m_ContinueGrpRoot", m_ContinueGrpRoot)("m_RadialTimerImg", m_RadialTimerImg);
    f("m_ContinueBtnRoot", m_ContinueBtnRoot)("m_ContinueBtn", m_ContinueBtn);
}

void Screen_Lose::Subscribe() {
    // Opening activates only the screen's own object, so Root is switched on here, once.
    if (Root) Root->GetGameObject().SetActive(true);
    GameManagerBase::OnLevelFailed.Subscribe(*this, [this] { onLevelFailed(); });
    GameManagerBase::OnLevelFailedNoContinue.Subscribe(*this, [this] { onLevelFailedNoContinue(); });
}

void Screen_Lose::onLevelFailed() {
    m_ReviveFail = true;
    IsContinueAvailable = true;
}

void Screen_Lose::onLevelFailedNoContinue() {
    m_ReviveFail = false;
    IsContinueAvailable = false;
}

void Screen_Lose::OnEnable() {
    if (TapToRestart) GameObjectUtility::OnPress(*TapToRestart, [this] { OnTapToRestart(); });
    if (m_ContinueBtn) GameObjectUtility::OnPress(*m_ContinueBtn, [this] { Continue(); });
    for (const engine::Ref<engine::Button>& button : {TapToRestart, m_ContinueBtn})
        if (button) button->SetInteractable(false);
    // Without an offer the clock starts at 99, so the first Update already sees both the restart
    // delay and the offer as over, provided the HUD values are below that.
    m_TimeNow = IsContinueAvailable ? 0 : k_NoOfferTime;
    playEntryAnimation();
}

void Screen_Lose::playEntryAnimation() {
    const Core::HUDVariablesEditor& hud = HudSettings::Hud();
    const bool fallen = GameManager::Instance()->GameOverState == GameoverState::Fallen;
    if (m_HeaderText) m_HeaderText->SetText(fallen ? k_FallenHeader : k_GameOverHeader);

    // The continue group pops in like the header, on every opening.
    for (const engine::Ref<engine::RectTransform>& group : {m_HeaderRoot, m_ContinueGrpRoot})
        if (group) group->SetLocalScale(engine::Math::k_Zero3);
    if (m_ContinueGrpRoot) m_ContinueGrpRoot->GetGameObject().SetActive(false);
    if (TapToRestart) {
        // Update takes an inactive restart button as "not revealed yet". Left active here, it
        // would never be made interactable again after OnEnable disabled it.
        TapToRestart->GetGameObject().SetActive(false);
        TapToRestart->GetTransform().SetLocalScale(engine::Math::k_Zero3);
    }
    GameObjectUtility::FadeInBackdrop(Root.Get(), hud.FadingInSpeed);

    engine::SequenceHandle entry = engine::Tweens::Sequence();
    if (m_HeaderRoot) entry.Append(engine::Tweens::Scale(*m_HeaderRoot, engine::Math::k_One3, hud.ScaleInSpeed));
    if (IsContinueAvailable) {
        if (m_ContinueGrpRoot)
            entry.Append(engine::Tweens::Scale(*m_ContinueGrpRoot, engine::Math::k_One3, hud.ScaleInSpeed));
        // The continue button is armed as soon as its group's pop-in is built, not when it plays.
        c_ReviveBtnCoroutine = StartRoutine(ArmRewardOffer(m_ContinueBtn, m_ContinueBtnRoot));
        // Holds back only the restart button's pop-in. Its activation follows m_TimeNow in Update,
        // not this sequence.
        entry.AppendInterval(hud.NoThanksBtnDelay);
    }
    if (TapToRestart) {
        // The callback holds its own reference to the button instead of using the screen, and
        // checks it before starting the pulse.
        const engine::Ref<engine::Button> restart = TapToRestart;
        entry.Append(engine::Tweens::Scale(TapToRestart->GetTransform(), engine::Math::k_One3, hud.ScaleInSpeed)
                         .OnComplete([restart] {
                             if (restart) Scaler::SetPulse(restart.Get(), true);
                         }));
    }
}

void Screen_Lose::Update() {
    const Core::HUDVariablesEditor& hud = HudSettings::Hud();
    // Unscaled time keeps the countdown running when the game's time scale is zero.
    m_TimeNow += engine::Time::UnscaledDeltaTime();
    // A zero-length offer is over before it starts.
    const float left = hud.ContinueOfferDuration > 0 ? 1 - m_TimeNow / hud.ContinueOfferDuration : 0;
    // With a 5 second offer, 2 seconds in gives 1 - 2/5 = 0.6 of the ring. The no-offer clock
    // gives 1 - 99/5 = -18.8, which the clamp turns into 0.
    if (m_RadialTimerImg) m_RadialTimerImg->SetFillAmount(std::clamp(left, 0.0f, 1.0f));
    // The inactive check makes the reveal happen once per opening, so a button that OnTapToRestart
    // has disabled is not enabled again.
    if (TapToRestart && m_TimeNow > hud.NoThanksBtnDelay && !TapToRestart->GetGameObject().ActiveInHierarchy()) {
        TapToRestart->GetGameObject().SetActive(true);
        TapToRestart->SetInteractable(true);
    }
    if (m_ContinueGrpRoot) m_ContinueGrpRoot->GetGameObject().SetActive(m_TimeNow < hud.ContinueOfferDuration);
}

void Screen_Lose::Continue() {
    Scaler::SetPulse(m_ContinueBtn.Get(), false);
    // Disabled before the request, so a second tap can't ask for another video while the first is
    // pending.
    if (m_ContinueBtn) m_ContinueBtn->SetInteractable(false);
    GameManager::Instance()->WatchAdReward([this] { OnReviveVideoWatched(); }, [this] { OnReviveVideoFailed(); },
                                           TessalySDKSlim::AdPlacements::k_ReviveRewardVideo);
}

void Screen_Lose::OnReviveVideoWatched() {
    m_ReviveFail = false;
    GameManager::Instance()->LevelContinue();
    Close();
}

void Screen_Lose::OnReviveVideoFailed() {
    // Only moves the clock: the next Update hides the continue group and, if still hidden, reveals
    // the restart button.
    m_TimeNow = k_NoOfferTime;
    m_ReviveFail = true;
}

void Screen_Lose::OnTapToRestart() {
    Scaler::SetPulse(TapToRestart.Get(), false);
    if (TapToRestart) TapToRestart->SetInteractable(false);
    // True after a failure that offered a continue, so that restart goes through RestartLevel; a
    // failure without an offer takes ResetGame.
    if (m_ReviveFail)
        GameManager::Instance()->RestartLevel();
    else
        GameManager::Instance()->ResetGame();
    Close();
}

void Screen_Lose::OnDisable() {
    for (const engine::Ref<engine::Button>& button : {TapToRestart, m_ContinueBtn})
        if (button) button->OnClick().RemoveAllListeners();
    // Ends an arming routine still waiting for an ad, so it can't enable the continue button after
    // the screen has closed.
    StopRoutine(c_ReviveBtnCoroutine);
}

}  // namespace Project::UI
