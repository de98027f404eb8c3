/*
 * Starts the analytics services and fans the game's events out to them. Start sets up the services
 * and arranges a delayed launch event, at once or after Firebase reports ready. LogEvent is the
 * common path to Facebook and GameAnalytics; the level methods feed it records built from storage,
 * while AppsFlyer is reached through LogAppsFlyerEvent. Per-service flags set during start-up
 * decide whether an event is sent or dropped. m_DummyKV and m_AnalyticsDictionary are scratch
 * members that successive calls overwrite.
 */
#include "services/analytics/AnalyticsManager.h"

#include <algorithm>

#include "config/GameSettings.h"
#include "config/RemoteSettingsManager.h"
#include "core/Managers.h"
#include "gameplay/GameManager.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/log/Log.h"
#include "platform/math/Saturating.h"
#include "platform/sdk/Device.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/text/Text.h"
#include "state/StorageManager.h"
#include "ui/rateus/RateUsPopUp.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(AnalyticsManager);

using engine::Text::Format;
using engine::Text::ToText;

namespace {

constexpr float k_LaunchEventDelaySeconds = 2.0f;
constexpr std::string_view k_None = "None";
constexpr std::string_view k_AdNetwork = "ironSource";

std::string Decimal(long long value) { return std::to_string(value); }

std::string DeviceIdentifier() {
    engine::DeviceInfo* device = engine::DeviceInfo::Current();
    return device ? device->UniqueIdentifier() : "";
}

}  // namespace

// ---- kv ----

void kv::ClearValues() {
    // The setters call this first, so exactly one type flag is set after each of them, and
    // LogEvent can pick the value by flag. The key is left alone; the kv builders assign it
    // themselves.
    IsString = IsLong = IsDouble = false;
    valueString.clear();
    valueLong = 0;
    valueDouble = 0;
}

// The value is taken as a separate string, so clearing valueString first cannot destroy it, even
// when a record's own text is passed in.
void kv::SetValueString(std::string i_Value) {
    ClearValues();
    valueString = std::move(i_Value);
    IsString = true;
}

void kv::SetValueLong(std::int64_t i_Value) {
    ClearValues();
    valueLong = i_Value;
    IsLong = true;
}

void kv::SetValueDouble(double i_Value) {
    ClearValues();
    valueDouble = i_Value;
    IsDouble = true;
}

::TessalySDKSlim::kv AnalyticsManagerBase::kv(std::string_view i_Key, std::string_view i_Value) {
    // m_DummyKV is reused by the builders but returned by value, so several kv calls in one
    // initializer list give independent records.
    m_DummyKV.key = i_Key;
    m_DummyKV.SetValueString(std::string(i_Value));
    return m_DummyKV;
}

::TessalySDKSlim::kv AnalyticsManagerBase::kv(std::string_view i_Key, const char* i_Value) {
    // Needed for string literals: C++ prefers the built-in conversion from pointer to bool over
    // the one to string_view, so without this overload a literal would be recorded as a bool.
    return kv(i_Key, std::string_view(i_Value));
}

::TessalySDKSlim::kv AnalyticsManagerBase::kv(std::string_view i_Key, int i_Value) {
    m_DummyKV.key = i_Key;
    m_DummyKV.SetValueLong(i_Value);
    return m_DummyKV;
}

::TessalySDKSlim::kv AnalyticsManagerBase::kv(std::string_view i_Key, float i_Value) {
    m_DummyKV.key = i_Key;
    // Widening to double keeps the float's exact value, so 0.1f is recorded as about 0.100000001.
    m_DummyKV.SetValueDouble(i_Value);
    return m_DummyKV;
}

::TessalySDKSlim::kv AnalyticsManagerBase::kv(std::string_view i_Key, bool i_Value) {
    m_DummyKV.key = i_Key;
    // A bool has no type flag of its own and travels as text.
    m_DummyKV.SetValueString(ToText(i_Value));
    return m_DummyKV;
}

// ---- start-up ----

void AnalyticsManagerBase::OnAwakeEvent() { Singleton::OnAwakeEvent(); }

// The services are set up before the launch event is scheduled. With Firebase analytics enabled,
// scheduling is left to the OnFirebaseInitializedEvent handler that InitAnalyticServices
// subscribes.
void AnalyticsManagerBase::Start() {
    Singleton::Start();
    InitAnalyticServices();
    InitAppsFlyer();
    if (!IsFirebaseAnalyticsEnabled()) scheduleLaunchEvent();
}

