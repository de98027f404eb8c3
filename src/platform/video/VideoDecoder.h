#pragma once
// VideoDecoder: reads the frames of an MP4 file with H.264 video, from a file or from memory, with
// FFmpeg (libavformat, libavcodec, libswscale). Synchronous; VideoPlayer runs it on its worker thread.
//
// Only the MP4 container and H.264 video are accepted, and only within VideoLimits: a file that is
// bigger, wider, taller or longer is refused at open with a reason, before any frame is decoded.
// Frames come in presentation order as RGBA (row 0 at the top), or as times only when the caller
// will not show the pixels (then packets are read but nothing is decoded).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct VideoLimits {
    std::uintmax_t MaxBytes = 16u << 20;
    int MaxWidth = 1920;
    int MaxHeight = 1920;
    double MaxSeconds = 120;
};

struct VideoInfo {
    int Width = 0;
    int Height = 0;
    double Duration = 0;  // seconds
    double FrameRate = 0;
};

struct VideoFrame {
    double Time = 0;                   // seconds from the start of the clip
    std::vector<std::uint8_t> Pixels;  // RGBA8, Width x Height; empty when pixels were not asked for
};

class VideoDecoder {
public:
    /// False in a build without FFmpeg (the browser build): every source is then refused with k_Unavailable.
    static bool IsAvailable();
    static constexpr std::string_view k_Unavailable = "video playback is not available in this build";

    /// nullptr with the reason in `error` when the file cannot be played.
    static std::unique_ptr<VideoDecoder> OpenFile(const std::filesystem::path& path, const VideoLimits& limits,
                                                  std::string* error);
    static std::unique_ptr<VideoDecoder> OpenMemory(std::vector<std::uint8_t> bytes, const VideoLimits& limits,
                                                    std::string* error);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    const VideoInfo& Info() const;
    /// The next frame. False at the end of the clip, and on a fault, which `error` then names.
    bool Next(VideoFrame& out, bool pixels, std::string* error);
    /// Back to the first frame.
    bool Rewind(std::string* error);

    struct Impl;

private:
    explicit VideoDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
