#pragma once
// AnalyticsManager: the one place where the game reports what happens to the outside analytics and attribution
// services (Facebook, GameAnalytics, AppsFlyer).
//
// Each named operation becomes one event record (category, action, label, value, typed parameters), a log line,
// and a fan-out to every enabled service that has finished its initialisation. The names, parameter keys, value
// types and their order are this system's external event schema; other code reports through these operations and
// does not restate it. Level numbers are reported shifted by one while IsCurrentLevelZeroBased is set.
//
// Start-up (first frame): Facebook and GameAnalytics initialise, AppsFlyer starts, and the launch event follows two
// game seconds later, or two seconds after OnFirebaseInitializedEvent when the Firebase bit is set. Facebook
// completes its initialisation asynchronously; until it has, every Facebook part is skipped and is not replayed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/CallbackList.h"
#include "config/GameSettings.h"
#include "core/Singleton.h"
#include "platform/assets/Fields.h"
#include "platform/sdk/AppsFlyer.h"
#include "platform/sdk/Facebook.h"
#include "platform/sdk/TextPairs.h"

namespace TessalySDKSlim {

class AnalyticsManager;
class StorageManager;

/// The services enabled on the manager, one bit each.
enum class eAnalyticsServices : std::int32_t {
    GoogleAnalytics = 4,  // only readable through IsGoogleAnalyticsEnabled; nothing is sent
    Firebase = 8,         // defers the launch event to OnFirebaseInitializedEvent
    GameAnalytics = 16,
    Facebook = 32,
    ALL = 60,
};
}  // namespace TessalySDKSlim

// Authored as a name for one bit or all of them, else as the integer of the bits.
template <>
inline const std::vector<std::pair<TessalySDKSlim::eAnalyticsServices, std::string_view>>
    engine::EnumNames<TessalySDKSlim::eAnalyticsServices>{{TessalySDKSlim::eAnalyticsServices::GoogleAnalytics, "GoogleAnalytics"},
                                                          {TessalySDKSlim::eAnalyticsServices::Firebase, "Firebase"},
                                                          {TessalySDKSlim::eAnalyticsServices::GameAnalytics, "GameAnalytics"},
                                                          {TessalySDKSlim::eAnalyticsServices::Facebook, "Facebook"},
                                                          {TessalySDKSlim::eAnalyticsServices::ALL, "ALL"}};

namespace TessalySDKSlim {

constexpr eAnalyticsServices operator|(eAnalyticsServices a, eAnalyticsServices b) {
    return static_cast<eAnalyticsServices>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr bool HasService(eAnalyticsServices set, eAnalyticsServices service) {
    return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(service)) != 0;
}

/// A typed event parameter. At most one flag is set; a record on which no setter ran has none.
struct kv {
    std::string key;
    bool IsString = false;
    std::string valueString;
    bool IsLong = false;
    std::int64_t valueLong = 0;
    bool IsDouble = false;
    double valueDouble = 0;

    /// Clears the three flags and values; keeps the key.
    void ClearValues();
    void SetValueString(std::string i_Value);
    void SetValueLong(std::int64_t i_Value);
    void SetValueDouble(double i_Value);
};

class AnalyticsManagerBase : public Singleton<AnalyticsManager>, public engine::AppsFlyerConversionReceiver {
public:
    static constexpr std::string_view k_AF_AppLaunch = "app_launch";
    static constexpr std::string_view k_AF_AdBanner = "ad_banner";
    static constexpr std::string_view k_AdBanner = k_AF_AdBanner;
    static constexpr std::string_view k_AF_AdRewardVideo = "ad_reward";
    static constexpr std::string_view k_AdRewardVideo = k_AF_AdRewardVideo;

    /// Raised when the Firebase service is ready; nothing in this build raises it.
    static inline CallbackList<> OnFirebaseInitializedEvent;

    void OnAwakeEvent() override;
    /// Starts the services and schedules the launch event.
    void Start() override;

    // Attribution results from AppsFlyer: each is written to the SDK's log under its tag, nothing more.
    void OnConversionDataSuccess(std::string_view i_ConversionData) override;
    void OnConversionDataFail(std::string_view i_Error) override;
    void OnAppOpenAttribution(std::string_view i_AttributionData) override;
    void OnAppOpenAttributionFailure(std::string_view i_Error) override;

    virtual void InitAppsFlyer();
    virtual void InitAnalyticServices();
    /// The remote values are settled: reports the ConfigVersion in use.
    virtual void OnFirebaseRemotConfigUpdated(bool i_UpdateResult);
    virtual void OnGameAnalyticsInitialized() {}
    virtual void OnFacebookAnalyticsInitialized() {}
    virtual void LogAppLaunchEvent();

    // Level events; the level reported is CurrentLevel().
    virtual void LevelLoaded();
    virtual void LevelStarted();
    virtual void LevelCompleted();
    virtual void LevelFailed();
    /// Hook after a completed (true) or failed (false) level; no interstitials in this build.
    virtual void TryShowInterstitial(bool /*i_IsLevelCompleted*/) {}
    virtual void LevelContinued();

