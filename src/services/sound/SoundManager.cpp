/*
 * Plays music and effects through three optional audio sources and keeps their mute flags in step
 * with the switches held by StorageManager. A mute change is stored first and then copied to the
 * sources by UpdateAudioSourcesMuteState, which also runs on creation. The Utils functions work
 * apart from that, on whatever sources the scene holds, and share one remembered list that the
 * restore reads back.
 */
#include "services/sound/SoundManager.h"

#include <optional>
#include <vector>

#include "core/GameManagerBase.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/audio/AudioSource.h"
#include "state/StorageManager.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(SoundManager);

}  // namespace TessalySDKSlim

namespace TessalySDKSlim::SoundManagerV1 {

using GameManagerV1::GameManagerBase;

bool SoundManagerBase::IsMusicMuted() const { return StorageManager::Instance()->IsMusicMuted(); }
// Only stores the switch; the sources keep their current state until UpdateAudioSourcesMuteState
// runs. SetMusicMute does both.
void SoundManagerBase::SetIsMusicMuted(bool value) { StorageManager::Instance()->SetIsMusicMuted(value); }
bool SoundManagerBase::IsSFXMuted() const { return StorageManager::Instance()->IsSFXMuted(); }
void SoundManagerBase::SetIsSFXMuted(bool value) { StorageManager::Instance()->SetIsSFXMuted(value); }

void SoundManagerBase::OnAwakeEvent() {
    Singleton::OnAwakeEvent();
    UpdateAudioSourcesMuteState();
}

void SoundManagerBase::OnEnable() {
    // The object itself is the subscription's key, which is how OnDisable finds it again.
    GameManagerBase::OnGameReset.Subscribe(*this, [this] { OnGameReset(); });
}

void SoundManagerBase::OnDisable() {
    Singleton::OnDisable();
    GameManagerBase::OnGameReset.Unsubscribe(*this);
}

void SoundManagerBase::PlayUIClickSound() {
    if (SFXUIAudioSource) SFXUIAudioSource->PlayOneShot(UIClickSFX);
}

void SoundManagerBase::PlaySFX(engine::AudioClipPtr i_AudioClip, float i_VolumeScale) {
    // A zero or negative scale is dropped here, before the source is asked to play anything.
    if (i_VolumeScale <= 0 || !SFXGameAudioSource) return;
    SFXGameAudioSource->PlayOneShot(std::move(i_AudioClip), i_VolumeScale);
}

void SoundManagerBase::PlayMusic(engine::AudioClipPtr i_AudioClip) {
    // The clip must be in place before Play(). Without a music source both steps do nothing.
    if (MusicSource) MusicSource->SetClip(std::move(i_AudioClip));
    PlayMusic();
}

void SoundManagerBase::PlayMusic() {
    if (MusicSource) MusicSource->Play();
}

void SoundManagerBase::ToggleMusicMute() { SetMusicMute(!IsMusicMuted()); }

void SoundManagerBase::SetMusicMute(bool i_IsMute) {
    // Storing comes first because the update reads the switch back from storage; the other way
    // round, the sources would take the old value.
    SetIsMusicMuted(i_IsMute);
    UpdateAudioSourcesMuteState();
}

void SoundManagerBase::ToggleSFXMute() { SetSFXMute(!IsSFXMuted()); }

void SoundManagerBase::SetSFXMute(bool i_IsMute) {
    SetIsSFXMuted(i_IsMute);
    UpdateAudioSourcesMuteState();
}

void SoundManagerBase::UpdateAudioSourcesMuteState() {
    // Each switch is read once, so both effect sources get the same value.
    const bool musicMuted = IsMusicMuted();
    const bool sfxMuted = IsSFXMuted();
    if (MusicSource) MusicSource->SetMute(musicMuted);
    if (SFXGameAudioSource) SFXGameAudioSource->SetMute(sfxMuted);
    if (SFXUIAudioSource) SFXUIAudioSource->SetMute(sfxMuted);
}

void SoundManagerBase::Describe(engine::Fields& f) {
    Singleton::Describe(f);
    f("MusicSource", MusicSource)("SFXGameAudioSource", SFXGameAudioSource)("SFXUIAudioSource", SFXUIAudioSource);
    engine::DescribeClip(f, "UIClickSFX", UIClickSFX);
}

}  // namespace TessalySDKSlim::SoundManagerV1

namespace TessalySDKSlim::Utils {

namespace {
/// What MuteAllAudioSources muted last; empty optional until it first runs.
std::optional<std::vector<engine::Ref<engine::AudioSource>>> m_AudioSources;
}  // namespace

// Sources are collected before any is muted. With one source playing aloud, one playing but muted
// by a switch and one idle, only the first is muted and remembered. Without a runtime the
// remembered set becomes empty.
void MuteAllAudioSources() {
    std::vector<engine::Ref<engine::AudioSource>> muted;
    if (engine::Runtime::Exists()) {
        const engine::Scene& scene = engine::Runtime::Current().GetScene();
        for (engine::AudioSource* source : scene.FindObjectsOfType<engine::AudioSource>())
            if (source->IsPlaying() && !source->IsMuted()) muted.emplace_back(source);
    }
    for (const auto& source : muted) source->SetMute(true);
    m_AudioSources = std::move(muted);
}

void UnMuteAllAudioSources() {
    // Never having muted is silent, whereas a mute that found nothing leaves an empty set and
    // leads to the warning below.
    if (!m_AudioSources) return;
    for (const auto& source : *m_AudioSources)
        if (source) source->SetMute(false);
    if (m_AudioSources->empty())
        engine::Log::Warning(
            "Utils-UnMuteAllAudioSources: was called but found 0 AudioSources, please check if this behavior is "
            "correct.");
}

void ForgetMutedAudioSources() { m_AudioSources.reset(); }

}  // namespace TessalySDKSlim::Utils
