#pragma once
// AudioMixer: sums every playing voice into one mono stream.
//
// Threads: the game's thread starts, changes and stops voices; the audio device's thread calls Mix.
// Both go through one lock around the voice list, held only for those short calls: this is the
// one place where the game and the audio thread meet.
//
// A voice plays one clip at a gain, once or looping; clips at another sample rate are resampled
// (linear interpolation). A voice that is not looping ends, and stops counting as playing, once Mix
// (or Advance, which moves the voices on without reading samples) has consumed its last sample.
//
// Clips synthesise their samples on first use. A mixer that feeds an output is told so
// (SetFeedsOutput): Play then has the clip synthesised on the game's thread, never on the audio
// thread. A silent mixer only advances, and synthesises nothing.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

class AudioMixer {
public:
    static constexpr int k_SampleRate = 48000;
    /// 0 is no voice. Ids are never reused, whichever mixer made them.
    using VoiceId = std::uint64_t;

    explicit AudioMixer(int sampleRate = k_SampleRate) : m_SampleRate(sampleRate) {}
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// The mixer that audio sources play on (set by the AudioDevice); nullptr when there is none.
    static AudioMixer* Current();
    static void SetCurrent(AudioMixer* mixer);

    int SampleRate() const { return m_SampleRate; }

    /// Starts a voice; 0 (and nothing plays) for a missing or empty clip.
    VoiceId Play(AudioClipPtr clip, float gain, bool loop);
    void SetGain(VoiceId voice, float gain);
    void Stop(VoiceId voice);
    bool IsPlaying(VoiceId voice) const;
    int PlayingCount() const;

    /// Audio thread: writes `frames` samples, the sum of the voices clamped to -1..1, and advances them.
    void Mix(float* out, int frames);
    /// Advances the voices by `frames` output samples as Mix would, without mixing them.
    void Advance(int frames);
    void SetFeedsOutput(bool feeds) { m_FeedsOutput = feeds; }

private:
    struct Voice {
        VoiceId Id;
        AudioClipPtr Clip;
        double Position;  // in clip samples
        double Step;      // clip samples per output sample
        float Gain;
        bool Loop;
        bool Ended;
    };
    /// Adds the voice into `out`; false once it has ended.
    static bool mixVoice(Voice& voice, float* out, int frames);
    static bool advanceVoice(Voice& voice, int frames);

    static std::atomic<VoiceId> s_NextId;
    mutable std::mutex m_Lock;
    std::vector<Voice> m_Voices;
    const int m_SampleRate;
    std::atomic<bool> m_FeedsOutput{false};
};

}  // namespace engine
