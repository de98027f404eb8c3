#pragma once
// Screen_Lose: the level-failed screen, opened by name one real second after a failure.
//
// The failure events fire when the level fails, before the screen opens, and set what it offers:
// - OnLevelFailed: a continue is offered. The continue group shows at once under a radial
//   countdown that drains over HUD.ContinueOfferDuration and hides at its end; the restart button
//   comes alive after HUD.NoThanksBtnDelay. A restart counts the failed attempt (RestartLevel).
// - OnLevelFailedNoContinue: no offer; the restart button is live on the first frame, and a restart
//   only resets the game (the failure was counted when it happened).
// The header pops in, then the continue group, the pause and the restart button (whose pulse starts
// when its pop-in ends). The continue button stays dimmed (alpha 0.5) and inert until a rewarded
// offer is available (AdsManager::IsRewardOfferAvailable); a continue watches the video and resumes
// the level, and a failed video ends the offer on the next frame.
//
// Scene fields: Root (its first image is the backdrop), TapToRestart, m_HeaderRoot, m_HeaderText,
// m_ContinueGrpRoot, m_RadialTimerImg (a Filled image), m_ContinueBtnRoot, m_ContinueBtn.
// TapToRestart's, m_ContinueBtn's and m_ContinueBtnRoot's objects each carry a Scaler pulse.
#include "platform/routines/Routine.h"
#include "platform/ui/UI.h"
#include "ui/screens/MenuManager.h"

namespace Project::UI {

class Screen_Lose final : public TessalySDKSlim::MenuManagerV1::MenuScreenBase {
    DEFLECT_COMPONENT(Screen_Lose)
public:
    /// m_TimeNow when there is no offer: past every delay and duration.
    static constexpr float k_NoOfferTime = 99;
    static constexpr const char* k_FallenHeader = "YOU FELL!";
    static constexpr const char* k_GameOverHeader = "GAME OVER!";

    engine::Ref<engine::RectTransform> Root;
    engine::Ref<engine::Button> TapToRestart;
    /// This failure offers a continue; set by the failure events.
    bool IsContinueAvailable = false;

    /// Shows Root and hooks the two failure events.
    void Subscribe() override;
    /// Wires the buttons (both start dead), sets the clock and plays the entry animation.
    void OnEnable() override;
    /// The countdown and the reveals, while the screen is active.
    void Update() override;
    /// Unwires the buttons and stops the continue arming.
    void OnDisable() override;

    /// The restart tap (run at the end of its press punch): resets the game to the same level.
    void OnTapToRestart();
    /// The continue tap: asks for the rewarded video; its outcome comes back to one of the two below.
    void Continue();
    /// The video was watched: the level resumes with a fresh player and the screen closes.
    void OnReviveVideoWatched();
    /// No video: the offer ends on the next frame and the next restart counts the attempt.
    void OnReviveVideoFailed();

    /// Real seconds since the screen opened (k_NoOfferTime without an offer).
    float TimeNow() const { return m_TimeNow; }
    /// Whether the next restart counts the failed attempt.
    bool ReviveFail() const { return m_ReviveFail; }

    void Describe(engine::Fields& f) override;

private:
    void onLevelFailed();
    void onLevelFailedNoContinue();
    void playEntryAnimation();

    engine::Ref<engine::RectTransform> m_HeaderRoot;
    engine::Ref<engine::UIText> m_HeaderText;
    engine::Ref<engine::RectTransform> m_ContinueGrpRoot;
    engine::Ref<engine::UIImage> m_RadialTimerImg;
    engine::Ref<engine::RectTransform> m_ContinueBtnRoot;
    engine::Ref<engine::Button> m_ContinueBtn;

    float m_TimeNow = k_NoOfferTime;
    bool m_ReviveFail = false;
    engine::RoutineHandle c_ReviveBtnCoroutine;
};

}  // namespace Project::UI
