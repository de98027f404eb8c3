// deflect: the game's executable. Plays in a window, or headless on a virtual clock; in the browser
// build, on the page's canvas with the browser driving the frames.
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

#ifdef __EMSCRIPTEN__
#include "WebPage.h"
#endif

using namespace engine;

namespace {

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
    // The autoplayer's fingers are scripted, also on a page.
    h.ScriptedInput = options.Autoplay > 0;
    return h;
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

/// One running game: the data folder held, the preference store, the host and the outside services
/// it reports to. Undone in the reverse order, saving on the way out.
struct Game {
    std::unique_ptr<DataFolderLock> FolderLock;
    std::unique_ptr<PreferenceStore> Store;
    std::unique_ptr<GameHost> Host;
    std::unique_ptr<DesktopSdks> Sdks;
    std::unique_ptr<DesktopHaptics> Haptics;
    const app::AutoPlayer* Autoplayer = nullptr;
    bool Started = false;  // the game (or the demo scene) is in the scene

    ~Game() {
        if (Started) {
            TessalySDKSlim::QuitGame();
            Host->GetScene().DestroyAll();
        }
        HapticsLibrary::SetCurrent(nullptr);
        Haptics.reset();
        Sdks.reset();
        Host.reset();
        if (Store) Store->Checkpoint();
    }
};

/// The game started as the options say, or nullptr with the exit code in `code`. Falls back to headless
/// when no window can open.
std::unique_ptr<Game> launch(app::Options& options, int& code) {
    auto game = std::make_unique<Game>();
    std::string error;
    code = 1;
    DataFolder::SetCurrent(DataFolder::Resolve(options.DataDir));
    game->FolderLock = DataFolderLock::Acquire(DataFolder::Current(), &error);
    if (!game->FolderLock) {
        std::fprintf(stderr, "deflect: %s; quit it or pass another --data-dir\n", error.c_str());
        return nullptr;
    }
    game->Store = PreferenceStore::Open(DataFolder::Current() / DataFolder::k_PreferencesFileName);
    PreferenceStore::SetCurrent(game->Store.get());

    game->Host = GameHost::Create(hostOptions(options), &error);
    if (!game->Host && !options.Headless) {
        std::printf("Could not open a window (%s): running headless.\n", error.c_str());
        options.Headless = true;
        game->Host = GameHost::Create(hostOptions(options), &error);
    }
    if (!game->Host) {
        std::fprintf(stderr, "deflect: %s\n", error.c_str());
        return nullptr;
    }
    // The outside services record what the game tells them into the data folder.
    game->Sdks = std::make_unique<DesktopSdks>(game->Host->GetRuntime(), DataFolder::Current());
    game->Haptics = std::make_unique<DesktopHaptics>();
    HapticsLibrary::SetCurrent(game->Haptics.get());
    if (options.Demo) {
        app::BuildDemoScene(game->Host->GetScene());
    } else if (!TessalySDKSlim::StartGame(game->Host->GetScene(), &error)) {
        std::fprintf(stderr, "deflect: the game cannot start:\n%s", error.c_str());
        return nullptr;
    }
    game->Started = true;
    if (options.Autoplay > 0) game->Autoplayer = &addAutoPlayer(*game->Host, options.Autoplay);
    code = 0;
    return game;
}

#ifdef __EMSCRIPTEN__
/// The browser calls for every frame from here on; the game lives as long as the page.
int play(std::unique_ptr<Game> game, const app::Options&) {
    GameHost* host = game.release()->Host.get();
    app::RunOnPage([host] { return host->PumpEvents() && host->Frame(); });
    return 0;
}
#else
constexpr long k_DefaultHeadlessFrames = 600;  // ten seconds of play

void screenshot(GameHost& host, const app::Options& options, long frame) {
    if (!options.ScreenshotDir || options.ScreenshotEvery <= 0 || frame % options.ScreenshotEvery != 0) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05ld.png", frame);
    std::string error;
    if (!host.Screenshot(*options.ScreenshotDir / name, &error)) Log::Error("Screenshot failed: " + error);
}

/// The exit status of a finished run: a stop signal's, else whether the autoplayer won every level.
int finish(const Game& game, const app::Options& options) {
    GameHost& host = *game.Host;
    if (options.Headless)
        std::printf("Ran %lld frames headless: %.2f s of game time, %zu objects, %d draw calls in the last frame\n",
                    static_cast<long long>(Time::FrameCount()), Time::TimeSinceStart(), host.GetScene().ObjectCount(),
                    host.Stats().DrawCalls);
    if (const int signal = StopSignals::Received()) {
        std::printf("Stopped by %s: saving and quitting.\n", signal == SIGTERM ? "SIGTERM" : "SIGINT");
        return 128 + signal;  // the shell's way of saying a signal ended the run
    }
    return game.Autoplayer && !game.Autoplayer->Succeeded() ? 1 : 0;
}

int play(std::unique_ptr<Game> running, const app::Options& options) {
    Game& game = *running;
    GameHost& host = *game.Host;
    const long frames = options.Frames > 0 ? options.Frames
                        : game.Autoplayer  ? 0
                        : options.Headless ? k_DefaultHeadlessFrames
                                           : 0;
    const bool window = !options.Headless;
    for (long frame = 1; (frames == 0 || frame <= frames) && !(game.Autoplayer && game.Autoplayer->Done());) {
        const std::uint32_t begin = SDL_GetTicks();
        if (!host.PumpEvents()) break;
        if (!host.Frame()) continue;  // paused: the pump has waited for events instead
        screenshot(host, options, frame++);
        // Without vsync, hold the window to its target rate instead of spinning.
        const int fps = Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60;
        const std::uint32_t spent = SDL_GetTicks() - begin;
        if (window && spent < 1000u / fps) SDL_Delay(1000u / fps - spent);
    }
    return finish(game, options);
}
#endif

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

    int code = 0;
    auto game = launch(options, code);
    if (!game) return code;
    return play(std::move(game), options);
}
