/*
 * Keeps a list of voices, each a clip with a fractional read position, and moves them on by output
 * frames. Play adds a voice; Mix reads and sums samples while Advance only moves positions, and
 * both drop voices that have ended. Gain changes, stops and queries look voices up by id under the
 * same lock, so an id that has gone is simply not found.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::atomic<AudioMixer::VoiceId> AudioMixer::s_NextId{1};

namespace {
AudioMixer* s_Current = nullptr;
}

AudioMixer* AudioMixer::Current() { return s_Current; }
void AudioMixer::SetCurrent(AudioMixer* mixer) { s_Current = mixer; }

AudioMixer::VoiceId AudioMixer::Play(AudioClipPtr clip, float gain, bool loop) {
    if (!clip || clip->FrameCount() == 0 || clip->SampleRate() <= 0) return 0;
    // Done before the lock is taken, so a long synthesis doesn't hold up Mix on the audio thread.
    if (m_FeedsOutput) clip->Samples();
    const VoiceId id = s_NextId++;
    // A 44100 Hz clip in a 48000 Hz mixer steps 0.91875 clip samples per output sample.
    const double step = static_cast<double>(clip->SampleRate()) / m_SampleRate;
    const std::lock_guard lock(m_Lock);
    m_Voices.push_back({id, std::move(clip), 0.0, step, gain, loop, false});
    return id;
}

void AudioMixer::SetGain(VoiceId voice, float gain) {
    const std::lock_guard lock(m_Lock);
    for (Voice& v : m_Voices)
        if (v.Id == voice) v.Gain = gain;
}

void AudioMixer::Stop(VoiceId voice) {
    const std::lock_guard lock(m_Lock);
    std::erase_if(m_Voices, [voice](const Voice& v) { return v.Id == voice; });
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
    const std::lock_guard lock(m_Lock);
    return std::any_of(m_Voices.begin(), m_Voices.end(), [voice](const Voice& v) { return v.Id == voice; });
}

int AudioMixer::PlayingCount() const {
    const std::lock_guard lock(m_Lock);
    return static_cast<int>(m_Voices.size());
}

bool AudioMixer::mixVoice(Voice& voice, float* out, int frames) {
    const std::vector<float>& samples = voice.Clip->Samples();
    const auto size = static_cast<double>(samples.size());
    for (int i = 0; i < frames; ++i) {
        if (voice.Position >= size) {
            if (!voice.Loop) return false;
            // Keeps the overshoot instead of restarting at 0: position 100.5 in a 100-sample loop
            // becomes 0.5, so the timing holds across the seam.
            voice.Position = std::fmod(voice.Position, size);
        }
        const auto index = static_cast<std::size_t>(voice.Position);
        const auto fraction = static_cast<float>(voice.Position - static_cast<double>(index));
        // The last sample blends into the first when looping, otherwise into silence. At position
        // 2.25, neighbours 0.4 and 0.8 give 0.5 before gain.
        const float next = index + 1 < samples.size() ? samples[index + 1] : (voice.Loop ? samples[0] : 0.0f);
        out[i] += voice.Gain * (samples[index] + (next - samples[index]) * fraction);
        voice.Position += voice.Step;
    }
    // Ends the voice in the block that used its last sample, as advanceVoice does.
    return voice.Loop || voice.Position < size;
}

bool AudioMixer::advanceVoice(Voice& voice, int frames) {
    const auto size = static_cast<double>(voice.Clip->FrameCount());
    voice.Position += voice.Step * frames;
    if (!voice.Loop) return voice.Position < size;
    voice.Position = std::fmod(voice.Position, size);
    return true;
}

void AudioMixer::Advance(int frames) {
    const std::lock_guard lock(m_Lock);
    std::erase_if(m_Voices, [frames](Voice& v) { return !advanceVoice(v, frames); });
}

void AudioMixer::Mix(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    {
        const std::lock_guard lock(m_Lock);
        for (Voice& v : m_Voices) v.Ended = !mixVoice(v, out, frames);
        std::erase_if(m_Voices, [](const Voice& v) { return v.Ended; });
    }
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