void AnalyticsManagerBase::scheduleLaunchEvent() {
    // The two seconds count from this call, so from Start or from the Firebase signal, whichever
    // path led here.
    Invoke([this] { LogAppLaunchEvent(); }, k_LaunchEventDelaySeconds, k_LaunchEventInvokeName);
}

// Each service is handled on its own: one that is disabled or has no SDK object is skipped without
// holding up the others.
void AnalyticsManagerBase::InitAnalyticServices() {
    if (IsFacebookAnalyticsEnabled()) {
        if (engine::FacebookSdk* facebook = engine::FacebookSdk::Current()) initFacebook(*facebook);
    }
    if (IsGameAnalyticsEnabled() && !m_IsGameAnalyticsInitialized) {
        if (engine::GameAnalyticsSdk* gameAnalytics = engine::GameAnalyticsSdk::Current()) {
            // Set before the hook at the end of this block, so that events logged from
            // OnGameAnalyticsInitialized already pass isGameAnalyticsRunning. It also keeps a
            // second call from initializing again.
            m_IsGameAnalyticsInitialized = true;
            // A named local, because `dimensions` is a reference and must have something to refer
            // to when there are no settings.
            const AnalyticsEditor defaults;
            const GameSettings* settings = GameSettings::Instance();
            const AnalyticsEditor& dimensions = settings ? settings->Analytics : defaults;
            // GameAnalytics expects the permitted dimension values to be declared before it is
            // initialized, so these three calls must stay ahead of Initialize.
            gameAnalytics->SetAvailableCustomDimensions(1, dimensions.GameAnalyticsCustomDimensions01);
            gameAnalytics->SetAvailableCustomDimensions(2, dimensions.GameAnalyticsCustomDimensions02);
            gameAnalytics->SetAvailableCustomDimensions(3, dimensions.GameAnalyticsCustomDimensions03);
            gameAnalytics->Initialize();
            OnGameAnalyticsInitialized();
        }
    }
    if (IsFirebaseAnalyticsEnabled() && !m_IsFirebaseInitialized) {
        // OnFirebaseInitialized raises this event, which starts the launch delay. The second
        // subscription reports the config version on each remote config update.
        OnFirebaseInitializedEvent.Subscribe(*this, [this] { scheduleLaunchEvent(); });
        RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Subscribe(
            *this, [this](bool i_IsUpdated) { OnFirebaseRemotConfigUpdated(i_IsUpdated); });
    }
}

void AnalyticsManagerBase::initFacebook(engine::FacebookSdk& facebook) {
    engine::Log::Info("FB INIT: " + ToText(facebook.IsInitialized()));
    if (facebook.IsInitialized()) {
        // A manager made after a scene reload finds the SDK ready; without the flag its events would be dropped.
        m_IsFacebookAnalyticsInitialized = true;
        facebook.ActivateApp();
        return;
    }
    // The SDK completes later; the manager may be gone by then.
    engine::Ref<AnalyticsManagerBase> self(this);
    // Until the completion runs, the flag stays false and LogEvent skips Facebook; events logged
    // in the meantime are not kept for later.
    facebook.Init([self] {
        if (!self) return;
        self->m_IsFacebookAnalyticsInitialized = true;
        // Looked up again instead of capturing `facebook`, since a reference held across the wait
        // could outlive its object.
        if (engine::FacebookSdk* sdk = engine::FacebookSdk::Current()) sdk->ActivateApp();
        self->OnFacebookAnalyticsInitialized();
    });
}

void AnalyticsManagerBase::InitAppsFlyer() {
    // Default settings stand in when no GameSettings exist, and must outlive the references
    // `general` and `appId`.
    const GeneralEditor defaults;
    const GameSettings* settings = GameSettings::Instance();
    const GeneralEditor& general = settings ? settings->General : defaults;
    engine::Log::Info(Format("AppsFlyer: iOS app id: {0}, Android app id: {1}", {general.AppStoreId, general.GooglePlayId}));
    engine::AppsFlyerSdk* appsFlyer = engine::AppsFlyerSdk::Current();
    if (!appsFlyer) return;
    // Every platform other than iOS takes the Google Play id.
    const std::string& appId =
        engine::CurrentPlatform() == engine::RuntimePlatform::IOS ? general.AppStoreId : general.GooglePlayId;
    appsFlyer->SetIsDebug(false);
    appsFlyer->InitSdk(general.AppsFlyerId, appId, this);
    appsFlyer->StartSdk();
    // LogAppsFlyerEvent drops events until this is set, so it comes after the SDK has been
    // initialized and started.
    m_IsAppsFlyerInitialized = true;
}

