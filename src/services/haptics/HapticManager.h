#pragma once
// HapticManager: turns the game's haptic requests into calls of the haptics library.
//
// A plain component (not a singleton) reached as Managers::Instance()->HapticManager. It tests the
// registry's master switch IsHapticEnabled on every call; the player's persisted IsVibrationOn is
// tested by every caller before calling. Without a registry in the scene nothing happens.
#include "platform/haptics/Haptics.h"
#include "platform/scene/Component.h"

namespace TessalySDKSlim {

class HapticManager final : public engine::Component {
    DEFLECT_COMPONENT(HapticManager)
public:
    /// Requests the kind's effect when haptics are enabled; a value outside the seven kinds plays the
    /// library's default vibration.
    void Haptic(engine::HapticType kind);
    /// The iOS-capable entry with the library's two options; does nothing on other platforms.
    void Haptic(engine::HapticType kind, bool defaultToRegularVibrate, bool allowVibrationOnLegacyDevices = true);

    /// On iOS with haptics enabled: prepares the haptic engines.
    void Start() override;
    /// On iOS with haptics enabled: releases them.
    void OnDestroy() override;

    /// True when haptics may play: a registry exists and its IsHapticEnabled is on.
    static bool IsEnabled();
    /// True when a caller may ask for a haptic: IsEnabled() and the persisted IsVibrationOn.
    static bool ShouldPlay();
    /// What every call site does: when ShouldPlay(), the registry's haptic manager plays `kind`.
    static void PlayIfAllowed(engine::HapticType kind);
};

}  // namespace TessalySDKSlim
