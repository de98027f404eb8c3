#pragma once
// GameFixture: one game run for a test.
//
// - A Runtime on a virtual clock (Step / RunFor advance it exactly).
// - A fresh preference store (real SQLite) in a temporary folder, set as the current store.
//   Relaunch() ends the run and starts another over the same file, as a second launch of the app.
// - Every log line captured in Logs; logging on, console quiet (DEFLECT_TEST_LOG=1 prints it).
// - The wall clock behind DateTime::Now() is a value the test sets and advances.
// - Configuration assets come from an asset folder the test chooses (default: the spine fixtures).
// - Events: subscribe to callback lists by name; every raise is recorded in order and every
//   subscription is removed when the test ends.
// - UseDesktopSdks(): the desktop outside-service stand-ins (recording, in the temporary folder),
//   installed for this run and every relaunched one.
// - UseHost(): the bare Runtime is replaced by a whole game host without drawing (scripted input,
//   pointer routing to the UI and the colliders, physics), for this run and every relaunched one;
//   UseHost(options) with Display::Offscreen draws, for screenshots.
//
// Static state of the managers (registered instances, config assets, the quitting flag) is put back
// between tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/CallbackList.h"
#include "platform/assets/AssetStore.h"
#include "platform/host/GameHost.h"
#include "platform/log/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/runtime/Runtime.h"
#include "platform/sdk/DesktopSdks.h"
#include "platform/time/DateTime.h"

namespace test {

/// A folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

/// Records raises of callback lists as names, in order, and unsubscribes everything when it goes.
class EventLog {
public:
    ~EventLog();
    void Listen(TessalySDKSlim::CallbackList<>& list, std::string name);
    const std::vector<std::string>& Names() const { return m_Names; }
    void Clear() { m_Names.clear(); }

private:
    struct Subscription {
        TessalySDKSlim::CallbackList<>* List;
        TessalySDKSlim::CallbackList<>::Token Token;
    };
    std::vector<std::string> m_Names;
    std::vector<Subscription> m_Subscriptions;
};

/// The spine fixtures' asset folder: GameSettings with logging on and a valid GameConfig.
std::filesystem::path SpineAssets();

class GameFixture : public ::testing::Test {
protected:
    GameFixture();
    ~GameFixture() override;

    engine::Runtime& GetRuntime() { return m_Host ? m_Host->GetRuntime() : *m_Runtime; }
    engine::Scene& GetScene() { return GetRuntime().GetScene(); }
    engine::PreferenceStore& Prefs() { return *m_Store; }
    const std::filesystem::path& DataFolder() const { return m_Folder.Path(); }

    /// Ends this run (scene torn down with its callbacks, store closed) and starts a new one on the same store file.
    void Relaunch();
    /// Installs the recording outside-service stand-ins; Sdks() is null until then.
    void UseDesktopSdks();
    engine::DesktopSdks* Sdks() { return m_Sdks.get(); }
    /// Runs the game in a host from now on (the current scene is dropped); Host() is null until then.
    engine::GameHost& UseHost(const engine::HostOptions& options = {});
    engine::GameHost* Host() { return m_Host.get(); }
    /// Loads configuration assets from `root` from now on.
    void UseAssets(const std::filesystem::path& root);

    /// The wall clock; starts at 2024-03-10 12:00:00.
    void SetNow(const engine::DateTime& now) { m_Now = now; }
    void AdvanceNow(double seconds) { m_Now = m_Now.AddSeconds(seconds); }
    const engine::DateTime& Now() const { return m_Now; }

    /// One frame of `seconds` on the virtual clock.
    void Step(double seconds = 1.0 / 60.0) { GetRuntime().Step(seconds); }
    void RunFor(double seconds) { GetRuntime().RunFor(seconds); }

    engine::CaptureSink Logs;
    EventLog Events;

private:
    void resetStatics();
    void startRuntime(bool withHost);

    TempFolder m_Folder;
    engine::DateTime m_Now;
    std::unique_ptr<engine::AssetStore> m_Assets;
    std::unique_ptr<engine::PreferenceStore> m_Store;
    std::unique_ptr<engine::Runtime> m_Runtime;  // torn down before the store, while it is still open
    std::unique_ptr<engine::GameHost> m_Host;    // in place of m_Runtime once UseHost was called
    engine::HostOptions m_HostOptions;
    std::unique_ptr<engine::DesktopSdks> m_Sdks;  // bound to the runtime: goes first
};

}  // namespace test
