/*
 * Decodes the H.264 video of an MP4 held wholly in memory into RGBA frames of one fixed size.
 * OpenFile reads the file and hands it to OpenMemory, which moves the bytes into an Impl.
 * Impl::Open then connects the demuxer to them through MemorySource, checks the limits and starts
 * the decoder. Next either decodes a picture or, without pixels, only takes the time of the next
 * packet; both advance the same read position. Rewind resets that position together with the
 * decoder's state.
 */
#include "platform/video/VideoDecoder.h"

#include "platform/video/FFmpeg.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace engine {

namespace {

constexpr int k_IoBufferBytes = 64 * 1024;

using ffmpeg::Fail;

std::string tooBig(std::uintmax_t bytes, std::uintmax_t most) {
    return "the file has " + std::to_string(bytes) + " bytes, more than the " + std::to_string(most) + " allowed";
}

/// The bytes the demuxer reads, with the read position.
struct MemorySource {
    std::vector<std::uint8_t> Bytes;
    // Stays between 0 and Bytes.size(), which keeps the subtraction in Read from wrapping.
    std::size_t Position = 0;

    // Hands out at most what is left. With 100,000 bytes and requests of 65,536, the calls return
    // 65,536, then 34,464, then the end code, since FFmpeg expects AVERROR_EOF rather than 0.
    static int Read(void* opaque, std::uint8_t* buffer, int size) {
        auto& self = *static_cast<MemorySource*>(opaque);
        const std::size_t left = self.Bytes.size() - self.Position;
        if (left == 0) return AVERROR_EOF;
        const std::size_t n = std::min(left, static_cast<std::size_t>(size));
        std::memcpy(buffer, self.Bytes.data() + self.Position, n);
        self.Position += n;
        return static_cast<int>(n);
    }
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
        auto& self = *static_cast<MemorySource*>(opaque);
        const auto size = static_cast<std::int64_t>(self.Bytes.size());
        // FFmpeg asks for the total size through the same callback; the position must not move
        // then.
        if (whence & AVSEEK_SIZE) return size;
        std::int64_t base = 0;
        // AVSEEK_FORCE is a flag added to the origin, so it is masked off before the comparison.
        switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET:
                base = 0;
                break;
            case SEEK_CUR:
                base = static_cast<std::int64_t>(self.Position);
                break;
            case SEEK_END:
                base = size;
                break;
            default:
                return AVERROR(EINVAL);
        }
        const std::int64_t target = base + offset;
        // A target equal to the size is allowed, and the next Read reports the end. In 100 bytes,
        // SEEK_END with -8 gives 92, while +1 is refused and leaves the position alone.
        if (target < 0 || target > size) return AVERROR(EINVAL);
        self.Position = static_cast<std::size_t>(target);
        return target;
    }
};

}  // namespace

// Owns the FFmpeg objects of one open clip. Io keeps the address of Source, so an Impl must stay
// where it is once Open has run.
struct VideoDecoder::Impl {
    MemorySource Source;
    VideoLimits Limits;
    VideoInfo Info;
    AVIOContext* Io = nullptr;
    AVFormatContext* Format = nullptr;
    AVCodecContext* Codec = nullptr;
    SwsContext* Scaler = nullptr;
    // Allocated with the Impl; Open checks both for null before using them.
    AVPacket* Packet = av_packet_alloc();
    AVFrame* Frame = av_frame_alloc();
    int Stream = -1;
    AVRational TimeBase{1, 1};
    std::int64_t StartPts = 0;
    bool Drained = false;  // the decoder was told the packets have ended

    // Also cleans up after an Open that failed halfway, as the free functions accept null
    // pointers. Format goes before Io because it reads through it, and closing it leaves a custom
    // Io alone. The buffer is freed through Io->buffer because FFmpeg may have replaced the one
    // first given.
    ~Impl() {
        sws_freeContext(Scaler);
        av_frame_free(&Frame);
        av_packet_free(&Packet);
        avcodec_free_context(&Codec);
        avformat_close_input(&Format);
        if (Io) av_freep(&Io->buffer);
        avio_context_free(&Io);
    }

    bool Open(std::string* error);
    bool CheckLimits(const AVStream& stream, std::string* error);
    // Time counts from the stream's start: with a time base of 1/90000 and StartPts 3000, a pts of
    // 93000 is 1 second. A missing timestamp gives 0.
    double SecondsOf(std::int64_t pts) const {
        return pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(pts - StartPts) * av_q2d(TimeBase);
    }
    /// The next packet of the video stream; false at the end of the file.
    bool ReadPacket();
    // Returns false with an empty error text at the end of the clip, and with a message on a
    // fault.
    bool Decode(VideoFrame& out, std::string* error);
    bool Convert(VideoFrame& out, std::string* error);
};

