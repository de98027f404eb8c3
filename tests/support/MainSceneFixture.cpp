/*
 * Drives the whole game from scripted input on top of GameFixture. The constructor switches to the
 * real assets and a host, and StartMainScene then fills the scene. Taps and key presses step the
 * frames they need themselves, while RunUntil steps until a condition holds.
 */
#include "support/MainSceneFixture.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "AutoPlayer.h"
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
    // A failed ASSERT leaves only this function; the calling test carries on unless it checks for
    // the failure.
    ASSERT_TRUE(TessalySDKSlim::StartGame(GetScene(), &error)) << error;
}

void MainSceneFixture::TapAt(engine::Vector2 at) {
    Touches().Down(at);
    // The frame in between lets the game see the press before the release.
    Step();
    Touches().Up();
    Step();
}

void MainSceneFixture::PressKey(engine::KeyCode key, bool shifted) {
    if (shifted) Touches().KeyDown(engine::KeyCode::LeftShift);
    Touches().Key(key);
    Step();
    if (shifted) Touches().KeyUp(engine::KeyCode::LeftShift);
    Step();
}

void MainSceneFixture::Shot(std::string_view name) {
    const char* folder = shotsFolder();
    if (!folder) return;
    std::string error;
    const std::filesystem::path file = std::filesystem::path(folder) / (std::string(name) + ".png");
    EXPECT_TRUE(Host()->Screenshot(file, &error)) << error;
}

bool MainSceneFixture::RunUntil(const std::function<bool()>& done, double seconds) {
    // The condition is checked before each frame and once after the last: 0.5 seconds gives up to
    // 30 frames and 31 checks.
    for (int frame = 0; frame < seconds * 60; ++frame) {
        if (done()) return true;
        Step();
    }
    return done();
}

engine::GameObject& MainSceneFixture::Object(std::string_view path) {
    engine::GameObject* found = app::FindObject(GetScene(), path);
    if (!found) throw std::runtime_error("no scene object at " + std::string(path));
    return *found;
}

void MainSceneFixture::Tap(std::string_view path) { TapAt(app::ScreenCentre(Object(path))); }

}  // namespace test
