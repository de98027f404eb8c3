/*
 * Turns a component's settings into mixer voices and remembers their ids. Play and PlayOneShot
 * both go through startVoice, which records each voice with its own scale; volume and mute changes
 * then recompute the gain of every recorded voice, and Stop, also run on disable, ends them all.
 * The mixer is looked up afresh on each call, because there may be none.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(AudioSource);

void AudioSource::Describe(Fields& f) {
    DescribeClip(f, "Clip", m_Clip)("Volume", m_Volume)("Mute", m_Mute)("Loop", m_Loop)("PlayOnAwake", m_PlayOnAwake);
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
}

void AudioSource::SetVolume(float volume) {
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    applyGains();
}

void AudioSource::SetMute(bool mute) {
    m_Mute = mute;
    applyGains();
}

AudioMixer::VoiceId AudioSource::startVoice(AudioClipPtr clip, float scale, bool loop) {
    AudioMixer* mixer = AudioMixer::Current();
    if (!mixer || !IsActiveAndEnabled()) return 0;
    // Prunes finished voices here, so a source that fires many one-shots doesn't grow its list
    // without end.
    forgetEnded();
    const AudioMixer::VoiceId id = mixer->Play(std::move(clip), gainFor(scale), loop);
    // Stores the scale, not the gain, so later volume changes can start from it: scale 0.5 at
    // volume 0.8 plays at 0.4.
    if (id) m_Voices.push_back({id, scale});
    return id;
}

void AudioSource::Play() {
    // Stops only the clip's own voice; one-shots play on.
    if (AudioMixer* mixer = AudioMixer::Current(); mixer && m_ClipVoice) mixer->Stop(m_ClipVoice);
    m_ClipVoice = startVoice(m_Clip, 1.0f, m_Loop);
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    startVoice(std::move(clip), std::max(0.0f, volumeScale), false);
}

void AudioSource::Stop() {
    if (AudioMixer* mixer = AudioMixer::Current())
        for (const Voice& v : m_Voices) mixer->Stop(v.Id);
    m_Voices.clear();
    m_ClipVoice = 0;
}

bool AudioSource::IsPlaying() const {
    const AudioMixer* mixer = AudioMixer::Current();
    return mixer &&
           std::any_of(m_Voices.begin(), m_Voices.end(), [&](const Voice& v) { return mixer->IsPlaying(v.Id); });
}

void AudioSource::OnEnable() {
    if (m_PlayOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::applyGains() {
    if (AudioMixer* mixer = AudioMixer::Current())
        for (const Voice& v : m_Voices) mixer->SetGain(v.Id, gainFor(v.Scale));
}

void AudioSource::forgetEnded() {
    const AudioMixer* mixer = AudioMixer::Current();
    std::erase_if(m_Voices, [&](const Voice& v) { return !mixer || !mixer->IsPlaying(v.Id); });
}

}  // namespace engine
