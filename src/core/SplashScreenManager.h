#pragma once
// SplashScreenManager: fades a logo, then a full-screen background, off the screen once at start-up
// and tells listeners when the splash starts and ends.
//
// Timeline from creation (defaults in brackets): start callback at 0.025 s; the logo fades to clear
// after LogoFadeDelay over LogoFadeDuration [1.0 s, 1.75 s]; BackgroundFadeDelay later [0] the
// background fades over BackgroundFadeDuration [1.25 s]; IsFinished turns true halfway through that
// fade [3.375 s]; at the end [4.625 s], or when a kill of all tweens cuts it short, the splash canvas
// goes and the finish callback runs. The splash shows on a device with ShowSplash, inside an
// authoring tool with ShowSplashOnEditor; otherwise nothing happens and IsFinished stays true.
//
// Scene fields: m_SplashCanvas, m_SplashBackground, m_SplashLogo. One left empty is looked up on
// creation (the first canvas beneath; the images on "SplashBackground" and "SplashLogo"), the first
// empty one only. A splash without images still keeps its timing and both callbacks.
#include "core/CallbackList.h"
#include "core/Singleton.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

namespace TessalySDKSlim {

class SplashScreenManager final : public Singleton<SplashScreenManager> {
    DEFLECT_COMPONENT(SplashScreenManager)
public:
    static constexpr float k_StartCallbackAt = 0.025f;

    CallbackList<> OnSplashScreenShownStart;
    CallbackList<> OnSplashScreenShownFinished;

    bool ShowSplash = false;
    bool ShowSplashOnEditor = false;
    /// False while a splash runs; true again from halfway through the background's fade.
    bool IsFinished = true;
    float LogoFadeDuration = 1.75f;
    float LogoFadeDelay = 1.0f;
    float BackgroundFadeDuration = 1.25f;
    float BackgroundFadeDelay = 0;

    void OnAwakeEvent() override;
    void Describe(engine::Fields& f) override;

private:
    void fillMissingReference();
    void show();
    void finish();

    engine::Ref<engine::Canvas> m_SplashCanvas;
    engine::Ref<engine::UIImage> m_SplashBackground;
    engine::Ref<engine::UIImage> m_SplashLogo;
};

}  // namespace TessalySDKSlim
