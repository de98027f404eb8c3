#pragma once
// VideoPlayer: plays an MP4 (H.264) clip into a texture that a VideoImage on a UI object shows.
//
// The source is an asset clip (SetClip, a path under the content folder), a URL (SetUrl: "file://" and an
// absolute path, or a plain path) or bytes in memory (SetMemory). Prepare() opens it on a worker thread,
// which decodes ahead into a small bounded queue; IsPrepared() turns true on the first Update after the
// file was opened, with its size and length known. Play() prepares first when needed and starts once
// prepared. The clock runs on game time (the time scale applies) or on real time; every Update shows
// the newest frame that is due. At the end the clip loops or stops on its last frame.
//
// Pixels are decoded only when something draws them (PixelsAreDrawn(), unless Pixels says otherwise):
// under the null renderer the worker reads the frames' times only, so playback keeps its timing.
// A source that cannot be played (not a video, damaged, beyond Limits) gives one error line, and the
// player is left empty: not prepared, no texture, not playing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/Fields.h"
#include "platform/render/UIDrawList.h"
#include "platform/scene/Component.h"
#include "platform/video/VideoDecoder.h"

namespace engine {

enum class VideoTime { GameTime, RealTime };
enum class VideoPixels { WhenDrawn, Always, Never };

template <>
inline const std::vector<std::pair<VideoTime, std::string_view>> EnumNames<VideoTime>{
    {VideoTime::GameTime, "GameTime"}, {VideoTime::RealTime, "RealTime"}};

class VideoPlayer : public Component {
    DEFLECT_COMPONENT(VideoPlayer)

public:
    VideoPlayer();
    ~VideoPlayer() override;

    bool IsLooping = true;
    /// Starts playing whenever it is enabled with a source.
    bool PlayOnAwake = true;
    VideoTime TimeReference = VideoTime::GameTime;
    VideoPixels Pixels = VideoPixels::WhenDrawn;
    VideoLimits Limits;

    /// Each replaces the source and closes what was open; with PlayOnAwake on an enabled player, the
    /// new source starts playing.
    void SetClip(std::string assetPath);
    void SetUrl(std::string url);
    void SetMemory(std::vector<std::uint8_t> bytes);
    const std::string& Clip() const { return m_Clip; }
    const std::string& Url() const { return m_Url; }

    void Prepare();
    /// Prepares first when needed; a clip that played to its end starts again.
    void Play();
    void Pause();
    /// Closes the source: not prepared, back at the start.
    void Stop();

    /// Also while its object is inactive: preparing goes on without Update.
    bool IsPrepared() const;
    bool IsPlaying() const { return m_Playing; }
    int Width() const { return IsPrepared() ? m_Info->Width : 0; }
    int Height() const { return IsPrepared() ? m_Info->Height : 0; }
    /// Seconds of the clip; 0 until prepared.
    double Length() const { return IsPrepared() ? m_Info->Duration : 0; }
    /// Seconds into the clip.
    double Time() const;
    /// Frames shown since the source was opened, over every loop.
    std::int64_t FramesShown() const { return m_FramesShown; }
    /// Loops completed since Play.
    int LoopsDone() const;
    /// The newest frame's pixels; nullptr until one has been decoded.
    const UITexture* Texture() const { return m_Texture.Pixels.empty() ? nullptr : &m_Texture; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Describe(Fields& f) override;

    struct Worker;

private:
    void replaceSource();
    std::string describeSource() const;
    /// One error line naming the source and why it cannot play; the player is left empty.
    void refuse(const std::string& why);
    void show(VideoFrame& frame);

    std::string m_Clip;
    std::string m_Url;
    std::shared_ptr<const std::vector<std::uint8_t>> m_Memory;

    std::unique_ptr<Worker> m_Worker;
    mutable std::optional<VideoInfo> m_Info;  // taken from the worker once it has opened the source
    bool m_Playing = false;
    bool m_PlayWhenPrepared = false;
    bool m_SaidUnavailable = false;  // this build has no decoder, and the player has said so
    double m_Clock = 0;  // seconds played since Play, over every loop
    std::int64_t m_FramesShown = 0;
    UITexture m_Texture;
};

}  // namespace engine
