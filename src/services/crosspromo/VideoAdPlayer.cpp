/*
 * Fetches a promotion video as text, turns it into a local file and starts it once the player is
 * ready. Start launches the download routine, whose background work passes the response to
 * SaveBase64Video; back in the routine, success hands the file to the player to prepare. Update
 * polls each frame and begins playback, so the two halves meet only in the player's prepared
 * state.
 */
#include "services/crosspromo/VideoAdPlayer.h"

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/log/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/ReplaceFile.h"
#include "platform/runtime/Background.h"
#include "platform/scene/GameObject.h"
#include "platform/sdk/Http.h"
#include "platform/text/Base64.h"
#include "platform/video/VideoDecoder.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(VideoAdPlayer);

bool SaveBase64Video(std::string_view base64, const engine::VideoLimits& limits, const std::filesystem::path& target,
                     std::string* error) {
    std::optional<std::vector<std::uint8_t>> bytes = engine::DecodeBase64(base64, error);
    if (!bytes) return false;
    std::string why;
    if (!engine::VideoDecoder::OpenMemory(*bytes, limits, &why)) {
        if (error) *error = "the video cannot be played: " + why;
        return false;
    }
    return engine::ReplaceFile(target, *bytes, error);
}

void VideoAdPlayer::Start() { c_Download = StartRoutine(download(VideoAdUrlBase64)); }

// The url is taken by value so that the routine's own frame holds it across the suspension.
engine::Routine VideoAdPlayer::download(std::string url) {
    // What the worker needs is gathered here and captured by value, so the background work never
    // reads this component.
    const std::filesystem::path target = engine::DataFolder::Current() / k_AdName;
    const engine::VideoLimits limits = VideoPlayer ? VideoPlayer->Limits : engine::VideoLimits{};
    engine::HttpClient* client = engine::HttpClient::Current();
    // The request, the decoding and the check of the video run in the background, so the game never waits;
    // a routine stopped meanwhile (its object gone, the game quitting) stops the request and waits for it.
    engine::StoppableWork<std::string> work([client, url, limits, target](engine::StopFlag stop) -> std::string {
        if (!client) return "no HTTP client is installed";
        const engine::HttpResponse response = client->Get(url, stop);
        if (!response.Ok) return response.Error;
        std::string error;
        // An empty string stands for success; any other text is the reason, which the routine logs
        // once it resumes.
        return SaveBase64Video(response.Text, limits, target, &error) ? std::string() : error;
    });
    auto ready = [&work] { return work.Ready(); };
    co_await engine::WaitUntil(ready);
    if (const std::string error = work.Get(); !error.empty()) {
        engine::Log::Error("Failed to download base64 string: " + error);
        co_return;
    }
    // Without a player the file has still been saved, but nothing is prepared.
    if (!VideoPlayer) co_return;
    VideoPlayer->SetUrl("file://" + target.string());
    VideoPlayer->Prepare();
}

void VideoAdPlayer::Update() {
    // If playback ends while the player stays prepared, the next frame starts it again as long as
    // PlayWhenReady holds.
    if (!PlayWhenReady || !VideoPlayer || !VideoPlayer->IsPrepared() || VideoPlayer->IsPlaying()) return;
    if (engine::Transform* first = GetTransform().ChildCount() > 0 ? GetTransform().GetChild(0) : nullptr)
        first->GetGameObject().SetActive(true);
    VideoPlayer->Play();
}

void VideoAdPlayer::Describe(engine::Fields& f) {
    f("VideoPlayer", VideoPlayer)("PlayWhenReady", PlayWhenReady)("VideoAdUrlBase64", VideoAdUrlBase64);
    f("VideoAdUrlMP4", VideoAdUrlMP4);
}

}  // namespace TessalySDKSlim