void AnalyticsManagerBase::OnFirebaseInitialized() {
    engine::Log::Info("Firebase-OnFirebaseInitialized() Setting Crashlytics");
    engine::Log::Info("Firebase-OnFirebaseInitialized() Invoking OnFirebaseInitializedEvent");
    // Runs the handler subscribed in InitAnalyticServices, which schedules the launch event.
    OnFirebaseInitializedEvent.Raise();
}

// ---- the fan-out ----

bool AnalyticsManagerBase::isFacebookRunning() const {
    // LogEvent, SetProperty and OnFirebaseRemotConfigUpdated use FacebookSdk::Current() without a
    // null check once this returns true, so the SDK test must stay part of the condition.
    return IsFacebookAnalyticsEnabled() && m_IsFacebookAnalyticsInitialized && engine::FacebookSdk::Current();
}

bool AnalyticsManagerBase::isGameAnalyticsRunning() const {
    // The same contract as for Facebook: callers use the SDK pointer unchecked after a true
    // result.
    return IsGameAnalyticsEnabled() && m_IsGameAnalyticsInitialized && engine::GameAnalyticsSdk::Current();
}

void AnalyticsManagerBase::LogEvent(std::string_view i_EventCategory, std::string_view i_EventAction,
                                    std::string_view i_EventLabel, std::int64_t i_Value,
                                    const std::vector<::TessalySDKSlim::kv>& i_FirebaseEventTypes) {
    engine::Log::Info(Format("Analytics.LogEvent: {0} {1} {2} {3} FirebaseParams: {4}",
                             {std::string(i_EventCategory), std::string(i_EventAction), std::string(i_EventLabel),
                              Decimal(i_Value), Decimal(static_cast<long long>(i_FirebaseEventTypes.size()))}));
    // In the editor the event is written to the log above and goes no further.
    if (engine::IsRunningInEditor()) return;

    if (isFacebookRunning()) {
        m_AnalyticsDictionary.clear();
        // Facebook parameters are key and value, so the three-part event is folded into one pair.
        // Without a label it is category and action, as in RateUs = "<answer>"; with one it is
        // action and label, so LevelStarted on level 7 gives LevelId = "7".
        if (i_EventLabel == k_None)
            m_AnalyticsDictionary.emplace_back(i_EventCategory, std::string(i_EventAction));
        else
            m_AnalyticsDictionary.emplace_back(i_EventAction, std::string(i_EventLabel));
        for (const ::TessalySDKSlim::kv& record : i_FirebaseEventTypes) {
            // The pair added above counts too, so a record whose key equals the action, or the
            // category when there is no label, is left out.
            const bool known = std::any_of(m_AnalyticsDictionary.begin(), m_AnalyticsDictionary.end(),
                                           [&](const auto& entry) { return entry.first == record.key; });
            if (known) continue;  // the first entry with a key wins
            // The value keeps its type, so numbers reach Facebook as numbers. A record with no
            // flag set adds nothing.
            if (record.IsString)
                m_AnalyticsDictionary.emplace_back(record.key, record.valueString);
            else if (record.IsLong)
                m_AnalyticsDictionary.emplace_back(record.key, record.valueLong);
            else if (record.IsDouble)
                m_AnalyticsDictionary.emplace_back(record.key, record.valueDouble);
        }
        // The category is the event name. i_Value is not passed on; only the GameAnalytics branch
        // below uses it.
        engine::FacebookSdk::Current()->LogAppEvent(i_EventCategory, std::nullopt, m_AnalyticsDictionary);
    }

    if (isGameAnalyticsRunning()) {
        engine::GameAnalyticsSdk* gameAnalytics = engine::GameAnalyticsSdk::Current();
        StorageManager* storage = StorageData();
        // The launch event's action is a long details text that differs between launches, so it
        // would make a new event id nearly every time. The id is built from the launch count
        // instead, such as LogAppLaunchEvent:GameLaunchCount:12, and the total attempts replace
        // i_Value.
        if (i_EventCategory == "LogAppLaunchEvent") {
            const int launches = storage ? storage->GameLaunchCount() : 0;
            const int attempts = storage ? storage->TotalAttempts() : 0;
            gameAnalytics->AddDesignEvent(Format("LogAppLaunchEvent:GameLaunchCount:{0}", {Decimal(launches)}),
                                          static_cast<float>(attempts));
        } else {
            // Yields ids such as LevelStarted:LevelId:7. The extra records are not sent here, and
            // a value beyond 2^24 may be rounded by the float: 16777217 becomes 16777216.
            gameAnalytics->AddDesignEvent(Format("{0}:{1}:{2}", {std::string(i_EventCategory), std::string(i_EventAction),
                                                                 std::string(i_EventLabel)}),
                                          static_cast<float>(i_Value));
        }
    }
}

