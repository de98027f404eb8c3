#pragma once
// RemoteSettingsManager: owns the remote value set, starts it on creation, asks it for fresh values once the remote
// service's platform reports ready, and announces once that the remote values are settled.
//
// The announcement goes through OnFirebaseRemotConfigUpdated: true when a fetch completed first, false when the
// FirebaseRemoteConfigTimeout (game seconds after the ready signal) came first. Nothing in this build raises the
// ready signal (AnalyticsManagerBase::OnFirebaseInitializedEvent), so by default no announcement is made.
#include "config/FirebaseRemoteConfig.h"
#include "core/CallbackList.h"
#include "core/Singleton.h"

namespace TessalySDKSlim {

class RemoteSettingsManager : public Singleton<RemoteSettingsManager> {
    DEFLECT_COMPONENT(RemoteSettingsManager)
public:
    /// Raised once when the remote values are settled (the name is spelled so).
    static inline CallbackList<bool> OnFirebaseRemotConfigUpdated;

    void OnAwakeEvent() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The remote service's platform is ready: request a fetch and start the timeout.
    void OnFirebaseInitialized();

    // Developer operations; nothing calls them during play.
    void SetProductionMode();
    void SetTestMode();
    /// Deletes every key of the preference store.
    void ClearPreferences();

    /// The holder set of the registry's remote-settings manager; without one, a holder set with the construction
    /// keys and defaults, which reads the same stored values.
    static const ::TessalySDKSlim::FirebaseRemoteConfig& ActiveConfig();

    /// True once the announcement was made.
    bool IsAnnounced() const { return m_IsAnnounced; }

    void Describe(engine::Fields& f) override;

    /// Seconds to wait for a fetch before announcing false.
    float FirebaseRemoteConfigTimeout = 3;
    /// Inside an authoring tool, skip the fetch request.
    bool IgnoreRemoteConfigInEditor = false;
    ::TessalySDKSlim::FirebaseRemoteConfig FirebaseRemoteConfig;

private:
    static constexpr std::string_view k_TimeoutInvokeName = "onFirebaseRemotConfigUpdatedCompletionDelayed";

    void onFirebaseRemotConfigUpdatedCompletion(bool i_IsUpdated);
    void onFirebaseRemotConfigUpdatedCompletionDelayed();

    CallbackList<>::Token m_FirebaseInitializedToken = 0;
    bool m_IsAnnounced = false;
};

}  // namespace TessalySDKSlim
