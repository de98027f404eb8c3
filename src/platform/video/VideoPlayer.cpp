/*
 * Plays a clip by letting a worker thread decode ahead while the main thread keeps the clock.
 * Prepare picks the source and starts the worker, which opens it, publishes its size and length,
 * and fills a short queue with frames timed over all loops. Update advances the clock, takes the
 * frames that are due, shows the newest and wakes the worker to refill. Errors travel back the
 * same way, under the worker's mutex, and are reported by Update. Stop destroys the worker and
 * clears the playback state but keeps the source, so Play can open it again.
 */
#include "platform/video/VideoPlayer.h"

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/assets/AssetStore.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/log/Log.h"
#include "platform/render/GraphicsContext.h"
#include "platform/time/Time.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(VideoPlayer);

namespace {

/// Frames decoded ahead of the clock: enough to ride out a slow frame, little memory at phone sizes.
constexpr std::size_t k_QueuedFrames = 3;
constexpr std::string_view k_FileScheme = "file://";

}  // namespace

/// The decoding thread and what it shares with the main thread, all under Mutex.
struct VideoPlayer::Worker {
    std::mutex Mutex;
    std::condition_variable Wake;
    std::deque<VideoFrame> Queue;  // times over every loop, in order
    std::optional<VideoInfo> Info;
    // Empty when the clip simply ran out; Update treats other text as a fault.
    std::string Error;
    bool Ended = false;  // no more frames will come
    bool Stopping = false;
    // Atomic because Run reads it without holding Mutex while Update writes it.
    std::atomic<bool> Looping{true};
    std::thread Thread;

    // The flag changes under Mutex so the worker cannot miss it between testing its condition and
    // going to sleep. Joining waits for an opening or decoding step in progress, and keeps the
    // thread from outliving the members it uses.
    ~Worker() {
        {
            std::lock_guard lock(Mutex);
            Stopping = true;
        }
        Wake.notify_all();
        if (Thread.joinable()) Thread.join();
    }

    void Run(std::function<std::unique_ptr<VideoDecoder>(std::string*)> open, bool pixels);
    /// Waits for room in the queue; false when the player goes away meanwhile.
    bool WaitForRoom() {
        std::unique_lock lock(Mutex);
        Wake.wait(lock, [this] { return Stopping || Queue.size() < k_QueuedFrames; });
        return !Stopping;
    }
    void Finish(std::string error) {
        std::lock_guard lock(Mutex);
        Error = std::move(error);
        Ended = true;
    }
};

void VideoPlayer::Worker::Run(std::function<std::unique_ptr<VideoDecoder>(std::string*)> open, bool pixels) {
    std::string error;
    // Opening and decoding run without the lock, so the main thread never waits for them in
    // Update.
    std::unique_ptr<VideoDecoder> decoder = open(&error);
    if (!decoder) return Finish(error);
    const double length = decoder->Info().Duration;
    {
        std::lock_guard lock(Mutex);
        Info = decoder->Info();
    }
    int loop = 0;
    bool framesThisLoop = false;
    for (;;) {
        if (!WaitForRoom()) return;
        VideoFrame frame;
        if (decoder->Next(frame, pixels, &error)) {
            // With a length of 10 s, a frame at 0.5 s in the third pass (loop 2) is queued at 20.5
            // s. The clamp keeps a late frame from passing the start of the next loop, so the
            // queue stays in order.
            frame.Time = std::clamp(frame.Time, 0.0, length) + loop * length;
            framesThisLoop = true;
            std::lock_guard lock(Mutex);
            Queue.push_back(std::move(frame));
            continue;
        }
        // A pass that gave no frame would loop for ever.
        if (!error.empty() || !Looping || !framesThisLoop) return Finish(error);
        if (!decoder->Rewind(&error)) return Finish(error);
        ++loop;
        framesThisLoop = false;
    }
}

VideoPlayer::VideoPlayer() { m_Texture.Id = NewUITextureId(); }
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetClip(std::string assetPath) {
    m_Clip = std::move(assetPath);
    m_Url.clear();
    m_Memory.reset();
    replaceSource();
}

void VideoPlayer::SetUrl(std::string url) {
    m_Url = std::move(url);
    m_Clip.clear();
    m_Memory.reset();
    replaceSource();
}

void VideoPlayer::SetMemory(std::vector<std::uint8_t> bytes) {
    // Shared with the opening function that the worker runs. OpenMemory takes its bytes by value,
    // so each opening copies them and the source can be opened again after Stop.
    m_Memory = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    m_Clip.clear();
    m_Url.clear();
    replaceSource();
}

void VideoPlayer::replaceSource() {
    // Has to come first: Prepare does nothing while a worker exists.
    Stop();
    if (PlayOnAwake && IsActiveAndEnabled()) Play();
}

std::string VideoPlayer::describeSource() const {
    if (m_Memory) return "a video in memory";
    return "'" + (m_Clip.empty() ? m_Url : m_Clip) + "'";
}

void VideoPlayer::refuse(const std::string& why) {
    Log::Error("VideoPlayer '" + Name() + "': cannot play " + describeSource() + ": " + why);
    Stop();
}

