#include "support/MainSceneFixture.h"

#include <cstdlib>

#include "core/GameStartup.h"

namespace test {

namespace {

const char* shotsFolder() { return std::getenv("DEFLECT_SCENARIO_SHOTS"); }

engine::HostOptions hostOptions() {
    engine::HostOptions options;
    if (shotsFolder()) {
        options.Mode = engine::Display::Offscreen;
        options.Size = {540, 960};
    }
    return options;
}

}  // namespace

MainSceneFixture::MainSceneFixture() {
    UseAssets(engine::AssetStore::DefaultRoot());
    UseHost(hostOptions());
    UseDesktopSdks();
}

void MainSceneFixture::StartMainScene() {
    std::string error;
    ASSERT_TRUE(TessalySDKSlim::StartGame(GetScene(), &error)) << error;
}

void MainSceneFixture::TapAt(engine::Vector2 at) {
    Touches().Down(at);
    Step();
    Touches().Up();
    Step();
}

void MainSceneFixture::PressKey(engine::KeyCode key) {
    Touches().Key(key);
    Step();
    Step();
}

void MainSceneFixture::Shot(std::string_view name) {
    const char* folder = shotsFolder();
    if (!folder) return;
    std::string error;
    const std::filesystem::path file = std::filesystem::path(folder) / (std::string(name) + ".png");
    EXPECT_TRUE(Host()->Screenshot(file, &error)) << error;
}

}  // namespace test
