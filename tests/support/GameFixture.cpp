#include "support/GameFixture.h"

#include <cstdlib>

#include "config/GameConfig.h"
#include "config/GameSettings.h"
#include "core/DontDestroyOnLoad.h"
#include "core/Singleton.h"
#include "platform/prefs/DataFolder.h"
#include "services/sound/SoundManager.h"
#include "support/Paths.h"

namespace fs = std::filesystem;

namespace test {

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "deflect-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards pattern holds the real folder name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    m_Path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which matters in a
    // destructor.
    fs::remove_all(m_Path, ec);
}

EventLog::~EventLog() {
    for (const Subscription& s : m_Subscriptions) s.List->Unsubscribe(s.Token);
}

void EventLog::Listen(TessalySDKSlim::CallbackList<>& list, std::string name) {
    // The callback holds this, so the subscription must end before the log does; the token kept
    // beside the list makes that possible.
    m_Subscriptions.push_back({&list, list.Subscribe([this, name = std::move(name)] { m_Names.push_back(name); })});
}

fs::path SpineAssets() { return test::FixturesRoot() / "spine"; }

GameFixture::GameFixture() : m_Now(*engine::DateTime::FromParts(2024, 3, 10, 12, 0, 0)) {
    // Only the presence of the variable counts: DEFLECT_TEST_LOG=0 prints as well.
    engine::Log::SetConsoleEnabled(std::getenv("DEFLECT_TEST_LOG") != nullptr);
    resetStatics();
    // The lambda reads m_Now on each call, so SetNow and AdvanceNow show at once. It holds this,
    // hence the destructor replaces it.
    engine::DateTime::SetNowSource([this] { return m_Now; });
    engine::DataFolder::SetCurrent(m_Folder.Path());
    UseAssets(SpineAssets());
    m_Store = engine::PreferenceStore::Open(m_Folder.Path() / engine::DataFolder::k_PreferencesFileName);
    engine::PreferenceStore::SetCurrent(m_Store.get());
    startRuntime(/*withHost*/ false);
}

GameFixture::~GameFixture() {
    m_Sdks.reset();
    m_Host.reset();
    m_Runtime.reset();
    engine::PreferenceStore::SetCurrent(nullptr);
    m_Store.reset();
    engine::AssetStore::SetCurrent(nullptr);
    engine::DateTime::SetNowSource({});
    resetStatics();
}

void GameFixture::resetStatics() {
    engine::Log::SetEnabled(true);
    TessalySDKSlim::SingletonLifetime::SetApplicationIsQuitting(false);
    TessalySDKSlim::DontDestroyOnLoad::OnApplicationQuit();
    TessalySDKSlim::Utils::ForgetMutedAudioSources();
    Project::Core::GameConfig::ClearInstance();
    TessalySDKSlim::GameSettings::ClearInstance();
}

void GameFixture::UseDesktopSdks() { m_Sdks = std::make_unique<engine::DesktopSdks>(GetRuntime(), m_Folder.Path()); }

engine::GameHost& GameFixture::UseHost(const engine::HostOptions& options) {
    m_HostOptions = options;
    const bool withSdks = m_Sdks != nullptr;
    m_Sdks.reset();
    m_Host.reset();  // one runtime at a time: the old one goes before the new one is made
    m_Runtime.reset();
    startRuntime(/*withHost*/ true);
    if (withSdks) UseDesktopSdks();
    return *m_Host;
}

// Callers reset m_Host and m_Runtime first. Exactly one of them is set afterwards, and
// GetRuntime() picks the host's runtime when there is a host.
void GameFixture::startRuntime(bool withHost) {
    if (!withHost) {
        m_Runtime = std::make_unique<engine::Runtime>();
        return;
    }
    std::string error;
    m_Host = engine::GameHost::Create(m_HostOptions, &error);  // without drawing it cannot fail
    if (!m_Host) throw std::runtime_error("cannot create the game host: " + error);
}

void GameFixture::Relaunch() {
    const bool withSdks = m_Sdks != nullptr;
    const bool withHost = m_Host != nullptr;
    m_Sdks.reset();
    m_Host.reset();
    m_Runtime.reset();
    engine::PreferenceStore::SetCurrent(nullptr);
    // The path is copied while the store still exists; the next line destroys the store that
    // supplies it.
    const fs::path file = m_Store->File();
    m_Store.reset();
    resetStatics();
    m_Store = engine::PreferenceStore::Open(file);
    engine::PreferenceStore::SetCurrent(m_Store.get());
    startRuntime(withHost);
    if (withSdks) UseDesktopSdks();
}

void GameFixture::UseAssets(const fs::path& root) {
    // The assignment below destroys the previous store, so it stops being the current one first.
    engine::AssetStore::SetCurrent(nullptr);
    m_Assets = std::make_unique<engine::AssetStore>(root);
    engine::AssetStore::SetCurrent(m_Assets.get());
    // Both config instances are dropped so that values from the previous root do not carry over.
    Project::Core::GameConfig::ClearInstance();
    TessalySDKSlim::GameSettings::ClearInstance();
}

}  // namespace test