bool VideoDecoder::Impl::Open(std::string* error) {
    ffmpeg::QuietLog();
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(k_IoBufferBytes));
    Io = avio_alloc_context(buffer, k_IoBufferBytes, 0, &Source, &MemorySource::Read, nullptr, &MemorySource::Seek);
    Format = avformat_alloc_context();
    if (!Io || !Format || !Packet || !Frame) return Fail(error, "out of memory");
    // Must be set before the open call, so that FFmpeg reads from Source instead of opening a
    // path.
    Format->pb = Io;
    Format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Naming the demuxer spares avformat_open_input from guessing the format from the content.
    const AVInputFormat* mp4 = av_find_input_format("mp4");
    if (int rc = avformat_open_input(&Format, nullptr, mp4, nullptr); rc < 0) {
        Format = nullptr;  // freed by the failed open
        return Fail(error, "not an MP4 file (" + ffmpeg::ErrorText(rc) + ")");
    }
    if (int rc = avformat_find_stream_info(Format, nullptr); rc < 0)
        return Fail(error, "unreadable MP4 file (" + ffmpeg::ErrorText(rc) + ")");
    Stream = av_find_best_stream(Format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (Stream < 0) return Fail(error, "the file holds no video");
    const AVStream& stream = *Format->streams[Stream];
    if (stream.codecpar->codec_id != AV_CODEC_ID_H264) return Fail(error, "the video is not H.264");
    // Checked before the decoder is created, so a clip over the limits costs no decoder.
    if (!CheckLimits(stream, error)) return false;

    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    Codec = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!Codec) return Fail(error, "no H.264 decoder");
    // MP4 usually stores the H.264 parameter sets in the stream's header, not in its packets, so
    // the decoder needs this copy before it is opened.
    avcodec_parameters_to_context(Codec, stream.codecpar);
    Codec->thread_count = 1;  // already on its own worker thread; a second one would only compete with the game
    if (int rc = avcodec_open2(Codec, codec, nullptr); rc < 0)
        return Fail(error, "the H.264 decoder refused the stream (" + ffmpeg::ErrorText(rc) + ")");
    // Lets the demuxer skip audio and other streams; ReadPacket still filters by index.
    for (unsigned i = 0; i < Format->nb_streams; ++i)
        if (static_cast<int>(i) != Stream) Format->streams[i]->discard = AVDISCARD_ALL;
    return true;
}

// Also fills Info, TimeBase and StartPts, which SecondsOf and Convert rely on later.
bool VideoDecoder::Impl::CheckLimits(const AVStream& stream, std::string* error) {
    TimeBase = stream.time_base;
    StartPts = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    Info.Width = stream.codecpar->width;
    Info.Height = stream.codecpar->height;
    Info.FrameRate = av_q2d(stream.avg_frame_rate);
    // The stream's length is in its own ticks, the container's in AV_TIME_BASE units: 450,000
    // ticks of 1/90000 and 5,000,000 units both mean 5 seconds. The container's serves only when
    // the stream states none.
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
        Info.Duration = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    else if (Format->duration != AV_NOPTS_VALUE && Format->duration > 0)
        Info.Duration = static_cast<double>(Format->duration) / AV_TIME_BASE;
    const std::string size = std::to_string(Info.Width) + " x " + std::to_string(Info.Height);
    if (Info.Width <= 0 || Info.Height <= 0) return Fail(error, "the video has no picture size");
    if (Info.Width > Limits.MaxWidth || Info.Height > Limits.MaxHeight)
        return Fail(error, "the video is " + size + " pixels, more than the " + std::to_string(Limits.MaxWidth) +
                               " x " + std::to_string(Limits.MaxHeight) + " allowed");
    if (Info.Duration <= 0) return Fail(error, "the video has no length");
    if (Info.Duration > Limits.MaxSeconds)
        return Fail(error, fmt::format("the video lasts {:.1f} s, more than the {:.1f} s allowed", Info.Duration,
                                       Limits.MaxSeconds));
    return true;
}

// On true, Packet holds a reference that the caller must release. Any negative read result counts
// as the end.
bool VideoDecoder::Impl::ReadPacket() {
    while (av_read_frame(Format, Packet) >= 0) {
        if (Packet->stream_index == Stream) return true;
        av_packet_unref(Packet);
    }
    return false;
}

