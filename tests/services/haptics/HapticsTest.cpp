// Haptics: the desktop library's one log line per request, and the haptic manager's gating by the
// registry's IsHapticEnabled (and, for callers, the persisted IsVibrationOn), with the iOS-only entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Managers.h"
#include "platform/haptics/Haptics.h"
#include "services/haptics/HapticManager.h"
#include "state/StorageManager.h"
#include "support/GameFixture.h"

namespace {

using engine::HapticType;
using TessalySDKSlim::HapticManager;

/// The log lines of haptic requests, in order.
std::vector<std::string> HapticLines(const engine::CaptureSink& logs) {
    std::vector<std::string> lines;
    // Filtering by prefix keeps start-up lines of other services out, so the tests can compare the
    // whole list exactly.
    for (const auto& line : logs.Lines())
        if (line.Text.starts_with("Haptics: ")) lines.push_back(line.Text);
    return lines;
}

// Stands in for the device so that code asking for the platform sees a phone outside the editor.
// The test that uses it keeps it on its own stack, so it has to be uninstalled before it goes out
// of scope.
class PhoneDevice final : public engine::DeviceInfo {
public:
    explicit PhoneDevice(engine::RuntimePlatform platform) : m_Platform(platform) {}
    std::string UniqueIdentifier() override { return "phone"; }
    std::string ProductName() const override { return "Deflect"; }
    engine::RuntimePlatform Platform() const override { return m_Platform; }
    bool IsEditor() const override { return false; }

private:
    engine::RuntimePlatform m_Platform;
};

// Installs nothing itself: each test picks the haptics library it needs and calls StartRegistry
// when it wants a running registry.
class HapticsTest : public test::GameFixture {
protected:
    // The installed library and device are locals of the test body and are gone by the time this
    // runs. Clearing both pointers here, ahead of the base fixture's destructor, keeps teardown
    // from reaching dead objects.
    ~HapticsTest() override {
        engine::HapticsLibrary::SetCurrent(nullptr);
        engine::DeviceInfo::SetCurrent(nullptr);
    }

