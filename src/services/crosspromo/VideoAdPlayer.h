#pragma once
// VideoAdPlayer: downloads a promotion video as base64 text (VideoAdUrlBase64) on its first frame and
// plays it. The request runs off the main thread; the text must be strict base64 of a playable MP4
// within the player's limits, and only then replaces "VideoAd.mp4" in the data folder (whole, through a
// temporary file), so a failed download leaves the earlier file as it was. A failure is one error line
// "Failed to download base64 string: <why>"; nothing is retried.
//
// Once the player is prepared and not playing (with PlayWhenReady), the first child of this object is
// activated and playback starts.
#include <string>
#include <string_view>

#include "platform/routines/Routine.h"
#include "platform/video/VideoPlayer.h"

namespace TessalySDKSlim {

class VideoAdPlayer final : public engine::Component {
    DEFLECT_COMPONENT(VideoAdPlayer)

public:
    static constexpr std::string_view k_AdName = "VideoAd.mp4";

    engine::Ref<engine::VideoPlayer> VideoPlayer;
    bool PlayWhenReady = true;
    std::string VideoAdUrlBase64;
    std::string VideoAdUrlMP4;  // read by nothing

    void Start() override;
    void Update() override;
    void Describe(engine::Fields& f) override;

private:
    engine::Routine download(std::string url);

    engine::RoutineHandle c_Download;
};

/// Decodes `base64` strictly, checks that it is a video the player would take, and writes it over
/// `target` whole; false with the reason.
bool SaveBase64Video(std::string_view base64, const engine::VideoLimits& limits, const std::filesystem::path& target,
                     std::string* error);

}  // namespace TessalySDKSlim