// ---- level events ----

std::vector<::TessalySDKSlim::kv> AnalyticsManagerBase::levelRecords() {
    // Precondition: StorageData() is not null. The pointer is used unchecked, so the level methods
    // return early without storage before calling this.
    StorageManager* storage = StorageData();
    return {kv("CurrentScore", storage->CurrentScore()), kv("HighScore", storage->HighScore()),
            kv("CurrentLevel", CurrentLevel()), kv("HighScoreLevel", HighScoreLevel())};
}

void AnalyticsManagerBase::logLevelEvent(std::string_view i_Category,
                                         const std::vector<::TessalySDKSlim::kv>& i_Params) {
    // The level number goes into the label as text, which makes it part of the GameAnalytics id
    // and the value of Facebook's LevelId.
    LogEvent(i_Category, "LevelId", Decimal(CurrentLevel()), 0, i_Params);
}

void AnalyticsManagerBase::LevelLoaded() { tryShowRateUs(ePopupMode::LevelLoad); }

void AnalyticsManagerBase::LevelStarted() {
    StorageManager* storage = StorageData();
    if (!storage) return;
    std::vector<::TessalySDKSlim::kv> records = levelRecords();
    records.push_back(kv("CurrentLevelAttempts", storage->CurrentLevelAttempts()));
    logLevelEvent("LevelStarted", records);
    // Progression events go straight to the SDK, in addition to the design event that LogEvent
    // sends.
    if (engine::GameAnalyticsSdk* gameAnalytics = engine::GameAnalyticsSdk::Current())
        gameAnalytics->AddProgressionEvent(engine::GAProgressionStatus::Start, Decimal(CurrentLevel()));
}

void AnalyticsManagerBase::LevelCompleted() {
    StorageManager* storage = StorageData();
    if (!storage) return;
    std::vector<::TessalySDKSlim::kv> records = levelRecords();
    records.push_back(kv("CurrentLevelAttempts", storage->CurrentLevelAttempts()));
    logLevelEvent("LevelCompleted", records);
    if (engine::GameAnalyticsSdk* gameAnalytics = engine::GameAnalyticsSdk::Current())
        gameAnalytics->AddProgressionEvent(engine::GAProgressionStatus::Complete, Decimal(CurrentLevel()));
    // The reports are sent before the ad and the popup are requested. The argument tells a
    // completed level from a failed one; LevelFailed passes false.
    TryShowInterstitial(true);
    tryShowRateUs(ePopupMode::LevelComplete);
}

void AnalyticsManagerBase::LevelFailed() {
    StorageManager* storage = StorageData();
    if (!storage) return;
    std::vector<::TessalySDKSlim::kv> records = levelRecords();
    // A failure also carries the session and total attempt counts, which the start and completion
    // events leave out.
    records.push_back(kv("GameOverSessionAttempts", storage->GameOverSessionAttempts()));
    records.push_back(kv("TotalAttempts", storage->TotalAttempts()));
    records.push_back(kv("CurrentLevelAttempts", storage->CurrentLevelAttempts()));
    logLevelEvent("LevelFailed", records);
    if (engine::GameAnalyticsSdk* gameAnalytics = engine::GameAnalyticsSdk::Current())
        gameAnalytics->AddProgressionEvent(engine::GAProgressionStatus::Fail, Decimal(CurrentLevel()));
    TryShowInterstitial(false);
}