    /// The registry with storage and the haptic manager beneath it, as the main scene holds them.
    HapticManager& StartRegistry(bool hapticEnabled) {
        // Declared outside the block because the tree is woken after the suspension has ended.
        engine::GameObject* root;
        {
            // Without the suspension each component would wake as it is added, so the registry
            // would wake before its switch is set and before storage and the haptic manager exist
            // beneath it.
            engine::Scene::AwakeSuspension suspension(GetScene());
            root = &GetScene().CreateGameObject("Managers");
            auto& registry = root->AddComponent<TessalySDKSlim::Managers>();
            registry.IsHapticEnabled = hapticEnabled;
            GetScene().CreateGameObject("Storage", &root->GetTransform()).AddComponent<TessalySDKSlim::StorageManager>();
            GetScene().CreateGameObject("Haptics", &root->GetTransform()).AddComponent<HapticManager>();
            registry.Reset();
        }
        GetScene().WakeTree(*root);
        Step();
        // Dereferenced unchecked: the registry's pointer to the haptic manager has to be filled in
        // by this point.
        return *TessalySDKSlim::Managers::Instance()->HapticManager;
    }
};

TEST_F(HapticsTest, TheDesktopLibraryWritesOneLinePerRequest) {
    engine::DesktopHaptics haptics;  // no game controller here: requests are only logged
    // Walks the kinds by number, 0 for Selection up to 6 for HeavyImpact, so the expected list
    // below also pins the order of the enum.
    for (int kind = 0; kind <= 6; ++kind) haptics.Play(static_cast<HapticType>(kind));
    haptics.Vibrate();
    haptics.PlayWithOptions(HapticType::Warning, true, false);
    haptics.PrepareEngines();
    haptics.ReleaseEngines();
    EXPECT_EQ(HapticLines(Logs),
              (std::vector<std::string>{"Haptics: Selection", "Haptics: Success", "Haptics: Warning", "Haptics: Failure",
                                        "Haptics: LightImpact", "Haptics: MediumImpact", "Haptics: HeavyImpact",
                                        "Haptics: Vibrate",
                                        "Haptics: Warning (defaultToRegularVibrate true, "
                                        "allowVibrationOnLegacyDevices false)",
                                        "Haptics: PrepareEngines", "Haptics: ReleaseEngines"}));
}

TEST_F(HapticsTest, RequestsReachTheLibraryOnlyWhileTheMasterSwitchIsOn) {
    engine::DesktopHaptics haptics;
    engine::HapticsLibrary::SetCurrent(&haptics);
    HapticManager& manager = StartRegistry(true);

    manager.Haptic(HapticType::Success);
    // Neither None nor 42 is one of the seven named kinds, yet neither is dropped: three requests
    // give three lines.
    manager.Haptic(HapticType::None);
    manager.Haptic(static_cast<HapticType>(42));
    EXPECT_EQ(HapticLines(Logs),
              (std::vector<std::string>{"Haptics: Success", "Haptics: Vibrate", "Haptics: Vibrate"}))
        << "a kind beyond the seven plays the default vibration";

    // Emptied so that the check below sees nothing but the request made after the switch goes off.
    Logs.Clear();
    // Flipped on the live registry with the same manager and no restart, so a value remembered at
    // start-up would fail here.
    TessalySDKSlim::Managers::Instance()->IsHapticEnabled = false;
    manager.Haptic(HapticType::HeavyImpact);
    EXPECT_TRUE(HapticLines(Logs).empty()) << "the master switch is read on every call";
}

TEST_F(HapticsTest, CallersPlayOnlyWithBothTheMasterSwitchAndThePlayersSetting) {
    // Plays is true when both switches are. The rows turn off one switch at a time, so a check
    // that ignored either would fail.
    struct Case {
        bool HapticEnabled;
        bool VibrationOn;
        bool Plays;
    };
    engine::RecordingHaptics haptics;
    engine::HapticsLibrary::SetCurrent(&haptics);
    StartRegistry(true);
    EXPECT_TRUE(HapticManager::ShouldPlay()) << "vibration is on for a fresh install";
    for (const Case& c : {Case{true, false, false}, Case{true, true, true}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << "IsHapticEnabled " << c.HapticEnabled << ", IsVibrationOn " << c.VibrationOn);
        // Ends the previous round's registry before another is built. The preference file carries
        // over, which is why each round writes the vibration setting again.
        Relaunch();
        // Cleared before start-up rather than after it, so the exact comparison below also shows
        // that starting the registry requests nothing here.
        haptics.Clear();
        StartRegistry(c.HapticEnabled);
        TessalySDKSlim::StorageManager::Instance()->SetIsVibrationOn(c.VibrationOn);
        EXPECT_EQ(HapticManager::ShouldPlay(), c.Plays);
        HapticManager::PlayIfAllowed(HapticType::Selection);
        EXPECT_EQ(haptics.Requests(), c.Plays ? std::vector<std::string>{"Selection"} : std::vector<std::string>{});
    }
}

TEST_F(HapticsTest, WithoutARegistryNothingPlaysAndNoneIsCreated) {
    engine::DesktopHaptics haptics;
    engine::HapticsLibrary::SetCurrent(&haptics);
    // A manager on its own, with no registry to read the switch from. That has to count as off,
    // both for the direct call and for the static check.
    HapticManager& manager = GetScene().CreateGameObject("Haptics").AddComponent<HapticManager>();
    manager.Haptic(HapticType::Failure);
    EXPECT_FALSE(HapticManager::ShouldPlay());
    EXPECT_TRUE(HapticLines(Logs).empty());
    // Looking for the switch must not bring a registry into being as a side effect.
    EXPECT_EQ(GetScene().FindObjectOfType<TessalySDKSlim::Managers>(), nullptr);
}

TEST_F(HapticsTest, TheHapticEnginesAndTheOptionsEntryAreUsedOnIOSOnly) {
    engine::RecordingHaptics haptics;
    engine::HapticsLibrary::SetCurrent(&haptics);
    for (const auto platform : {engine::RuntimePlatform::Android, engine::RuntimePlatform::IOS}) {
        const bool ios = platform == engine::RuntimePlatform::IOS;
        SCOPED_TRACE(ios ? "iOS" : "Android");
        PhoneDevice device(platform);
        // Installed before the registry starts, because PrepareEngines is expected from start-up
        // and depends on the platform.
        engine::DeviceInfo::SetCurrent(&device);
        haptics.Clear();
        HapticManager& manager = StartRegistry(true);
        manager.Haptic(HapticType::Success, true, false);
        // ReleaseEngines is expected when the manager goes away, so it is destroyed and a step is
        // run before the requests are read.
        GetScene().Destroy(manager.GetGameObject());
        Step();
        const std::vector<std::string> onIOS = {"PrepareEngines", "PlayWithOptions Success true false",
                                                "ReleaseEngines"};
        // On Android the entry with options does nothing at all; it doesn't fall back to a plain
        // Play.
        EXPECT_EQ(haptics.Requests(), ios ? onIOS : std::vector<std::string>{});
        Relaunch();
        // The device dies at the end of this round, so the pointer is cleared first.
        engine::DeviceInfo::SetCurrent(nullptr);
    }
}

}  // namespace
