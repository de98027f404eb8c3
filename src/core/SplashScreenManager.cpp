/*
 * Plays the start-up splash as one tween sequence when the flag for the current environment allows
 * it. Waking first fills a missing scene reference, then show builds the sequence, whose callbacks
 * raise the start event, set IsFinished and finally call finish. Other code can poll IsFinished or
 * listen to the two events.
 */
#include "core/SplashScreenManager.h"

#include "core/ExtensionMethods.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/sdk/Device.h"
#include "platform/ui/UITweens.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(SplashScreenManager);

void SplashScreenManager::Describe(engine::Fields& f) {
    Singleton::Describe(f);
    f("ShowSplash", ShowSplash)("ShowSplashOnEditor", ShowSplashOnEditor);
    f("LogoFadeDuration", LogoFadeDuration, {0.f, 60.f})("LogoFadeDelay", LogoFadeDelay, {0.f, 60.f});
    f("BackgroundFadeDuration", BackgroundFadeDuration, {0.f, 60.f})(
        "BackgroundFadeDelay", BackgroundFadeDelay, {0.f, 60.f});
    f("m_SplashCanvas", m_SplashCanvas)("m_SplashBackground", m_SplashBackground)("m_SplashLogo", m_SplashLogo);
}

void SplashScreenManager::OnAwakeEvent() {
    Singleton::OnAwakeEvent();
    fillMissingReference();
    if (engine::IsRunningInEditor() ? ShowSplashOnEditor : ShowSplash) show();
}

// The branches are chained, so one call fills at most one reference: with the canvas empty, the
// images are not looked up even if they are empty too.
void SplashScreenManager::fillMissingReference() {
    if (m_SplashCanvas == nullptr)
        m_SplashCanvas = GetGameObject().GetComponentInChildren<engine::Canvas>(true);
    else if (m_SplashBackground == nullptr)
        m_SplashBackground = FindDeepChild<engine::UIImage>(GetTransform(), "SplashBackground");
    else if (m_SplashLogo == nullptr)
        m_SplashLogo = FindDeepChild<engine::UIImage>(GetTransform(), "SplashLogo");
}

void SplashScreenManager::show() {
    // Lowered before the sequence is built, so code polling right after waking already sees a
    // splash in progress.
    IsFinished = false;
    if (m_SplashBackground) m_SplashBackground->GetGameObject().SetActive(true);
    // On real time like every UI tween; tied to the manager, so a manager that goes takes its splash with it quietly.
    engine::SequenceHandle splash = engine::Tweens::Sequence().SetUpdate(true).SetTarget(*this);
    splash.InsertCallback(k_StartCallbackAt, [this] { OnSplashScreenShownStart.Raise(); });
    splash.AppendInterval(LogoFadeDelay);
    // There is no collector to ask for a clean-up once the logo is gone: memory is freed as objects go.
    if (m_SplashLogo) splash.Append(engine::Tweens::Fade(*m_SplashLogo, 0.0f, LogoFadeDuration));
    splash.AppendInterval(BackgroundFadeDelay);
    // The time is counted from the start of the sequence: with the defaults, 1.0 + 1.75 + 0 + 0.5
    // * 1.25 = 3.375 seconds.
    splash.InsertCallback(LogoFadeDelay + LogoFadeDuration + BackgroundFadeDelay + 0.5f * BackgroundFadeDuration,
                          [this] { IsFinished = true; });
    if (m_SplashBackground) splash.Append(engine::Tweens::Fade(*m_SplashBackground, 0.0f, BackgroundFadeDuration));
    // Hooked to the kill rather than to completion, so a splash cut short also hides its canvas
    // and tells its listeners.
    splash.OnKill([this] { finish(); });
}

// The canvas is hidden before the event is raised, so listeners run with the splash already gone.
void SplashScreenManager::finish() {
    if (m_SplashCanvas) m_SplashCanvas->GetGameObject().SetActive(false);
    OnSplashScreenShownFinished.Raise();
}

}  // namespace TessalySDKSlim
