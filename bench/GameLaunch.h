#pragma once
// What the benchmarks of the whole game share: one launch of the game on a fresh data folder, the
// autoplayer, and the process's resident memory.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "AutoPlayer.h"
#include "core/GameStartup.h"
#include "platform/host/GameHost.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/sdk/DesktopSdks.h"

namespace bench {

/// The process's resident memory, in MB (0 where /proc cannot tell).
inline double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// One launch of the game on a fresh data folder (preference store, host, outside services, the main
/// scene and its first level, one frame). `firstFrame` gets the seconds from the launch to the end of
/// that frame; then `play` runs and its result is returned. 1 when the game cannot start.
inline int LaunchGame(const engine::HostOptions& options, const char* what,
                      const std::function<void(double)>& firstFrame, const std::function<int(engine::GameHost&)>& play) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("deflect-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const auto start = std::chrono::steady_clock::now();
    auto store = engine::PreferenceStore::Open(folder / "prefs.sqlite");
    engine::PreferenceStore::SetCurrent(store.get());
    std::string error;
    auto host = engine::GameHost::Create(options, &error);
    int code = 1;
    if (!host) {
        std::printf("%s: no host (%s)\n", what, error.c_str());
    } else {
        engine::DesktopSdks sdks(host->GetRuntime(), folder);
        if (!TessalySDKSlim::StartGame(host->GetScene(), &error)) {
            std::printf("%s: the game cannot start: %s\n", what, error.c_str());
        } else {
            host->Frame();
            firstFrame(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            code = play(*host);
            TessalySDKSlim::QuitGame();
        }
        host->GetScene().DestroyAll();
    }
    host.reset();
    engine::PreferenceStore::SetCurrent(nullptr);
    store.reset();
    fs::remove_all(folder);
    return code;
}

/// Headless or drawn offscreen, with sound mixed silently, as the benchmarks of start-up and play run.
inline engine::HostOptions WithSound(engine::Display display) { return {.Mode = display, .Sound = true}; }

/// An autoplayer on the host that plays `levels` levels, a line each on standard output; run frames
/// until it is Done().
inline app::AutoPlayer& AddAutoPlayer(engine::GameHost& host, int levels) {
    auto& player = host.GetScene().CreateGameObject("AutoPlayer").AddComponent<app::AutoPlayer>();
    player.Touches = host.Scripted();
    player.Levels = levels;
    return player;
}

}  // namespace bench
