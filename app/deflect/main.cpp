// deflect: the game's executable. Plays in a window, or headless on a virtual clock.
#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "AutoPlayer.h"
#include "DemoScene.h"
#include "Options.h"
#include "core/GameStartup.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/GameHost.h"
#include "platform/host/StopSignals.h"
#include "platform/log/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/random/Random.h"
#include "platform/sdk/DesktopSdks.h"
#include "platform/time/Time.h"

using namespace engine;

namespace {

constexpr long k_DefaultHeadlessFrames = 600;  // ten seconds of play

HostOptions hostOptions(const app::Options& options) {
    HostOptions h;
    h.Size = {options.Width, options.Height};
    h.Sound = true;
    if (!options.Headless)
        h.Mode = Display::Window;
    else
        h.Mode = options.ScreenshotDir ? Display::Offscreen : Display::None;
    // Unless asked, a window draws as the player's device can afford, kept for the next launch.
    h.Quality = options.Quality;
    if (!h.Quality && options.Headless) h.Quality = QualityLevel::High;
    return h;
}

void screenshot(GameHost& host, const app::Options& options, long frame) {
    if (!options.ScreenshotDir || options.ScreenshotEvery <= 0 || frame % options.ScreenshotEvery != 0) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05ld.png", frame);
    std::string error;
    if (!host.Screenshot(*options.ScreenshotDir / name, &error)) Log::Error("Screenshot failed: " + error);
}

/// The autoplayer on an object of its own that outlives level reloads.
app::AutoPlayer& addAutoPlayer(GameHost& host, long levels) {
    GameObject& go = host.GetScene().CreateGameObject("AutoPlayer");
    host.GetScene().KeepAcrossReload(go);
    auto& player = go.AddComponent<app::AutoPlayer>();
    player.Touches = host.Scripted();
    player.Levels = static_cast<int>(levels);
    return player;
}

int play(GameHost& host, const app::Options& options) {
    const app::AutoPlayer* autoplayer = options.Autoplay > 0 ? &addAutoPlayer(host, options.Autoplay) : nullptr;
    const long frames = options.Frames > 0 ? options.Frames
                        : autoplayer       ? 0
                        : options.Headless ? k_DefaultHeadlessFrames
                                           : 0;
    const bool window = !options.Headless;
    for (long frame = 1; (frames == 0 || frame <= frames) && !(autoplayer && autoplayer->Done());) {
        const std::uint32_t begin = SDL_GetTicks();
        if (!host.PumpEvents()) break;
        if (!host.Frame()) continue;  // paused: the pump has waited for events instead
        screenshot(host, options, frame++);
        // Without vsync, hold the window to its target rate instead of spinning.
        const int fps = Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60;
        const std::uint32_t spent = SDL_GetTicks() - begin;
        if (window && spent < 1000u / fps) SDL_Delay(1000u / fps - spent);
    }
    if (options.Headless)
        std::printf("Ran %lld frames headless: %.2f s of game time, %zu objects, %d draw calls in the last frame\n",
                    static_cast<long long>(Time::FrameCount()), Time::TimeSinceStart(), host.GetScene().ObjectCount(),
                    host.Stats().DrawCalls);
    if (const int signal = StopSignals::Received()) {
        std::printf("Stopped by %s: saving and quitting.\n", signal == SIGTERM ? "SIGTERM" : "SIGINT");
        return 128 + signal;  // the shell's way of saying a signal ended the run
    }
    return autoplayer && !autoplayer->Succeeded() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // log lines show as they happen, also through a pipe
    StopSignals::Catch();
    std::string error;
    auto parsed = app::ParseOptions(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "deflect: %s\n%s", error.c_str(), app::UsageText());
        return 2;
    }
    app::Options options = *parsed;
    if (options.Help) {
        std::fputs(app::UsageText(), stdout);
        return 0;
    }
    if (!options.Headless && app::NoDisplay()) {
        std::puts("No display found (DISPLAY and WAYLAND_DISPLAY are unset): running headless.");
        options.Headless = true;
    }
    if (options.Seed) Random::Seed(*options.Seed);

    DataFolder::SetCurrent(DataFolder::Resolve(options.DataDir));
    const auto folderLock = DataFolderLock::Acquire(DataFolder::Current(), &error);
    if (!folderLock) {
        std::fprintf(stderr, "deflect: %s; quit it or pass another --data-dir\n", error.c_str());
        return 1;
    }
    auto store = PreferenceStore::Open(DataFolder::Current() / DataFolder::k_PreferencesFileName);
    PreferenceStore::SetCurrent(store.get());

    auto host = GameHost::Create(hostOptions(options), &error);
    if (!host && !options.Headless) {
        std::printf("Could not open a window (%s): running headless.\n", error.c_str());
        options.Headless = true;
        host = GameHost::Create(hostOptions(options), &error);
    }
    if (!host) {
        std::fprintf(stderr, "deflect: %s\n", error.c_str());
        return 1;
    }

    int code = 0;
    {
        // The outside services record what the game tells them into the data folder.
        DesktopSdks sdks(host->GetRuntime(), DataFolder::Current());
        DesktopHaptics haptics;
        HapticsLibrary::SetCurrent(&haptics);
        if (options.Demo) {
            app::BuildDemoScene(host->GetScene());
        } else if (!TessalySDKSlim::StartGame(host->GetScene(), &error)) {
            std::fprintf(stderr, "deflect: the game cannot start:\n%s", error.c_str());
            return 1;
        }
        code = play(*host, options);
        TessalySDKSlim::QuitGame();
        host->GetScene().DestroyAll();
        HapticsLibrary::SetCurrent(nullptr);
    }
    host.reset();
    store->Checkpoint();
    return code;
}
