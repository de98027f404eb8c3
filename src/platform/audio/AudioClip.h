#pragma once
// AudioClip: a sound as mono PCM floats, and the game's built-in clips, synthesised in code.
//
// A clip is made from its samples, or from its length and a synthesiser that makes the samples the
// first time they are asked for (once, from whichever thread asks first). Its length is known
// either way, so mixing silently never needs the samples.
//
// Built-in clips (AudioClips::Names()): "Click", "ImpactLow", "ImpactMid", "ImpactHigh", "Coin",
// "Pop", "Whoosh", "Success" and "MusicLoop" (a 9.6 s loop that repeats without a seam). Each is
// found on first use and kept, its samples synthesised only when they are needed; the same name
// always gives the same samples. Find is main thread only.
//
// Assets name clips by their built-in name: `"Clip": "Coin"`. A component lists such a field with
// DescribeClip(f, "Clip", m_Clip) in its Describe.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Fields;

class AudioClip {
public:
    using Synthesiser = std::function<std::vector<float>()>;

    /// `sampleRate` samples per second (44100 or 48000); samples mono, within -1..1.
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    /// `frames` samples that `synthesise` makes when they are first asked for; what it makes is
    /// cut or padded with silence to that length.
    AudioClip(std::string name, int sampleRate, std::size_t frames, Synthesiser synthesise);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return m_Name; }
    int SampleRate() const { return m_SampleRate; }
    std::size_t FrameCount() const { return m_Frames; }
    /// Seconds.
    double Length() const { return m_SampleRate > 0 ? static_cast<double>(m_Frames) / m_SampleRate : 0.0; }
    /// The samples, synthesised on the first call.
    const std::vector<float>& Samples() const;
    bool IsSynthesised() const { return m_Ready.load(std::memory_order_acquire); }

private:
    std::string m_Name;
    int m_SampleRate;
    std::size_t m_Frames;
    mutable Synthesiser m_Synthesise;
    mutable std::once_flag m_Once;
    mutable std::vector<float> m_Samples;
    mutable std::atomic<bool> m_Ready{false};
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

namespace AudioClips {
/// The built-in clip with that name, or nullptr.
AudioClipPtr Find(std::string_view name);
const std::vector<std::string_view>& Names();
}  // namespace AudioClips

/// Lists a clip field for assets under `key`, as the clip's name. Reading an unknown name is an
/// error line naming the file and field, and the clip is kept; "" or null clears it.
Fields& DescribeClip(Fields& f, std::string_view key, AudioClipPtr& clip);

}  // namespace engine
