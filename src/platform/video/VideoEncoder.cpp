/*
 * Turns RGBA pictures into H.264 packets and writes them to an MP4 file. Create opens the muxer,
 * the codec and the colour converter in one go, or hands back nothing. AddFrame converts each
 * picture into a single reused YUV frame, numbers it and passes it to Send, which writes whatever
 * packets the codec has ready. Finish sends the end signal through the same Send and then closes
 * the file's structure, so it has to come last, and no frame is taken after it.
 */
#include "platform/video/VideoEncoder.h"

#include "platform/video/FFmpeg.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace engine {

using ffmpeg::Fail;

struct VideoEncoder::Impl {
    VideoEncoding Encoding;
    AVFormatContext* Format = nullptr;
    AVCodecContext* Codec = nullptr;
    // Belongs to Format and is freed with it, so the destructor does not free it separately.
    AVStream* Stream = nullptr;
    SwsContext* Scaler = nullptr;
    AVFrame* Frame = av_frame_alloc();
    AVPacket* Packet = av_packet_alloc();
    // Counts frames in ticks of 1/FrameRate second: at 30 frames per second, frame 45 shows at 1.5
    // s.
    std::int64_t NextPts = 0;
    bool Finished = false;

    // Also runs after an Open that failed halfway, so members may still be null here. The output
    // is closed while Format still exists, because Format holds its handle.
    ~Impl() {
        if (Format && !(Format->oformat->flags & AVFMT_NOFILE)) avio_closep(&Format->pb);
        sws_freeContext(Scaler);
        av_packet_free(&Packet);
        av_frame_free(&Frame);
        avcodec_free_context(&Codec);
        avformat_free_context(Format);
    }

    bool Open(const std::filesystem::path& path, std::string* error);
    /// Sends a frame (nullptr flushes) and writes every packet the encoder has ready.
    bool Send(const AVFrame* frame, std::string* error);
};

bool VideoEncoder::Impl::Open(const std::filesystem::path& path, std::string* error) {
    ffmpeg::QuietLog();
    // YUV420P stores one colour sample for each 2x2 block of pixels, so an odd side would leave
    // half a block.
    if (Encoding.Width <= 0 || Encoding.Height <= 0 || Encoding.Width % 2 || Encoding.Height % 2)
        return Fail(error, "the picture size must be even and positive");
    if (!Frame || !Packet) return Fail(error, "out of memory");
    if (int rc = avformat_alloc_output_context2(&Format, nullptr, "mp4", path.c_str()); rc < 0)
        return Fail(error, "cannot make an MP4 file (" + ffmpeg::ErrorText(rc) + ")");
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) return Fail(error, "this FFmpeg has no libx264 encoder");
    Stream = avformat_new_stream(Format, nullptr);
    Codec = avcodec_alloc_context3(codec);
    if (!Stream || !Codec) return Fail(error, "out of memory");
    Codec->width = Encoding.Width;
    Codec->height = Encoding.Height;
    Codec->pix_fmt = AV_PIX_FMT_YUV420P;
    Codec->time_base = {1, Encoding.FrameRate};
    Codec->framerate = {Encoding.FrameRate, 1};
    // Key frames are at most two seconds apart, 60 frames at a rate of 30, which bounds how far a
    // seek has to decode.
    Codec->gop_size = Encoding.FrameRate * 2;
    Codec->max_b_frames = 0;  // frames leave in the order they show, which keeps small clips simple to step through
    // MP4 keeps the stream parameters in its header and not in the packets. The codec has to know
    // this before it is opened.
    if (Format->oformat->flags & AVFMT_GLOBALHEADER) Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(Codec->priv_data, "preset", "medium", 0);
    av_opt_set_int(Codec->priv_data, "crf", Encoding.Quality, 0);
    if (int rc = avcodec_open2(Codec, codec, nullptr); rc < 0)
        return Fail(error, "the H.264 encoder refused the settings (" + ffmpeg::ErrorText(rc) + ")");
    // Copied only after the codec is open, since opening it produces the parameters that the
    // header needs.
    avcodec_parameters_from_context(Stream->codecpar, Codec);
    // Only a request: writing the header may replace it with a finer time base, which is why Send
    // converts every packet.
    Stream->time_base = Codec->time_base;
    if (int rc = avio_open(&Format->pb, path.c_str(), AVIO_FLAG_WRITE); rc < 0)
        return Fail(error, "cannot write " + path.string() + " (" + ffmpeg::ErrorText(rc) + ")");
    if (int rc = avformat_write_header(Format, nullptr); rc < 0)
        return Fail(error, "cannot write the MP4 header (" + ffmpeg::ErrorText(rc) + ")");
    // av_frame_get_buffer works out the plane sizes from these three fields, so they come first.
    Frame->format = Codec->pix_fmt;
    Frame->width = Codec->width;
    Frame->height = Codec->height;
    if (int rc = av_frame_get_buffer(Frame, 0); rc < 0)
        return Fail(error, "out of memory (" + ffmpeg::ErrorText(rc) + ")");
    Scaler = sws_getContext(Encoding.Width, Encoding.Height, AV_PIX_FMT_RGBA, Encoding.Width, Encoding.Height,
                            AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    return Scaler ? true : Fail(error, "cannot convert RGBA to YUV");
}

