/*
 * Keeps the tunable values in the preference store and falls back to a holder's default when the
 * store or the key is absent. Init drives the start-up: SetDefaults snapshots keys and values into
 * ConfigDefaults, flushDeviceConfigIfNeeded takes that snapshot as the list of keys to erase when
 * the flush version differs, and the print reports the result. Holders read the store on each
 * call, while the snapshot stays as it was until it is rebuilt. Describe can replace the defaults,
 * so it has to run before Init for the snapshot to show them.
 */
#include "config/FirebaseRemoteConfig.h"

#include <algorithm>

#include "platform/assets/FieldCodecs.h"
#include "platform/log/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/text/Text.h"

namespace TessalySDKSlim {

using engine::PreferenceStore;

namespace {
// Without a store every value reads as its default and writes are dropped.
PreferenceStore* Store() { return PreferenceStore::Current(); }
}  // namespace

// The default becomes 1 or 0 before the lookup, so a missing key, a missing store and a stored
// value all end in the same comparison; a stored 2 reads as false.
bool FirebaseRemoteConfigBase::FirebaseBoolValue::Value() const {
    PreferenceStore* store = Store();
    return (store ? store->GetInt(Key, m_DefaultValue ? 1 : 0) : (m_DefaultValue ? 1 : 0)) == 1;
}
void FirebaseRemoteConfigBase::FirebaseBoolValue::SetValue(const bool& i_Value) {
    if (PreferenceStore* store = Store()) store->SetInt(Key, i_Value ? 1 : 0);
}

int FirebaseRemoteConfigBase::FirebaseIntValue::Value() const {
    PreferenceStore* store = Store();
    return store ? store->GetInt(Key, m_DefaultValue) : m_DefaultValue;
}
// The holder's range is used for the authored default in Describe, not here, so the caller has to
// keep to it.
void FirebaseRemoteConfigBase::FirebaseIntValue::SetValue(const int& i_Value) {
    if (PreferenceStore* store = Store()) store->SetInt(Key, i_Value);
}

float FirebaseRemoteConfigBase::FirebaseFloatValue::Value() const {
    PreferenceStore* store = Store();
    return store ? store->GetFloat(Key, m_DefaultValue) : m_DefaultValue;
}
void FirebaseRemoteConfigBase::FirebaseFloatValue::SetValue(const float& i_Value) {
    if (PreferenceStore* store = Store()) store->SetFloat(Key, i_Value);
}

std::string FirebaseRemoteConfigBase::FirebaseStringValue::Value() const {
    PreferenceStore* store = Store();
    return store ? store->GetString(Key, m_DefaultValue) : m_DefaultValue;
}
void FirebaseRemoteConfigBase::FirebaseStringValue::SetValue(const std::string& i_Value) {
    if (PreferenceStore* store = Store()) store->SetString(Key, i_Value);
}

void FirebaseRemoteConfigBase::Init() {
    SetDefaults();
    flushDeviceConfigIfNeeded();
    PrintRemoteConfigValues();
}

template <class Holder>
void FirebaseRemoteConfigBase::addDefault(const Holder& holder) {
    // Describe can replace a Key, so two holders may end up with the same one; the first keeps its
    // entry.
    const bool known = std::any_of(ConfigDefaults.begin(), ConfigDefaults.end(),
                                   [&](const auto& entry) { return entry.first == holder.Key; });
    if (known) {
        engine::Log::Error("FirebaseRemoteConfig: SetDefaults found the key twice: " + holder.Key);
        return;
    }
    ConfigDefaults.emplace_back(holder.Key, BoxedValue(holder.Value()));
}

// Adds to ConfigDefaults without emptying it, so a repeated call needs a clear() first.
void FirebaseRemoteConfigBase::SetDefaults() {
    // IsRewardVideosEnabled comes after InterstitialMinLevel here, not in declaration order: the print shows it so.
    addDefault(ConfigVersion);
    addDefault(MaxContinueAmount);
    addDefault(ABTestVersion);
    addDefault(IsAdsEnabled);
    addDefault(IsBannerEnabled);
    addDefault(IsInterstitialEnabled);
    addDefault(InterstitalSessionStartEnabled);
    addDefault(InterstitialLevelCompleteCounter);
    addDefault(InterstitialLevelFailedCounter);
    addDefault(InterstitialMinLevel);
    addDefault(IsRewardVideosEnabled);
    addDefault(RewardVideoCoolDown);
    addDefault(InterstitialCoolDown);
    addDefault(IsTestSuiteEnabled);
    addDefault(IsRateUsEnabled);
}

void FirebaseRemoteConfigBase::Fetch(FirebaseRemoteConfigUpdatedEvent /*i_CompletionHandler*/) {}

bool FirebaseRemoteConfigBase::IsInterstitialOrRewardVideoCoolDown() const {
    return RewardVideoCoolDown.Value() <= 0 || InterstitialCoolDown.Value() <= 0;
}

void FirebaseRemoteConfigBase::PrintRemoteConfigValues() const {
    std::string text = engine::Text::Format("Firebase-RemoteConfig-DefaultValues (Vars: {0}):\n",
                                            {std::to_string(ConfigDefaults.size())});
    for (const auto& [key, value] : ConfigDefaults) text += engine::Text::Format("{0} = {1}\n", {key, ToText(value)});
    engine::Log::Info(text);
}

void FirebaseRemoteConfigBase::flushDeviceConfigIfNeeded() {
    PreferenceStore* store = Store();
    // A device with no stored version reads as "-1", which differs from the default "1", so a
    // first start takes the flush path too.
    const std::string stored = store ? store->GetString(k_FlushDeviceConfigKey, "-1") : "-1";
    // Any difference counts, not just a higher version: stored "2" with "1" in the build flushes
    // as well.
    if (stored == FlushDeviceConfig) {
        engine::Log::Info("FirebaseRemoteConfig: No need to Flush DeviceConfig with version: " + FlushDeviceConfig);
        return;
    }
    engine::Log::Info("FirebaseRemoteConfig: Flushing DeviceConfig with version: " + FlushDeviceConfig);
    if (store) {
        // This makes the flush happen once: with "1" stored and "2" in the build, "2" is stored
        // and the next start returns above.
        store->SetString(k_FlushDeviceConfigKey, FlushDeviceConfig);
        for (const auto& entry : ConfigDefaults) store->DeleteKey(entry.first);
    }
    // The snapshot predates the erasing and still holds the old values; left in place, its entries
    // would make addDefault refuse the fresh ones.
    ConfigDefaults.clear();
    SetDefaults();
}

// Each holder is a nested object with its own fields. Reading it changes the default and leaves
// the store alone, so a value already stored still wins.
void FirebaseRemoteConfigBase::Describe(engine::Fields& f) {
    f("FetchTimeSpanHours", FetchTimeSpanHours, {0, 24 * 365})("FlushDeviceConfig", FlushDeviceConfig);
    f("ConfigVersion", ConfigVersion)("MaxContinueAmount", MaxContinueAmount)("ABTestVersion", ABTestVersion);
    f("IsAdsEnabled", IsAdsEnabled)("IsBannerEnabled", IsBannerEnabled)("IsInterstitialEnabled", IsInterstitialEnabled);
    f("IsRewardVideosEnabled", IsRewardVideosEnabled)("InterstitalSessionStartEnabled", InterstitalSessionStartEnabled);
    f("InterstitialLevelCompleteCounter", InterstitialLevelCompleteCounter);
    f("InterstitialLevelFailedCounter", InterstitialLevelFailedCounter)("InterstitialMinLevel", InterstitialMinLevel);
    f("RewardVideoCoolDown", RewardVideoCoolDown)("InterstitialCoolDown", InterstitialCoolDown);
    f("IsTestSuiteEnabled", IsTestSuiteEnabled)("IsRateUsEnabled", IsRateUsEnabled);
}

std::string ToText(const FirebaseRemoteConfigBase::BoxedValue& value) {
    return std::visit([](const auto& v) { return engine::Text::ToText(v); }, value);
}

}  // namespace TessalySDKSlim