void AnalyticsManagerBase::LevelContinued() {
    if (!StorageData()) return;
    const FirebaseRemoteConfigBase& remote = RemoteSettingsManager::ActiveConfig();
    GameManager* gameManager = Managers::Instance()->GameManager.Get();
    std::vector<::TessalySDKSlim::kv> records = levelRecords();
    // The key comes from the remote setting itself, so the event parameter and the setting keep
    // the same name.
    records.push_back(kv(remote.MaxContinueAmount.Key, remote.MaxContinueAmount.Value()));
    // Without a game manager the continue count is reported as 0.
    records.push_back(kv("CurrContinueAmount", gameManager ? gameManager->CurrContinueAmount : 0));
    logLevelEvent("LevelContinued", records);
}

// Sends just the caller's records, without those of levelRecords, and therefore also works without
// storage.
void AnalyticsManagerBase::LogLevelProgress(const std::vector<::TessalySDKSlim::kv>& i_Params) {
    logLevelEvent("LogLevelProgress", i_Params);
}

// The rate-us popup is offered on its configured levels at its configured moment.
void AnalyticsManagerBase::tryShowRateUs(ePopupMode i_Mode) {
    const InteractionManager* interaction = Managers::Instance()->InteractionManager.Get();
    // Both the interaction manager and its popup are optional; if either is absent, nothing is
    // offered. The popup itself receives the level and the moment to decide on.
    if (interaction && interaction->RateUsPopup) interaction->RateUsPopup->TryShowRateUsOnSpecificLevel(CurrentLevel(), i_Mode);
}

// ---- launch ----

std::string AnalyticsManagerBase::m_GameLaunchDetails() const {
    StorageManager* storage = StorageData();
    if (!storage) return "";
    const engine::FacebookSdk* facebook = engine::FacebookSdk::Current();
    // The text has two id slots; an id that does not exist leaves its slot empty, and further ids
    // are not shown.
    const std::vector<std::string> ids = facebook ? facebook->AppIds() : std::vector<std::string>{};
    const engine::DeviceInfo* device = engine::DeviceInfo::Current();
    // The arguments are matched by position to {0} through {9}, so adding or moving one means
    // renumbering the text.
    return Format("GameLaunch: {0} HighScoreLevel: {1} TotalAttempts: {2} TotalVideosWatched: {3} FbIds: {4} {5} "
                  "Installed: {6} (Days: {7}) Name: {8} Config: {9}",
                  {Decimal(storage->GameLaunchCount()), Decimal(HighScoreLevel()), Decimal(storage->TotalAttempts()),
                   Decimal(storage->TotalVideosWatched()), ids.size() > 0 ? ids[0] : "", ids.size() > 1 ? ids[1] : "",
                   storage->DateInstalled(), Decimal(storage->DateInstalledElapsedDays()),
                   device ? device->ProductName() : "", RemoteSettingsManager::ActiveConfig().ConfigVersion.Value()});
}

void AnalyticsManagerBase::LogAppLaunchEvent() {
    StorageManager* storage = StorageData();
    if (!storage) return;
    // Taken before the send switch is tested, because the details are logged locally even when the
    // event is off.
    const std::string details = m_GameLaunchDetails();
    engine::Log::Info(Format("{0}: {1}, {2}", {GetGameObject().Name(), "LogAppLaunchEvent", details}));
    if (SendGameLaunchEvent) {
        const std::vector<::TessalySDKSlim::kv> records = {
            kv("GameLaunchCount", storage->GameLaunchCount()),
            kv("HighScoreLevel", storage->HighScoreLevel()),  // as stored, unlike the details text
            kv("TotalAttempts", storage->TotalAttempts()),
            kv("TotalVideosWatched", storage->TotalVideosWatched()),
            kv("DateInstalled", storage->DateInstalled()),
            kv("FacebookAppIds", GetFacebookAppIds())};
        // The details take the action's place and there is no label, so Facebook receives them
        // under the key LogAppLaunchEvent.
        LogEvent("LogAppLaunchEvent", details, k_None, 0, records);
        // The AppsFlyer report needs both switches on, since this test is nested in the first.
        if (SendGameLaunchEventAppsFlyer)
            LogAppsFlyerEvent(k_AF_AppLaunch, {{"GameLaunchCount", Decimal(storage->GameLaunchCount())}});
    }
    // The user properties do not depend on the send switches.
    SetProperty("UDID", DeviceIdentifier());
    SetProperty("DateInstalled", storage->DateInstalled());
}