bool VideoEncoder::Impl::Send(const AVFrame* frame, std::string* error) {
    if (int rc = avcodec_send_frame(Codec, frame); rc < 0)
        return Fail(error, "cannot encode (" + ffmpeg::ErrorText(rc) + ")");
    // Draining everything after each send leaves the codec ready for the next one. EAGAIN means it
    // wants more input and EOF that the flush is complete, so both count as success.
    for (;;) {
        const int rc = avcodec_receive_packet(Codec, Packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) return Fail(error, "cannot encode (" + ffmpeg::ErrorText(rc) + ")");
        Packet->duration = 1;  // one frame: without it the file's length misses the last frame
        // Converts the duration along with the timestamps, so it has to follow the line that sets
        // it. With a stream time base of 1/15360, tick 45 of 1/30 becomes 23040.
        av_packet_rescale_ts(Packet, Codec->time_base, Stream->time_base);
        Packet->stream_index = Stream->index;
        // Takes over the packet's data and leaves Packet blank for the next round.
        const int written = av_interleaved_write_frame(Format, Packet);
        if (written < 0) return Fail(error, "cannot write a frame (" + ffmpeg::ErrorText(written) + ")");
    }
}

VideoEncoder::VideoEncoder(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}
VideoEncoder::~VideoEncoder() = default;

std::unique_ptr<VideoEncoder> VideoEncoder::Create(const std::filesystem::path& path, const VideoEncoding& encoding,
                                                   std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->Encoding = encoding;
    if (!impl->Open(path, error)) return nullptr;
    return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(impl)));
}

bool VideoEncoder::AddFrame(const std::uint8_t* rgba, std::string* error) {
    Impl& e = *m_Impl;
    if (e.Finished) return Fail(error, "the file is already finished");
    // The codec may still hold a reference to the previous picture's buffer. In that case the
    // frame gets a new one, so the old picture is not overwritten.
    if (int rc = av_frame_make_writable(e.Frame); rc < 0)
        return Fail(error, "out of memory (" + ffmpeg::ErrorText(rc) + ")");
    const std::uint8_t* planes[4] = {rgba, nullptr, nullptr, nullptr};
    // Rows are packed without padding: a width of 320 gives 1280 bytes a row.
    const int strides[4] = {e.Encoding.Width * 4, 0, 0, 0};
    sws_scale(e.Scaler, planes, strides, 0, e.Encoding.Height, e.Frame->data, e.Frame->linesize);
    e.Frame->pts = e.NextPts++;
    return e.Send(e.Frame, error);
}

bool VideoEncoder::Finish(std::string* error) {
    Impl& e = *m_Impl;
    if (e.Finished) return true;
    // Set before the flush, so AddFrame is refused from here on even when the flush fails.
    e.Finished = true;
    // Packets the codec held back have to be in the file before the trailer indexes them.
    if (!e.Send(nullptr, error)) return false;
    if (int rc = av_write_trailer(e.Format); rc < 0)
        return Fail(error, "cannot finish the file (" + ffmpeg::ErrorText(rc) + ")");
    return true;
}

}  // namespace engine