bool VideoDecoder::Impl::Decode(VideoFrame& out, std::string* error) {
    // Asks for a frame first and feeds a packet only when the decoder wants more. Reordered frames
    // can take several packets before the first picture comes out, and once the packets end the
    // loop collects those still held back.
    for (;;) {
        const int rc = avcodec_receive_frame(Codec, Frame);
        if (rc == 0) {
            // FFmpeg's estimate also covers frames that carry no pts of their own.
            out.Time = SecondsOf(Frame->best_effort_timestamp);
            const bool converted = Convert(out, error);
            av_frame_unref(Frame);
            return converted;
        }
        if (rc == AVERROR_EOF) return Fail(error, "");
        if (rc != AVERROR(EAGAIN)) return Fail(error, "a frame cannot be decoded (" + ffmpeg::ErrorText(rc) + ")");
        // Keeps the loop from reading and draining again when the decoder has nothing more to
        // give.
        if (Drained) return Fail(error, "");
        if (ReadPacket()) {
            const int sent = avcodec_send_packet(Codec, Packet);
            av_packet_unref(Packet);
            // A damaged packet loses its frame, not the clip.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
                return Fail(error, "a frame cannot be decoded (" + ffmpeg::ErrorText(sent) + ")");
        } else {
            // A null packet tells the decoder to release the frames it still holds.
            avcodec_send_packet(Codec, nullptr);
            Drained = true;
        }
    }
}

bool VideoDecoder::Impl::Convert(VideoFrame& out, std::string* error) {
    // The size can change within an H.264 stream, so each frame is checked as well as the header.
    if (Frame->width > Limits.MaxWidth || Frame->height > Limits.MaxHeight || Frame->width <= 0 || Frame->height <= 0)
        return Fail(error, "a frame is larger than the video allows");
    // Reuses the scaler while size and format stay the same and replaces it otherwise. Scaling to
    // Info's size gives every picture the same dimensions.
    Scaler = sws_getCachedContext(Scaler, Frame->width, Frame->height, static_cast<AVPixelFormat>(Frame->format),
                                  Info.Width, Info.Height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!Scaler) return Fail(error, "the frame's pixel format cannot be converted");
    // The cast comes first so the product is computed in size_t; 1920 x 1080 needs 8,294,400
    // bytes.
    out.Pixels.resize(static_cast<std::size_t>(Info.Width) * Info.Height * 4);
    std::uint8_t* planes[4] = {out.Pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {Info.Width * 4, 0, 0, 0};
    sws_scale(Scaler, Frame->data, Frame->linesize, 0, Frame->height, planes, strides);
    return true;
}

bool VideoDecoder::IsAvailable() { return true; }

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::OpenFile(const std::filesystem::path& path, const VideoLimits& limits,
                                                     std::string* error) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        Fail(error, "cannot read the file (" + ec.message() + ")");
        return nullptr;
    }
    // Compared before the buffer is allocated, so an oversized file is never loaded.
    if (size > limits.MaxBytes) {
        Fail(error, tooBig(size, limits.MaxBytes));
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    // A short read fails. An empty file passes, as zero bytes are asked for, and OpenMemory
    // reports it.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        Fail(error, "cannot read the file");
        return nullptr;
    }
    return OpenMemory(std::move(bytes), limits, error);
}

std::unique_ptr<VideoDecoder> VideoDecoder::OpenMemory(std::vector<std::uint8_t> bytes, const VideoLimits& limits,
                                                       std::string* error) {
    // Repeated here for callers that bring their own bytes.
    if (bytes.size() > limits.MaxBytes) {
        Fail(error, tooBig(bytes.size(), limits.MaxBytes));
        return nullptr;
    }
    if (bytes.empty()) {
        Fail(error, "the file is empty");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->Source.Bytes = std::move(bytes);
    impl->Limits = limits;
    if (!impl->Open(error)) return nullptr;
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(impl)));
}

const VideoInfo& VideoDecoder::Info() const { return m_Impl->Info; }

// False with an empty error means the clip ended or the time passed Limits.MaxSeconds. Packets
// taken without pixels never reach the decoder, and they come in decoding order, so their times
// can step back where frames are reordered.
bool VideoDecoder::Next(VideoFrame& out, bool pixels, std::string* error) {
    if (error) error->clear();
    Impl& d = *m_Impl;
    bool got = false;
    if (pixels) {
        got = d.Decode(out, error);
    } else if (d.ReadPacket()) {
        out.Time = d.SecondsOf(d.Packet->pts);
        out.Pixels.clear();
        av_packet_unref(d.Packet);
        got = true;
    }
    // A clip whose frames run past its stated length is cut there.
    return got && out.Time <= d.Limits.MaxSeconds;
}

bool VideoDecoder::Rewind(std::string* error) {
    Impl& d = *m_Impl;
    // StartPts is in the stream's ticks, as the seek expects for a given stream; the backward flag
    // picks a key frame at or before it.
    if (int rc = av_seek_frame(d.Format, d.Stream, d.StartPts, AVSEEK_FLAG_BACKWARD); rc < 0)
        return Fail(error, "cannot go back to the start (" + ffmpeg::ErrorText(rc) + ")");
    // Drops frames buffered from the old position and ends draining; without it a finished decoder
    // would go on reporting the end.
    avcodec_flush_buffers(d.Codec);
    d.Drained = false;
    return true;
}

}  // namespace engine
