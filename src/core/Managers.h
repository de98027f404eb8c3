#pragma once
// Managers: the registry component that holds the main managers, which live on its scene object or
// beneath it. Reached as Managers::Instance(); its references are the ones stored in the scene
// (Reset fills the empty ones the way the scene editor does).
#include "core/Singleton.h"

namespace TessalySDKSlim {

class AdsManager;
class AnalyticsManager;
class RemoteSettingsManager;
class StorageManager;
class GameManager;
class HapticManager;
class RateUsPopUp;
class SplashScreenManager;
class Managers;

/// Holder of the rate-us popup, reached as Managers::Instance()->InteractionManager->RateUsPopup.
class InteractionManager : public engine::Component {
    DEFLECT_COMPONENT(InteractionManager)
public:
    engine::Ref<RateUsPopUp> RateUsPopup;

    void Describe(engine::Fields& f) override;
};

class ManagersBase : public Singleton<Managers> {
public:
    /// Master switch for haptics; every haptic call also needs the persisted IsVibrationOn.
    bool IsHapticEnabled = false;
    engine::Ref<TessalySDKSlim::SplashScreenManager> SplashScreen;
    engine::Ref<TessalySDKSlim::AdsManager> Ads;
    engine::Ref<TessalySDKSlim::AnalyticsManager> Analytics;
    engine::Ref<TessalySDKSlim::RemoteSettingsManager> RemoteSettings;
    engine::Ref<TessalySDKSlim::StorageManager> Storage;
    engine::Ref<TessalySDKSlim::GameManager> GameManager;
    engine::Ref<TessalySDKSlim::HapticManager> HapticManager;
    engine::Ref<TessalySDKSlim::InteractionManager> InteractionManager;

    /// Switches all log output on or off to match GameSettings General.IsDebugEnabled.
    void OnAwakeEvent() override;
    /// Fills every empty manager reference with the first such component on this object or beneath it.
    void Reset();
    void Describe(engine::Fields& f) override;

    /// Loads the active scene again.
    void ReloadScene();
    /// Debug action: the level fails with no continue offered.
    void SimulateLevelFailed();
    /// Debug action: the level completes and is reset at once (so the win screen never opens).
    void SimulateLevelCompleted();
};

class Managers final : public ManagersBase {
    DEFLECT_COMPONENT(Managers)
};

}  // namespace TessalySDKSlim
