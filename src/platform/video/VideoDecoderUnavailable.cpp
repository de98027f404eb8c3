// The video decoder of a build without FFmpeg (the browser build): it opens no source, so a video
// player stays empty and says why in one error line.
#include "platform/video/VideoDecoder.h"

namespace engine {

namespace {
std::unique_ptr<VideoDecoder> refused(std::string* error) {
    if (error) *error = std::string(VideoDecoder::k_Unavailable);
    return nullptr;
}
}  // namespace

struct VideoDecoder::Impl {
    VideoInfo Info;
};

bool VideoDecoder::IsAvailable() { return false; }

std::unique_ptr<VideoDecoder> VideoDecoder::OpenFile(const std::filesystem::path&, const VideoLimits&,
                                                     std::string* error) {
    return refused(error);
}

std::unique_ptr<VideoDecoder> VideoDecoder::OpenMemory(std::vector<std::uint8_t>, const VideoLimits&,
                                                       std::string* error) {
    return refused(error);
}

// Nothing opens, so no decoder exists to be asked for frames.
VideoDecoder::~VideoDecoder() = default;
const VideoInfo& VideoDecoder::Info() const { return m_Impl->Info; }
bool VideoDecoder::Next(VideoFrame&, bool, std::string*) { return false; }
bool VideoDecoder::Rewind(std::string*) { return false; }

}  // namespace engine
