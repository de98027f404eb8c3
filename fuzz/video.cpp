// MP4 files as a download or the content folder brings them: opened within small limits and read to
// the end, every frame decoded to RGBA of the size the file stated.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/video/VideoDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::VideoLimits limits{.MaxBytes = 1 << 20, .MaxWidth = 320, .MaxHeight = 320, .MaxSeconds = 10};
    auto decoder = engine::VideoDecoder::OpenMemory(std::vector<std::uint8_t>(data, data + size), limits, nullptr);
    if (!decoder) return 0;
    const std::size_t frameBytes = static_cast<std::size_t>(decoder->Info().Width) * decoder->Info().Height * 4;
    engine::VideoFrame frame;
    for (int i = 0; i < 600 && decoder->Next(frame, true, nullptr); ++i)
        if (frame.Pixels.size() != frameBytes) std::abort();
    return 0;
}
