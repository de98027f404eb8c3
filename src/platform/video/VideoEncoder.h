#pragma once
// VideoEncoder: writes RGBA frames to an MP4 file as H.264 (FFmpeg's libx264 encoder), for the clip
// tool and for tests that need a clip of known content.
//
//     auto encoder = engine::VideoEncoder::Create("clip.mp4", {320, 568, 30}, &error);
//     for (...) encoder->AddFrame(rgba);   // Width x Height x 4 bytes, row 0 at the top
//     encoder->Finish(&error);
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

struct VideoEncoding {
    int Width = 0;   // even
    int Height = 0;  // even
    int FrameRate = 30;
    int Quality = 28;  // x264's constant rate factor: 0 lossless .. 51 worst
};

class VideoEncoder {
public:
    /// nullptr with the reason when the file or the encoder cannot be opened.
    static std::unique_ptr<VideoEncoder> Create(const std::filesystem::path& path, const VideoEncoding& encoding,
                                                std::string* error);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    bool AddFrame(const std::uint8_t* rgba, std::string* error);
    /// Flushes the encoder and writes the file's index; the file is complete only after this.
    bool Finish(std::string* error);

    struct Impl;

private:
    explicit VideoEncoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