void VideoPlayer::Prepare() {
    if (m_Worker) return;
    if (m_Clip.empty() && m_Url.empty() && !m_Memory) return;
    if (!VideoDecoder::IsAvailable()) {
        if (!m_SaidUnavailable) refuse(std::string(VideoDecoder::k_Unavailable));
        m_SaidUnavailable = true;  // nothing will ever play here: once is enough, however often it is asked
        return;
    }
    std::function<std::unique_ptr<VideoDecoder>(std::string*)> open;
    // Copied, so the worker does not read a public field that the main thread may change.
    const VideoLimits limits = Limits;
    if (m_Memory) {
        open = [bytes = m_Memory, limits](std::string* error) {
            return VideoDecoder::OpenMemory(*bytes, limits, error);
        };
    } else {
        std::filesystem::path path;
        if (!m_Clip.empty())
            path = AssetStore::Current().Root() / m_Clip;
        else
            path = m_Url.starts_with(k_FileScheme) ? m_Url.substr(k_FileScheme.size()) : m_Url;
        open = [path, limits](std::string* error) { return VideoDecoder::OpenFile(path, limits, error); };
    }
    // Decided once per opening; a later change of Pixels takes effect after the next Stop and
    // Prepare.
    const bool pixels = Pixels == VideoPixels::Always || (Pixels == VideoPixels::WhenDrawn && PixelsAreDrawn());
    m_Worker = std::make_unique<Worker>();
    // Set before the thread starts, because a clip of one or two frames can reach its end before
    // the first Update.
    m_Worker->Looping = IsLooping;
    m_Worker->Thread = std::thread(&Worker::Run, m_Worker.get(), std::move(open), pixels);
}

void VideoPlayer::Play() {
    if (IsPrepared() && !IsLooping && m_Clock >= Length()) Stop();  // played to its end: from the start again
    Prepare();
    if (!m_Worker) return;
    // While the file is still opening only the wish to play is kept, so the clock does not count
    // the opening time.
    if (IsPrepared())
        m_Playing = true;
    else
        m_PlayWhenPrepared = true;
}

void VideoPlayer::Pause() {
    m_Playing = false;
    m_PlayWhenPrepared = false;
}

void VideoPlayer::Stop() {
    // Blocks until the worker thread has ended.
    m_Worker.reset();
    m_Info.reset();
    m_Playing = false;
    m_PlayWhenPrepared = false;
    m_Clock = 0;
    m_FramesShown = 0;
    m_Texture.Pixels.clear();
}

bool VideoPlayer::IsPrepared() const {
    // The answer is kept in m_Info, so the lock is taken only until the worker has published it.
    if (!m_Info && m_Worker) {
        std::lock_guard lock(m_Worker->Mutex);
        m_Info = m_Worker->Info;
    }
    return m_Info.has_value();
}

double VideoPlayer::Time() const {
    const double length = Length();
    if (length <= 0) return 0;
    // The clock runs on over all loops: at 23 s of a 10 s clip this gives 3 when looping, with
    // LoopsDone at 2, and 10 when not.
    return IsLooping ? std::fmod(m_Clock, length) : std::min(m_Clock, length);
}

int VideoPlayer::LoopsDone() const {
    const double length = Length();
    return length > 0 && IsLooping ? static_cast<int>(m_Clock / length) : 0;
}

void VideoPlayer::OnEnable() {
    if (PlayOnAwake) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::Update() {
    if (!m_Worker) return;
    Worker& w = *m_Worker;
    w.Looping = IsLooping;
    if (m_Playing)
        m_Clock += TimeReference == VideoTime::RealTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
    std::optional<VideoFrame> due;
    std::string error;
    bool ended = false;
    {
        std::lock_guard lock(w.Mutex);
        error = w.Error;
        // A slow game frame can make several frames due. At 1.0 s, frames at 0.93, 0.97 and 1.0
        // all leave the queue and are counted, but only the last is shown.
        while (m_Playing && !w.Queue.empty() && w.Queue.front().Time <= m_Clock) {
            due = std::move(w.Queue.front());
            w.Queue.pop_front();
            ++m_FramesShown;
        }
        // The worker finishes ahead of the clock, so its end counts only once the queued frames
        // are used up.
        ended = w.Ended && w.Queue.empty();
    }
    w.Wake.notify_all();
    // The lock is already released, since refuse joins a thread that may need it. The worker is
    // gone afterwards, so w must not be used again.
    if (!error.empty()) return refuse(error);
    if (m_PlayWhenPrepared && IsPrepared()) {
        m_PlayWhenPrepared = false;
        m_Playing = true;
    }
    if (due) show(*due);
    // Waiting for the clock as well gives the last frame its full time on screen.
    if (m_Playing && ended && m_Clock >= Length()) {
        m_Playing = false;  // a clip that does not loop rests on its last frame
        m_Clock = Length();
    }
}

void VideoPlayer::show(VideoFrame& frame) {
    // Frames that carry only a time leave the texture empty, so Texture() stays null.
    if (frame.Pixels.empty()) return;
    // m_Info is filled here: frames become due only while playing, and playing starts only once
    // prepared.
    m_Texture.Width = m_Info->Width;
    m_Texture.Height = m_Info->Height;
    m_Texture.Pixels = std::move(frame.Pixels);
    // The Id stays the same for the player's life, so the version is what marks new pixels.
    ++m_Texture.Version;
}

void VideoPlayer::Describe(Fields& f) {
    f("Clip", m_Clip)("Url", m_Url)("IsLooping", IsLooping)("PlayOnAwake", PlayOnAwake)("TimeReference", TimeReference);
}

}  // namespace engine
