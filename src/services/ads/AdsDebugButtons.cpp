/*
 * Counts calls to ShowTestSuite down and reveals the panel when the count runs out, then restarts
 * it and logs the reveal if there is an analytics manager. Calls refused by the remote switch
 * leave the count alone.
 */
#include "services/ads/AdsDebugButtons.h"

#include "config/RemoteSettingsManager.h"
#include "core/Managers.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/sdk/Device.h"
#include "platform/text/Text.h"
#include "services/analytics/AnalyticsManager.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(AdsDebugButtons);

void AdsDebugButtons::Awake() {
    if (!engine::IsRunningInEditor()) GetGameObject().SetActive(false);
    ClickCounter = ClickCounterDefault;
}

void AdsDebugButtons::ShowTestSuite() {
    if (ClickCounterDefault == -1) ClickCounterDefault = ClickCounter;
    const bool enabled = RemoteSettingsManager::ActiveConfig().IsTestSuiteEnabled.Value();
    if (!enabled && !engine::IsRunningInEditor()) {
        engine::Log::Warning(engine::Text::Format("{0}:{1}(), Disabled by RemoteSettings", {Name(), "ShowTestSuite"}));
        return;
    }
    // With a default of 5, calls leave 4, 3, 2 and 1, and the fifth reaches 0 and shows the panel.
    // A default of -1 puts the counter at -1 in Awake, so each allowed call passes.
    if (--ClickCounter > 0) return;
    GetGameObject().SetActive(true);
    ClickCounter = ClickCounterDefault;
    if (AnalyticsManager* analytics = Managers::Instance()->Analytics.Get())
        analytics->LogEvent("TestSuite", "ShowingAdsDebugButtons", "None", 0, {});
}

void AdsDebugButtons::Describe(engine::Fields& f) {
    f("ClickCounter", ClickCounter)("ClickCounterDefault", ClickCounterDefault);
}

}  // namespace TessalySDKSlim
