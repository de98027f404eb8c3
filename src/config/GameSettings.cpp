/*
 * Ties the settings sections to their keys in the asset and serves the rate-us switch.
 * GameSettings::Describe gives each section a name, and the section's own Describe lists its
 * fields. The switch is no asset field: its accessors look up the remote settings through the
 * registry on each call.
 */
#include "config/GameSettings.h"

#include "config/ConfigSections.h"
#include "config/RemoteSettingsManager.h"
#include "core/Managers.h"
#include "platform/assets/FieldCodecs.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_CONFIG_ASSET(GameSettings);

void GeneralEditor::Describe(engine::Fields& f) {
    f("IsDebugEnabled", IsDebugEnabled)("AppsFlyerId", AppsFlyerId)("AppStoreId", AppStoreId)(
        "GooglePlayId", GooglePlayId)("RewardOffersEnabled", RewardOffersEnabled);
}

void AnalyticsEditor::Describe(engine::Fields& f) {
    f("GameAnalyticsCustomDimensions01", GameAnalyticsCustomDimensions01)(
        "GameAnalyticsCustomDimensions02", GameAnalyticsCustomDimensions02)(
        "GameAnalyticsCustomDimensions03", GameAnalyticsCustomDimensions03);
}

namespace {
// Null when there is no registry yet or its reference is empty, so both callers test the result.
RemoteSettingsManager* remoteSettings() {
    const Managers* m = Managers::Instance();
    return m ? m->RemoteSettings.Get() : nullptr;
}
}  // namespace

bool RateUsEditor::IsRateUsEnabled() const {
    const RemoteSettingsManager* remote = remoteSettings();
    return remote && remote->FirebaseRemoteConfig.IsRateUsEnabled.Value();
}

void RateUsEditor::SetIsRateUsEnabled(bool value) {
    // Without remote settings the new value is dropped silently, and IsRateUsEnabled goes on
    // returning false.
    if (RemoteSettingsManager* remote = remoteSettings()) remote->FirebaseRemoteConfig.IsRateUsEnabled.SetValue(value);
}

void RateUsEditor::Describe(engine::Fields& f) {
    f("RateUsLevels", RateUsLevels, {1, 1'000'000})("RateUsPopupMode", RateUsPopupMode);
}

void GameSettings::Describe(engine::Fields& f) {
    Project::Core::DescribeSection(f, "General", General);
    Project::Core::DescribeSection(f, "Analytics", Analytics);
    Project::Core::DescribeSection(f, "RateUs", RateUs);
}

}  // namespace TessalySDKSlim
