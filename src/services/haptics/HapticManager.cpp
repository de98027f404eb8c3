/*
 * Passes haptic requests through a chain of gates before they reach the library. PlayIfAllowed
 * applies both the registry switch and the player's stored setting, then finds the manager through
 * the registry; the Haptic overloads repeat only the switch and also need a current library. Start
 * and OnDestroy bracket the iOS engines under those same conditions.
 */
#include "services/haptics/HapticManager.h"

#include "core/Managers.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Runtime.h"
#include "platform/sdk/Device.h"
#include "state/StorageManager.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(HapticManager);

namespace {

/// The registry if one is in the scene; never creates one (an empty registry would only say "off").
const Managers* existingRegistry() {
    // The scene is searched only while no instance is known yet; Instance() is called once a
    // registry is certain to exist, so it has no reason to create one.
    if (!Managers::IsInstanceNull()) return Managers::Instance();
    if (!engine::Runtime::Exists()) return nullptr;
    return engine::Runtime::Current().GetScene().FindObjectOfType<Managers>() ? Managers::Instance() : nullptr;
}

bool onIOS() { return engine::CurrentPlatform() == engine::RuntimePlatform::IOS; }

// Relies on the kinds being numbered without gaps from Selection to HeavyImpact.
bool isOneOfTheSevenKinds(engine::HapticType kind) {
    const int value = static_cast<int>(kind);
    return value >= static_cast<int>(engine::HapticType::Selection) &&
           value <= static_cast<int>(engine::HapticType::HeavyImpact);
}

}  // namespace

bool HapticManager::IsEnabled() {
    const Managers* registry = existingRegistry();
    return registry && registry->IsHapticEnabled;
}

bool HapticManager::ShouldPlay() {
    // Tested first so that storage is not touched while haptics are switched off.
    if (!IsEnabled()) return false;
    return StorageManager::Instance()->IsVibrationOn();
}

void HapticManager::PlayIfAllowed(engine::HapticType kind) {
    if (!ShouldPlay()) return;
    // A registry is known to exist here, but its manager reference may still be empty.
    if (HapticManager* manager = Managers::Instance()->HapticManager.Get()) manager->Haptic(kind);
}

void HapticManager::Haptic(engine::HapticType kind) {
    engine::HapticsLibrary* library = engine::HapticsLibrary::Current();
    if (!library || !IsEnabled()) return;
    if (isOneOfTheSevenKinds(kind))
        library->Play(kind);
    else
        library->Vibrate();
}

void HapticManager::Haptic(engine::HapticType kind, bool defaultToRegularVibrate, bool allowVibrationOnLegacyDevices) {
    engine::HapticsLibrary* library = engine::HapticsLibrary::Current();
    // Off iOS the request is dropped, with no fallback to Vibrate().
    if (!library || !IsEnabled() || !onIOS()) return;
    library->PlayWithOptions(kind, defaultToRegularVibrate, allowVibrationOnLegacyDevices);
}

void HapticManager::Start() {
    engine::HapticsLibrary* library = engine::HapticsLibrary::Current();
    if (library && IsEnabled() && onIOS()) library->PrepareEngines();
}

void HapticManager::OnDestroy() {
    engine::HapticsLibrary* library = engine::HapticsLibrary::Current();
    if (library && IsEnabled() && onIOS()) library->ReleaseEngines();
}

}  // namespace TessalySDKSlim
