#pragma once
// VideoAdPlayerChunks: plays a promotion video carried in its own data as base64 text (base64video, an
// authored field). On its first frame the text is decoded and checked like a download, written to
// "videoad.mp4" in the data folder and prepared; playback starts once the player is prepared.
// ConvertToStringChunks, a developer operation, cuts such a text into part files for authoring.
#include <string>
#include <string_view>

#include "platform/video/VideoPlayer.h"

namespace TessalySDKSlim {

class VideoAdPlayerChunks final : public engine::Component {
    DEFLECT_COMPONENT(VideoAdPlayerChunks)

public:
    static constexpr std::string_view k_FileName = "videoad.mp4";

    engine::Ref<engine::VideoPlayer> VideoPlayer;
    std::string base64video;

    void Start() override;
    void Update() override;
    void Describe(engine::Fields& f) override;

    /// Writes `i_Base64Video` in pieces of at most `i_ChunkSize` characters to "part_<n>.txt" in the data
    /// folder, logging each.
    void ConvertToStringChunks(const std::string& i_Base64Video, int i_ChunkSize = 600000);
};

}  // namespace TessalySDKSlim