std::string AnalyticsManagerBase::GetFacebookAppIds() const {
    const engine::FacebookSdk* facebook = engine::FacebookSdk::Current();
    const std::vector<std::string> ids = facebook ? facebook->AppIds() : std::vector<std::string>{};
    if (ids.empty()) return "";
    if (ids.size() == 1) return ids[0];
    // Joins the first two ids with a space; any beyond them are ignored.
    return ids[0] + " " + ids[1];
}

// ---- other events ----

void AnalyticsManagerBase::LogRateUsEvent(bool i_IsRateUs) { LogEvent("RateUs", ToText(i_IsRateUs), k_None, 0, {}); }

void AnalyticsManagerBase::LogRateUsEvent(std::string_view i_IsRateUs) { LogEvent("RateUs", i_IsRateUs, k_None, 0, {}); }

void AnalyticsManagerBase::LogOpenUrlEvent() { LogEvent("OpenUrlAppPage", k_None, k_None, 0, {}); }

void AnalyticsManagerBase::OnApplicationPause(bool i_PauseStatus) {
    LogEvent("OnApplicationPause", ToText(i_PauseStatus), k_None, 0, {});
    engine::FacebookSdk* facebook = engine::FacebookSdk::Current();
    // A false status means the app has come back to the foreground. The activation is skipped
    // until the SDK is ready; initFacebook then makes the first one.
    if (!i_PauseStatus && facebook && facebook->IsInitialized()) facebook->ActivateApp();
}

void AnalyticsManagerBase::LogOpenFromNotification(std::string_view i_Name) {
    LogEvent("LogOpenFromNotification", i_Name, k_None, 0, {});
}

void AnalyticsManagerBase::LogBannerShownSuccess(std::string_view i_PlacementName) {
    logAdShown(k_AF_AdBanner, "banner", i_PlacementName, "banner", "true");
}

void AnalyticsManagerBase::LogRewardVideoShownSuccess(std::string_view i_PlacementName) {
    logAdShown(k_AF_AdRewardVideo, "reward", i_PlacementName, "rewardVideo", "True");
}

void AnalyticsManagerBase::logAdShown(std::string_view i_AppsFlyerEvent, std::string_view i_Type,
                                      std::string_view i_Place, std::string_view i_Action,
                                      std::string_view i_Success) {
    // One ad gives three reports: this general event, an AppsFlyer event specific to the ad type,
    // and AppsFlyer's common ad_show.
    LogEvent("ad_show", i_Action, i_Success, 0, {kv("Type", i_Type), kv("Place", i_Place), kv("Success", i_Success)});
    const std::string network(k_AdNetwork), place(i_Place);
    LogAppsFlyerEvent(i_AppsFlyerEvent, {{"Network", network}, {"Place", place}});
    LogAppsFlyerEvent("ad_show", {{"Network", network}, {"Type", std::string(i_Type)}, {"Place", place}, {"Success", "true"}});
}

void AnalyticsManagerBase::LogAppsFlyerEvent(std::string_view i_EventName, const engine::TextPairs& i_EventValue) {
    engine::AppsFlyerSdk* appsFlyer = engine::AppsFlyerSdk::Current();
    // Events sent before InitAppsFlyer has finished, or without an SDK, are dropped silently.
    if (!m_IsAppsFlyerInitialized || !appsFlyer) return;
    appsFlyer->SendEvent(i_EventName, i_EventValue);
}

void AnalyticsManagerBase::SetProperty(std::string_view i_Key, std::string_view i_Value) {
    // A property offered too early is not remembered, so its key stays free and a later call can
    // still set it.
    if (!isFacebookRunning()) return;
    const bool known = std::any_of(m_FbPropertyDictionary.begin(), m_FbPropertyDictionary.end(),
                                   [&](const auto& entry) { return entry.first == i_Key; });
    if (known) return;  // a key's first value stays
    m_FbPropertyDictionary.emplace_back(i_Key, i_Value);
    engine::FacebookSdk* facebook = engine::FacebookSdk::Current();
    facebook->SetUserId(DeviceIdentifier());
    // The whole collection is sent after each addition, not just the new entry. Starting from
    // none, UDID sends one property and DateInstalled then sends two.
    facebook->UpdateUserProperties(m_FbPropertyDictionary);
}

