// deflect-promo-clips: films the game playing itself and writes short MP4 clips of it, the promotion
// videos of the cross-promotion panel.
//
//   deflect-promo-clips OUT_DIR [CLIPS [SECONDS]]
//
// One autoplayed run on a fresh data folder, drawn offscreen at 270 x 480 on the virtual clock at 60
// frames a second; every second frame goes to the clip being filmed (30 frames a second), the clips one
// after another: promo_1.mp4, promo_2.mp4, ... Defaults: 3 clips of 4 seconds.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "AutoPlayer.h"
#include "core/GameStartup.h"
#include "platform/host/GameHost.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/sdk/DesktopSdks.h"
#include "platform/video/VideoEncoder.h"

using namespace engine;

namespace {

constexpr PixelSize k_Size{270, 480};
constexpr int k_ClipFps = 30;
constexpr int k_GameFramesPerClipFrame = 2;  // the game runs at 60
constexpr double k_LeadInSeconds = 1;        // the scene settles and the first level is started

bool film(GameHost& host, const std::filesystem::path& out, int clips, int seconds) {
    auto& player = host.GetScene().CreateGameObject("AutoPlayer").AddComponent<app::AutoPlayer>();
    player.Touches = host.Scripted();
    player.Levels = 1000;  // plays on for as long as the filming lasts
    for (int i = 0; i < k_LeadInSeconds * 60; ++i) host.Frame();
    std::string error;
    for (int clip = 1; clip <= clips; ++clip) {
        const std::filesystem::path file = out / ("promo_" + std::to_string(clip) + ".mp4");
        auto encoder = VideoEncoder::Create(file, {k_Size.Width, k_Size.Height, k_ClipFps, 24}, &error);
        if (!encoder) return std::fprintf(stderr, "deflect-promo-clips: %s\n", error.c_str()), false;
        for (int frame = 0; frame < seconds * k_ClipFps; ++frame) {
            for (int i = 0; i < k_GameFramesPerClipFrame; ++i) host.Frame();
            Image image;
            if (!host.CaptureFrame(image, &error) || !encoder->AddFrame(image.Pixels.data(), &error))
                return std::fprintf(stderr, "deflect-promo-clips: %s\n", error.c_str()), false;
        }
        if (!encoder->Finish(&error)) return std::fprintf(stderr, "deflect-promo-clips: %s\n", error.c_str()), false;
        std::printf("%s: %d s, %ju bytes\n", file.c_str(), seconds, std::filesystem::file_size(file));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fputs("usage: deflect-promo-clips OUT_DIR [CLIPS [SECONDS]]\n", stderr);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const int clips = argc > 2 ? std::atoi(argv[2]) : 3;
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 4;
    if (clips < 1 || clips > 9 || seconds < 1 || seconds > 30) {
        std::fputs("deflect-promo-clips: 1 to 9 clips of 1 to 30 seconds\n", stderr);
        return 2;
    }
    std::filesystem::create_directories(out);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("deflect-clips-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto store = PreferenceStore::Open(folder / "prefs.sqlite");
    PreferenceStore::SetCurrent(store.get());
    std::string error;
    auto host = GameHost::Create({.Mode = Display::Offscreen, .Size = k_Size}, &error);
    bool ok = false;
    if (!host) {
        std::fprintf(stderr, "deflect-promo-clips: %s\n", error.c_str());
    } else {
        DesktopSdks sdks(host->GetRuntime(), folder);
        if (!TessalySDKSlim::StartGame(host->GetScene(), &error))
            std::fprintf(stderr, "deflect-promo-clips: the game cannot start:\n%s", error.c_str());
        else
            ok = film(*host, out, clips, seconds);
        TessalySDKSlim::QuitGame();
        host->GetScene().DestroyAll();
    }
    host.reset();
    PreferenceStore::SetCurrent(nullptr);
    store.reset();
    std::filesystem::remove_all(folder);
    return ok ? 0 : 1;
}
