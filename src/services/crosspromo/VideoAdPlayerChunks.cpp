/*
 * Turns base64 text into a playing video in two stages: Start has the text saved as a file and
 * hands that file to the player, then Update polls until playback can begin. ConvertToStringChunks
 * is separate from that path; it uses neither field and only writes its argument out as text
 * files.
 */
#include "services/crosspromo/VideoAdPlayerChunks.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/log/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/ReplaceFile.h"
#include "platform/text/Base64.h"
#include "services/crosspromo/VideoAdPlayer.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(VideoAdPlayerChunks);

void VideoAdPlayerChunks::Start() {
    if (!VideoPlayer) return;
    const std::filesystem::path target = engine::DataFolder::Current() / k_FileName;
    std::string error;
    if (!SaveBase64Video(base64video, VideoPlayer->Limits, target, &error)) {
        engine::Log::Error("VideoAdPlayerChunks: the embedded video cannot be used: " + error);
        return;
    }
    VideoPlayer->SetUrl("file://" + target.string());
    VideoPlayer->Prepare();
}

void VideoAdPlayerChunks::Update() {
    // Tested on every frame, so a player that stops while still prepared is started again on the
    // next one.
    if (VideoPlayer && VideoPlayer->IsPrepared() && !VideoPlayer->IsPlaying()) VideoPlayer->Play();
}

void VideoAdPlayerChunks::ConvertToStringChunks(const std::string& i_Base64Video, int i_ChunkSize) {
    engine::Log::Info(fmt::format("String Length: {0}", i_Base64Video.size()));
    std::string error;
    // Decoding serves only as a check and for the logged byte count; the pieces below are cut from
    // the text itself.
    const auto bytes = engine::DecodeBase64(i_Base64Video, &error);
    if (!bytes) {
        engine::Log::Error("ConvertToStringChunks: " + error);
        return;
    }
    engine::Log::Info(fmt::format("Bytes Length: {0}", bytes->size()));
    // Zero would leave `start` where it is and loop forever; a negative size would become a huge
    // unsigned one.
    if (i_ChunkSize <= 0) {
        engine::Log::Error("ConvertToStringChunks: the chunk size must be positive");
        return;
    }
    const std::string folder = engine::DataFolder::Current().string();
    const auto chunk = static_cast<std::size_t>(i_ChunkSize);
    // With 1500000 characters and the default size, parts 0, 1 and 2 hold 600000, 600000 and
    // 300000 characters, and Left goes 900000, 300000, 0.
    for (std::size_t start = 0, part = 0; start < i_Base64Video.size(); start += chunk, ++part) {
        const std::string_view piece = std::string_view(i_Base64Video).substr(start, chunk);
        const std::string path = fmt::format("{0}/part_{1}.txt", folder, part);
        // A failed write ends the run; parts already written stay in the folder.
        if (!engine::ReplaceFile(path, {reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()}, &error)) {
            engine::Log::Error("ConvertToStringChunks: " + error);
            return;
        }
        const std::size_t left = i_Base64Video.size() - start - piece.size();
        engine::Log::Info(fmt::format("{0} Length={1} ChunkSize={2} Left={3}", path, piece.size(), i_ChunkSize, left));
    }
}

void VideoAdPlayerChunks::Describe(engine::Fields& f) { f("VideoPlayer", VideoPlayer)("base64video", base64video); }

}  // namespace TessalySDKSlim