// The update result is ignored: the active version is reported whether or not the values changed.
void AnalyticsManagerBase::OnFirebaseRemotConfigUpdated(bool /*i_UpdateResult*/) {
    const std::string version = RemoteSettingsManager::ActiveConfig().ConfigVersion.Value();
    // As SetProperty keeps a key's first value, a later version does not replace this user
    // property, though the events below still carry it.
    SetProperty("ConfigVersion", version);
    if (isGameAnalyticsRunning()) {
        engine::GameAnalyticsSdk* gameAnalytics = engine::GameAnalyticsSdk::Current();
        // Version "12" becomes ConfigVersion_12, used both as the custom dimension and as the id
        // of a design event without a value.
        const std::string dimension = "ConfigVersion_" + version;
        gameAnalytics->SetCustomDimension01(dimension);
        gameAnalytics->AddDesignEvent(dimension, std::nullopt);
    }
    if (isFacebookRunning()) {
        // The scratch list still holds the last event's parameters, which would otherwise be sent
        // along with the version.
        m_AnalyticsDictionary.clear();
        m_AnalyticsDictionary.emplace_back("Version", version);
        engine::FacebookSdk::Current()->LogAppEvent("ConfigVersion", std::nullopt, m_AnalyticsDictionary);
    }
}

// ---- attribution ----

void AnalyticsManagerBase::OnConversionDataSuccess(std::string_view i_ConversionData) {
    // Like the three handlers below, this only passes the text to the SDK's log under a fixed
    // name; nothing is parsed or stored.
    if (engine::AppsFlyerSdk* appsFlyer = engine::AppsFlyerSdk::Current())
        appsFlyer->Log("didReceiveConversionData", i_ConversionData);
}

void AnalyticsManagerBase::OnConversionDataFail(std::string_view i_Error) {
    if (engine::AppsFlyerSdk* appsFlyer = engine::AppsFlyerSdk::Current())
        appsFlyer->Log("didReceiveConversionDataWithError", i_Error);
}

void AnalyticsManagerBase::OnAppOpenAttribution(std::string_view i_AttributionData) {
    if (engine::AppsFlyerSdk* appsFlyer = engine::AppsFlyerSdk::Current())
        appsFlyer->Log("onAppOpenAttribution", i_AttributionData);
}

void AnalyticsManagerBase::OnAppOpenAttributionFailure(std::string_view i_Error) {
    if (engine::AppsFlyerSdk* appsFlyer = engine::AppsFlyerSdk::Current())
        appsFlyer->Log("onAppOpenAttributionFailure", i_Error);
}

// ---- properties ----

bool AnalyticsManagerBase::IsAppsFlyerEnabled() const {
    const GameSettings* settings = GameSettings::Instance();
    // Missing settings and an empty id both count as disabled.
    return settings && !settings->General.AppsFlyerId.empty();
}

StorageManager* AnalyticsManagerBase::StorageData() const {
    // The storage held by Managers is preferred and the singleton is the fallback. Both can be
    // absent, so the result may be null and callers have to test it.
    StorageManager* storage = Managers::Instance()->Storage.Get();
    return storage ? storage : StorageManager::Instance();
}

int AnalyticsManagerBase::CurrentLevel() const {
    StorageManager* storage = StorageData();
    const int stored = storage ? storage->CurrentLevel() : 0;
    // Levels are reported counting from 1: a stored 0 becomes 1 when storage counts from 0. The
    // saturating add keeps the largest int where a plain + 1 would overflow. Without storage the
    // result is 1 or 0, depending on the switch.
    return IsCurrentLevelZeroBased ? engine::Saturating::Add(stored, 1) : stored;
}

int AnalyticsManagerBase::HighScoreLevel() const {
    StorageManager* storage = StorageData();
    const int stored = storage ? storage->HighScoreLevel() : 0;
    // Shifted exactly as in CurrentLevel(), so that the two numbers remain comparable within one
    // event.
    return IsCurrentLevelZeroBased ? engine::Saturating::Add(stored, 1) : stored;
}

void AnalyticsManagerBase::Describe(engine::Fields& f) {
    Singleton::Describe(f);
    f("SendGameLaunchEvent", SendGameLaunchEvent)("SendGameLaunchEventAppsFlyer", SendGameLaunchEventAppsFlyer);
    f("AnalyticsServices", AnalyticsServices)("IsCurrentLevelZeroBased", IsCurrentLevelZeroBased);
}

}  // namespace TessalySDKSlim
