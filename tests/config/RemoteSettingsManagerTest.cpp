/*
 * Follows the announcement that remote settings are settled, from the ready signal of the
 * analytics manager through the timeout to the subscribers. The fixture subscribes before the
 * manager exists and notes each announcement with its game time. Tests launch the manager, raise
 * the signal by hand and advance the runtime, so the waits are simulated time. A manager announces
 * at most once, and only if it is enabled and alive when it matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "config/RemoteFixture.h"
#include "services/analytics/AnalyticsManager.h"

using namespace TessalySDKSlim;

namespace {
// Short steps keep the measured time of an announcement within one frame of the timeout.
constexpr double k_Frame = 1.0 / 60;
}

// Listens to the remote-settings announcement and remembers each one with the game time it came at.
class RemoteAnnouncementTest : public RemoteFixture {
protected:
    RemoteAnnouncementTest() {
        // The event is static and outlives the test, while the callback captures this fixture. The
        // token is kept so that the destructor can take the callback out again.
        m_Token = RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Subscribe([this](bool updated) {
            m_Announcements.push_back({updated, engine::Time::TimeSinceStart()});
        });
    }
    ~RemoteAnnouncementTest() override { RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Unsubscribe(m_Token); }

    struct Announcement {
        bool Updated;
        double At;
    };
    std::vector<Announcement> m_Announcements;
    CallbackList<bool>::Token m_Token = 0;
};

TEST_F(RemoteAnnouncementTest, WithoutAReadySignalNothingIsAnnounced) {
    RemoteSettingsManager& manager = Launch();
    GetRuntime().RunFor(10);
    EXPECT_TRUE(m_Announcements.empty());
    EXPECT_FALSE(manager.IsAnnounced());
}

TEST_F(RemoteAnnouncementTest, AReadySignalGivesOneFalseAnnouncementAfterTheTimeout) {
    engine::CaptureSink log;
    RemoteSettingsManager& manager = Launch();
    GetRuntime().Step(k_Frame);
    // Taken right before the signal, as the zero point for the measured delay.
    const double signalled = engine::Time::TimeSinceStart();
    AnalyticsManagerBase::OnFirebaseInitializedEvent.Raise();
    EXPECT_TRUE(log.Contains("RemoteSettingsManager: OnFirebaseInitialized"));

    // Stops at 2.9 s and then goes on to 3.1 s, which encloses the 3 s timeout from both sides.
    GetRuntime().RunFor(2.9, k_Frame);
    EXPECT_TRUE(m_Announcements.empty()) << "not before 3 s";
    GetRuntime().RunFor(0.2, k_Frame);
    ASSERT_EQ(m_Announcements.size(), 1u);
    EXPECT_FALSE(m_Announcements[0].Updated);
    // The timeout can only be noticed on a frame, so up to one frame of delay is allowed, plus a
    // little for rounding.
    EXPECT_NEAR(m_Announcements[0].At - signalled, 3.0, k_Frame + 1e-6);
    EXPECT_TRUE(manager.IsAnnounced());

    GetRuntime().RunFor(5);
    EXPECT_EQ(m_Announcements.size(), 1u);
}

TEST_F(RemoteAnnouncementTest, TheTimeoutIsAuthoredAndASecondSignalAnnouncesNothingMore) {
    Launch([](RemoteSettingsManager& m) { m.FirebaseRemoteConfigTimeout = 1.5f; });
    GetRuntime().Step(k_Frame);
    AnalyticsManagerBase::OnFirebaseInitializedEvent.Raise();
    GetRuntime().RunFor(1.0, k_Frame);
    // Comes 1.0 s after the first signal. The run then reaches 1.6 s, past the first timeout at
    // 1.5 s; the second would end at 2.5 s, inside the last 3 s.
    AnalyticsManagerBase::OnFirebaseInitializedEvent.Raise();
    GetRuntime().RunFor(0.6, k_Frame);
    ASSERT_EQ(m_Announcements.size(), 1u) << "1.5 s after the first signal";
    GetRuntime().RunFor(3);
    EXPECT_EQ(m_Announcements.size(), 1u) << "the second signal's timeout is ignored";
}

TEST_F(RemoteAnnouncementTest, ADisabledManagerDoesNotHearTheReadySignal) {
    RemoteSettingsManager& manager = Launch();
    manager.SetEnabled(false);
    AnalyticsManagerBase::OnFirebaseInitializedEvent.Raise();
    GetRuntime().RunFor(5);
    EXPECT_TRUE(m_Announcements.empty());
}

TEST_F(RemoteAnnouncementTest, AManagerDestroyedBeforeTheTimeoutAnnouncesNothing) {
    RemoteSettingsManager& manager = Launch();
    AnalyticsManagerBase::OnFirebaseInitializedEvent.Raise();
    // Destroyed with the timeout still pending, so the wait has to end with its owner.
    GetRuntime().GetScene().Destroy(manager.GetGameObject());
    GetRuntime().RunFor(5);
    EXPECT_TRUE(m_Announcements.empty());
}

using RemoteSettingsDeveloperOperations = RemoteFixture;

TEST_F(RemoteSettingsDeveloperOperations, ModesSetTheFetchSpanAndClearPreferencesEmptiesTheStore) {
    RemoteSettingsManager& manager = Launch();
    manager.SetTestMode();
    EXPECT_EQ(manager.FirebaseRemoteConfig.FetchTimeSpanHours, 0);
    manager.SetProductionMode();
    EXPECT_EQ(manager.FirebaseRemoteConfig.FetchTimeSpanHours, 6);
    Prefs().SetInt("CoinStash", 5);
    // Clears the whole store, the flush version included, unlike a flush, which leaves CoinStash
    // in place.
    manager.ClearPreferences();
    EXPECT_FALSE(Prefs().HasKey("CoinStash"));
    EXPECT_FALSE(Prefs().HasKey("FlushDeviceConfig"));
}
