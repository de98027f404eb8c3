#pragma once
// The remotely tunable values: ad switches and pacing, continues, the rate-us switch and version labels.
//
// Each value is a typed holder that knows its preference-store key and its default and keeps its current value in
// the store, so the last known value survives restarts. No remote service is contacted: every value is its stored
// value or its default. A new build with another FlushDeviceConfig wipes the stored values once at start-up.
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/assets/Fields.h"

namespace TessalySDKSlim {

/// Told when the remote values are settled; true when fresh values were applied.
using FirebaseRemoteConfigUpdatedEvent = std::function<void(bool i_IsUpdated)>;

class FirebaseRemoteConfigBase {
public:
    /// A value keyed in the preference store; an absent key reads as the default. A number's default may be
    /// authored within its range.
    template <class T>
    class FirebaseGenericValueType {
    public:
        FirebaseGenericValueType(std::string i_Key, T i_DefaultValue, engine::RangeOf<T> i_Range = {})
            : Key(std::move(i_Key)), m_DefaultValue(std::move(i_DefaultValue)), m_Range(i_Range) {}
        virtual ~FirebaseGenericValueType() = default;
        FirebaseGenericValueType(const FirebaseGenericValueType&) = default;
        FirebaseGenericValueType& operator=(const FirebaseGenericValueType&) = default;

        /// Reads the store now; nothing is cached.
        virtual T Value() const = 0;
        /// Writes the store at once.
        virtual void SetValue(const T& i_Value) = 0;

        /// Replaces the default; with `i_UpdateValue` also stores it as the current value.
        void SetToDefaultValue(T i_DefaultValue, bool i_UpdateValue = false) {
            m_DefaultValue = std::move(i_DefaultValue);
            if (i_UpdateValue) SetValue(m_DefaultValue);
        }

        void Describe(engine::Fields& f) { f("Key", Key)("m_DefaultValue", m_DefaultValue, m_Range); }

        /// The preference-store key and the remote parameter name.
        std::string Key;
        T m_DefaultValue;

    private:
        engine::RangeOf<T> m_Range;
    };

    /// Stored as int 1 or 0; true only when the stored int is 1.
    class FirebaseBoolValue final : public FirebaseGenericValueType<bool> {
    public:
        using FirebaseGenericValueType::FirebaseGenericValueType;
        bool Value() const override;
        void SetValue(const bool& i_Value) override;
    };
    class FirebaseIntValue final : public FirebaseGenericValueType<int> {
    public:
        using FirebaseGenericValueType::FirebaseGenericValueType;
        int Value() const override;
        void SetValue(const int& i_Value) override;
    };
    class FirebaseFloatValue final : public FirebaseGenericValueType<float> {
    public:
        using FirebaseGenericValueType::FirebaseGenericValueType;
        float Value() const override;
        void SetValue(const float& i_Value) override;
    };
    class FirebaseStringValue final : public FirebaseGenericValueType<std::string> {
    public:
        using FirebaseGenericValueType::FirebaseGenericValueType;
        std::string Value() const override;
        void SetValue(const std::string& i_Value) override;
    };

    /// A value as the defaults map holds it.
    using BoxedValue = std::variant<bool, int, float, std::string>;
    /// Key and value pairs in the order they were added.
    using ConfigDefaultsMap = std::vector<std::pair<std::string, BoxedValue>>;

    /// The preference-store key of the stored flush version.
    static constexpr std::string_view k_FlushDeviceConfigKey = "FlushDeviceConfig";

    FirebaseRemoteConfigBase() = default;
    virtual ~FirebaseRemoteConfigBase() = default;
    FirebaseRemoteConfigBase(const FirebaseRemoteConfigBase&) = default;
    FirebaseRemoteConfigBase& operator=(const FirebaseRemoteConfigBase&) = default;

    /// Start-up: SetDefaults, the flush when the build's flush version changed, then the defaults print.
    virtual void Init();
    /// Records every holder's key and current value in ConfigDefaults. A key already there is an error line.
    virtual void SetDefaults();
    /// The remote service's platform is ready; nothing to do without a remote service.
    virtual void OnFirebaseInitialized() {}
    /// Copies fetched values into the holders; nothing is fetched in this build.
    virtual void RefrectPropertiesSafe() {}

    /// Requests fresh values. No remote service is contacted, so the handler is never called.
    void Fetch(FirebaseRemoteConfigUpdatedEvent i_CompletionHandler = {});
    /// True when either cool-down is 0 or less.
    bool IsInterstitialOrRewardVideoCoolDown() const;
    /// Writes ConfigDefaults as one log line.
    void PrintRemoteConfigValues() const;

    void Describe(engine::Fields& f);

    /// Minimum hours between two remote fetches.
    int FetchTimeSpanHours = 6;
    /// A build with another value wipes the stored remote values once.
    std::string FlushDeviceConfig = "1";
    FirebaseStringValue ConfigVersion{"ConfigVersion", "0.1"};
    FirebaseIntValue MaxContinueAmount{"MaxContinueAmount", 1, {0, 100}};
    FirebaseStringValue ABTestVersion{"ABTestVersion", ""};
    FirebaseBoolValue IsAdsEnabled{"IsAdsEnabled", true};
    FirebaseBoolValue IsBannerEnabled{"IsBannerEnabled", false};
    FirebaseBoolValue IsInterstitialEnabled{"IsInterstitialEnabled", false};
    FirebaseBoolValue IsRewardVideosEnabled{"IsRewardVideosEnabled", true};
    /// Interstitial at the start of a run (the key is spelled so).
    FirebaseBoolValue InterstitalSessionStartEnabled{"InterstitalSessionStartEnabled", false};
    FirebaseIntValue InterstitialLevelCompleteCounter{"InterstitialLevelCompleteCounter", 0, {0, 10'000}};
    FirebaseIntValue InterstitialLevelFailedCounter{"InterstitialLevelFailedCounter", 0, {0, 10'000}};
    FirebaseIntValue InterstitialMinLevel{"InterstitialMinLevel", 0, {0, 1'000'000}};
    /// Seconds between rewarded videos.
    FirebaseIntValue RewardVideoCoolDown{"RewardVideoCoolDown", 0, {0, 86'400}};
    /// Seconds between interstitials.
    FirebaseIntValue InterstitialCoolDown{"InterstitialCoolDown", 0, {0, 86'400}};
    FirebaseBoolValue IsTestSuiteEnabled{"IsTestSuiteEnabled", false};
    FirebaseBoolValue IsRateUsEnabled{"IsRateUsEnabled", true};
    /// The effective value of every key, filled by SetDefaults.
    ConfigDefaultsMap ConfigDefaults;

private:
    void flushDeviceConfigIfNeeded();
    template <class Holder>
    void addDefault(const Holder& holder);
};

/// The holder set the remote-settings manager carries.
class FirebaseRemoteConfig final : public FirebaseRemoteConfigBase {};

/// A boxed value in its default text form: "True"/"False", decimal, shortest float, the text itself.
std::string ToText(const FirebaseRemoteConfigBase::BoxedValue& value);

}  // namespace TessalySDKSlim
