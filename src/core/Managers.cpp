/*
 * Wires the game's managers together through references stored in the scene: Reset fills the empty
 * ones from the object tree, and Describe lists them as named fields. Waking also sets the log
 * switch from the settings, and the remaining methods forward scene reloads and debug level
 * actions. The level actions check the GameManager reference first, since a scene may leave it
 * empty.
 */
#include "core/Managers.h"

#include "config/GameSettings.h"
#include "config/RemoteSettingsManager.h"
#include "core/SplashScreenManager.h"
#include "gameplay/GameManager.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/haptics/HapticManager.h"
#include "state/StorageManager.h"
#include "ui/rateus/RateUsPopUp.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(Managers);
DEFLECT_REGISTER_COMPONENT(InteractionManager);

namespace {
// A reference already set is kept, so running Reset again does not replace choices made by hand.
template <class T>
void fillIfEmpty(engine::Ref<T>& field, const engine::GameObject& owner) {
    if (field == nullptr) field = owner.GetComponentInChildren<T>(true);
}
}  // namespace

void InteractionManager::Describe(engine::Fields& f) { f("RateUsPopup", RateUsPopup); }

void ManagersBase::OnAwakeEvent() {
    Singleton::OnAwakeEvent();
    // With no GameSettings asset the log switch stays as it was.
    if (const GameSettings* settings = GameSettings::Instance()) engine::Log::SetEnabled(settings->General.IsDebugEnabled);
}

void ManagersBase::Reset() {
    const engine::GameObject& owner = GetGameObject();
    fillIfEmpty(SplashScreen, owner);
    fillIfEmpty(Ads, owner);
    fillIfEmpty(Analytics, owner);
    fillIfEmpty(RemoteSettings, owner);
    fillIfEmpty(Storage, owner);
    fillIfEmpty(GameManager, owner);
    fillIfEmpty(HapticManager, owner);
    fillIfEmpty(InteractionManager, owner);
}

void ManagersBase::Describe(engine::Fields& f) {
    Singleton::Describe(f);
    f("IsHapticEnabled", IsHapticEnabled)("SplashScreen", SplashScreen)("Ads", Ads)("Analytics", Analytics)("RemoteSettings", RemoteSettings)(
        "Storage", Storage)("GameManager", GameManager)("HapticManager", HapticManager)(
        "InteractionManager", InteractionManager);
}

void ManagersBase::ReloadScene() { GetGameObject().GetScene().ReloadScene(); }

void ManagersBase::SimulateLevelFailed() {
    if (GameManager) GameManager->GameOver(true);
}

void ManagersBase::SimulateLevelCompleted() {
    if (!GameManager) return;
    // Completing comes before the reset, so both run in one call with no frame between them.
    GameManager->LevelCompleted();
    GameManager->ResetLevel();
}

}  // namespace TessalySDKSlim