    virtual void LogRateUsEvent(bool i_IsRateUs);
    virtual void LogRateUsEvent(std::string_view i_IsRateUs);
    virtual void LogOpenUrlEvent();
    /// The fan-out behind every event.
    virtual void LogEvent(std::string_view i_EventCategory, std::string_view i_EventAction,
                          std::string_view i_EventLabel = "None", std::int64_t i_Value = 0,
                          const std::vector<::TessalySDKSlim::kv>& i_FirebaseEventTypes = {});
    virtual void LogBannerShownSuccess(std::string_view i_PlacementName);
    virtual void LogRewardVideoShownSuccess(std::string_view i_PlacementName);

    /// The application went to the background (true) or came back (false).
    void OnApplicationPause(bool i_PauseStatus) override;
    void LogLevelProgress(const std::vector<::TessalySDKSlim::kv>& i_Params);
    void LogOpenFromNotification(std::string_view i_Name);
    void LogScreen(std::string_view /*i_ScreenName*/) {}
    void LogEventCritical(std::string_view /*i_EventAction*/, std::string_view /*i_EventLabel*/,
                          std::int64_t /*i_Value*/) {}
    /// A Facebook user property; a key's first value is the one kept and sent.
    void SetProperty(std::string_view i_Key, std::string_view i_Value);
    /// Sent when AppsFlyer has been started, else dropped.
    void LogAppsFlyerEvent(std::string_view i_EventName, const engine::TextPairs& i_EventValue);
    /// "" with no configured Facebook id, the id with one, the first two joined by a space with more.
    std::string GetFacebookAppIds() const;

    // Parameter factories: text, integer, floating point, and "True"/"False" text.
    ::TessalySDKSlim::kv kv(std::string_view i_Key, std::string_view i_Value);
    ::TessalySDKSlim::kv kv(std::string_view i_Key, const char* i_Value);  // a literal is text, not a bool
    ::TessalySDKSlim::kv kv(std::string_view i_Key, int i_Value);
    ::TessalySDKSlim::kv kv(std::string_view i_Key, float i_Value);
    ::TessalySDKSlim::kv kv(std::string_view i_Key, bool i_Value);

    /// Called by a Firebase integration once the service is ready; raises OnFirebaseInitializedEvent.
    void OnFirebaseInitialized();
    void InitFirebase() {}

    bool IsGoogleAnalyticsEnabled() const { return HasService(AnalyticsServices, eAnalyticsServices::GoogleAnalytics); }
    bool IsFirebaseAnalyticsEnabled() const { return HasService(AnalyticsServices, eAnalyticsServices::Firebase); }
    bool IsGameAnalyticsEnabled() const { return HasService(AnalyticsServices, eAnalyticsServices::GameAnalytics); }
    bool IsFacebookAnalyticsEnabled() const { return HasService(AnalyticsServices, eAnalyticsServices::Facebook); }
    /// The AppsFlyer developer key is configured.
    bool IsAppsFlyerEnabled() const;
    StorageManager* StorageData() const;
    /// The reported level: the stored one, plus one while IsCurrentLevelZeroBased.
    int CurrentLevel() const;
    int HighScoreLevel() const;
    /// The launch-details text.
    std::string m_GameLaunchDetails() const;

    void Describe(engine::Fields& f) override;

    /// Send the launch event at all.
    bool SendGameLaunchEvent = true;
    /// Also send it to AppsFlyer (only with SendGameLaunchEvent).
    bool SendGameLaunchEventAppsFlyer = true;
    eAnalyticsServices AnalyticsServices = eAnalyticsServices::ALL;
    bool IsCurrentLevelZeroBased = true;

protected:
    bool m_IsGameAnalyticsInitialized = false;
    bool m_IsFirebaseInitialized = false;  // never set by this build
    bool m_IsFacebookAnalyticsInitialized = false;
    bool m_IsAppsFlyerInitialized = false;
    /// The Facebook parameter map, cleared and reused for every event.
    engine::FacebookParameters m_AnalyticsDictionary;
    /// The user properties sent so far; grows only.
    engine::TextPairs m_FbPropertyDictionary;
    /// Scratch record for building parameters.
    ::TessalySDKSlim::kv m_DummyKV;

private:
    static constexpr std::string_view k_LaunchEventInvokeName = "LogAppLaunchEvent";

    bool isFacebookRunning() const;
    bool isGameAnalyticsRunning() const;
    void initFacebook(engine::FacebookSdk& facebook);
    void scheduleLaunchEvent();
    /// LogEvent for a level event with the standard five records, then the progression event.
    void logLevelEvent(std::string_view i_Category, const std::vector<::TessalySDKSlim::kv>& i_Params);
    std::vector<::TessalySDKSlim::kv> levelRecords();
    void logAdShown(std::string_view i_AppsFlyerEvent, std::string_view i_Type, std::string_view i_Place,
                    std::string_view i_Action, std::string_view i_Success);
    /// The rate-us check with the reported level.
    void tryShowRateUs(ePopupMode i_Mode);
};

class AnalyticsManager final : public AnalyticsManagerBase {
    DEFLECT_COMPONENT(AnalyticsManager)
};

}  // namespace TessalySDKSlim
