#pragma once
// ServicesFixture: a game run (GameFixture) with the desktop stand-ins of the outside services recording in its data
// folder, and the services without the game flow: one object carrying the manager registry, storage, remote
// settings, analytics and ads. Without a game manager no level loads, so the records hold only what a test causes
// (ManagerScene builds the full set with the game flow). The stand-ins belong to the first run: a test that calls
// Relaunch() has no Facebook frame system afterwards.
#include <functional>
#include <string>
#include <vector>

#include "core/Managers.h"
#include "platform/sdk/DesktopSdks.h"
#include "services/analytics/AnalyticsManager.h"
#include "state/StorageManager.h"
#include "support/GameFixture.h"

namespace test {

/// A device that says what the test wants: another platform, or an authoring tool.
class FakeDevice final : public engine::DeviceInfo {
public:
    std::string UniqueIdentifier() override { return "fake-device-id"; }
    std::string ProductName() const override { return "Deflect"; }
    engine::RuntimePlatform Platform() const override { return PlatformValue; }
    bool IsEditor() const override { return Editor; }

    engine::RuntimePlatform PlatformValue = engine::RuntimePlatform::Linux;
    bool Editor = false;
};

/// The calls recorded from `mark` on, as JSON lines.
std::vector<std::string> Since(const engine::CallRecorder& record, std::size_t mark);
/// The calls of that name, as JSON lines.
std::vector<std::string> Named(const engine::CallRecorder& record, std::string_view name);

class ServicesFixture : public GameFixture {
protected:
    ServicesFixture() : Sdks(GetRuntime(), DataFolder()) {}

    /// Builds the services object; `author` sets the analytics manager's scene fields before it wakes.
    TessalySDKSlim::AnalyticsManager& StartServices(
        const std::function<void(TessalySDKSlim::AnalyticsManager&)>& author = {});
    /// Runs the first frame (services start) and the next (Facebook completes its initialisation).
    void Ready() {
        Step();
        Step();
    }

    TessalySDKSlim::StorageManager& Storage() { return *m_Storage; }

    engine::DesktopSdks Sdks;

private:
    TessalySDKSlim::StorageManager* m_Storage = nullptr;
};

}  // namespace test
