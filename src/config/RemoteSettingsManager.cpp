/*
 * Drives the remote values from the ready signal to one announcement. OnEnable subscribes to the
 * signal, whose handler requests a fetch and starts a timer. Whichever finishes first reaches
 * onFirebaseRemotConfigUpdatedCompletion, where m_IsAnnounced shuts out the other.
 */
#include "config/RemoteSettingsManager.h"

#include "core/Managers.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/log/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/sdk/Device.h"
#include "services/analytics/AnalyticsManager.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(RemoteSettingsManager);

void RemoteSettingsManager::OnAwakeEvent() {
    Singleton::OnAwakeEvent();
    FirebaseRemoteConfig.Init();
}

void RemoteSettingsManager::OnEnable() {
    engine::Log::Info("RemoteSettingsManager: OnEnable");
    m_FirebaseInitializedToken =
        AnalyticsManagerBase::OnFirebaseInitializedEvent.Subscribe(*this, [this] { OnFirebaseInitialized(); });
}

void RemoteSettingsManager::OnDisable() {
    Singleton::OnDisable();
    AnalyticsManagerBase::OnFirebaseInitializedEvent.Unsubscribe(m_FirebaseInitializedToken);
    // Tokens start at 1, so after this a second disable removes nothing.
    m_FirebaseInitializedToken = 0;
}

void RemoteSettingsManager::OnFirebaseInitialized() {
    engine::Log::Info("RemoteSettingsManager: OnFirebaseInitialized");
    FirebaseRemoteConfig.OnFirebaseInitialized();
    // The fetch is skipped only when both conditions hold; the timer below still starts, so
    // listeners then get false.
    if (!(engine::IsRunningInEditor() && IgnoreRemoteConfigInEditor)) {
        // The fetch may complete after this manager is gone.
        engine::Ref<RemoteSettingsManager> self(this);
        FirebaseRemoteConfig.Fetch([self](bool i_IsUpdated) {
            if (self) self->onFirebaseRemotConfigUpdatedCompletion(i_IsUpdated);
        });
    }
    // If Fetch reports back before returning, its cancel comes too early to stop this timer; the
    // later expiry is then ignored because m_IsAnnounced is set.
    Invoke([this] { onFirebaseRemotConfigUpdatedCompletionDelayed(); }, FirebaseRemoteConfigTimeout,
           k_TimeoutInvokeName);
}

void RemoteSettingsManager::onFirebaseRemotConfigUpdatedCompletion(bool i_IsUpdated) {
    // With a timeout of 3, a fetch that completes after 5 seconds is dropped here: listeners heard
    // false at 3 and get no second call.
    if (m_IsAnnounced) return;
    // Set before raising, so a listener that leads back here cannot cause a second announcement.
    m_IsAnnounced = true;
    CancelInvoke(k_TimeoutInvokeName);
    OnFirebaseRemotConfigUpdated.Raise(i_IsUpdated);
}

void RemoteSettingsManager::onFirebaseRemotConfigUpdatedCompletionDelayed() {
    onFirebaseRemotConfigUpdatedCompletion(false);
}

const FirebaseRemoteConfig& RemoteSettingsManager::ActiveConfig() {
    static const ::TessalySDKSlim::FirebaseRemoteConfig k_Defaults;
    Managers* managers = Managers::Instance();
    RemoteSettingsManager* remote = managers ? managers->RemoteSettings.Get() : nullptr;
    // The defaults live until the process ends, but the other reference lasts only as long as its
    // manager, so callers should not keep it.
    return remote ? remote->FirebaseRemoteConfig : k_Defaults;
}

void RemoteSettingsManager::SetProductionMode() { FirebaseRemoteConfig.FetchTimeSpanHours = 6; }

void RemoteSettingsManager::SetTestMode() { FirebaseRemoteConfig.FetchTimeSpanHours = 0; }

void RemoteSettingsManager::ClearPreferences() {
    if (engine::PreferenceStore* store = engine::PreferenceStore::Current()) store->DeleteAll();
}

void RemoteSettingsManager::Describe(engine::Fields& f) {
    Singleton::Describe(f);
    f("FirebaseRemoteConfigTimeout", FirebaseRemoteConfigTimeout, {0, 60});
    f("IgnoreRemoteConfigInEditor", IgnoreRemoteConfigInEditor);
    f("FirebaseRemoteConfig", FirebaseRemoteConfig);
}

}  // namespace TessalySDKSlim
