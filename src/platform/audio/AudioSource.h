#pragma once
// AudioSource: a component that plays clips on the current mixer (see AudioDevice).
//
// - Play starts the source's clip from the beginning (replacing the clip it was playing);
//   PlayOneShot plays another clip over it at Volume x volumeScale, as many at once as asked.
// - Stop ends everything the source plays, one-shots included; disabling or destroying the source
//   does the same. A source that is not active and enabled plays nothing.
// - Volume and mute apply at once to everything the source is playing. A muted source keeps
//   playing silently, so unmuting resumes where the sound is now.
// - IsPlaying is true while its clip or any of its one-shots is still sounding.
// - With PlayOnAwake the clip starts whenever the source is enabled.
// - With no mixer (no AudioDevice) every call is accepted and nothing plays.
// Every source in the scene: Scene::FindObjectsOfType<AudioSource>().
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/scene/Component.h"

namespace engine {

class AudioSource : public Component {
    DEFLECT_COMPONENT(AudioSource)

    const AudioClipPtr& Clip() const { return m_Clip; }
    /// Used by the next Play.
    void SetClip(AudioClipPtr clip) { m_Clip = std::move(clip); }
    float Volume() const { return m_Volume; }
    /// Clamped to 0..1.
    void SetVolume(float volume);
    bool IsMuted() const { return m_Mute; }
    void SetMute(bool mute);
    bool Loop() const { return m_Loop; }
    /// Used by the next Play.
    void SetLoop(bool loop) { m_Loop = loop; }
    bool PlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }

    void Play();
    void Stop();
    /// A negative scale counts as 0.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    bool IsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void Describe(Fields& f) override;

private:
    struct Voice {
        AudioMixer::VoiceId Id;
        float Scale;
    };
    float gainFor(float scale) const { return m_Mute ? 0.0f : m_Volume * scale; }
    /// The new voice, or 0 when nothing plays.
    AudioMixer::VoiceId startVoice(AudioClipPtr clip, float scale, bool loop);
    void applyGains();
    void forgetEnded();

    AudioClipPtr m_Clip;
    float m_Volume = 1;
    bool m_Mute = false;
    bool m_Loop = false;
    bool m_PlayOnAwake = true;
    AudioMixer::VoiceId m_ClipVoice = 0;
    std::vector<Voice> m_Voices;  // the clip's voice and the one-shots
};

}  // namespace engine
