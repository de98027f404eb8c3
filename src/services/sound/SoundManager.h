#pragma once
// SoundManagerBase / SoundManager: the game's three audio sources (music, game effects, interface
// sounds) and the two persisted mute switches.
//
// - The switches live only in storage (IsMusicMuted, IsSFXMuted of StorageManager): every read goes
//   to the store and every write stores at once, then brings the sources' mute state in line.
// - The music source is muted exactly when music is muted; both effect sources exactly when effects
//   are. On creation the sources take the persisted state.
// - Utils::MuteAllAudioSources / UnMuteAllAudioSources silence and restore everything playing in the
//   scene at once; sources that were muted already (by the switches) are never unmuted by a restore.
#include "core/ExecutionOrder.h"
#include "core/Singleton.h"
#include "platform/audio/AudioClip.h"

namespace engine {
class AudioSource;
}

namespace TessalySDKSlim {
class SoundManager;
}

namespace TessalySDKSlim::SoundManagerV1 {

/// Names the three sources; no operation takes it.
enum class eAudioSource : int { Music = 0, Main = 1, Secondary = 2 };

class SoundManagerBase : public Singleton<TessalySDKSlim::SoundManager> {
public:
    static constexpr int k_ExecutionOrder = eExecutionOrder::SoundManager;

    engine::Ref<engine::AudioSource> MusicSource;
    /// Game sound effects, played as one-shots.
    engine::Ref<engine::AudioSource> SFXGameAudioSource;
    /// Interface sounds, played as one-shots.
    engine::Ref<engine::AudioSource> SFXUIAudioSource;
    /// The interface click.
    engine::AudioClipPtr UIClickSFX;

    bool IsMusicMuted() const;
    void SetIsMusicMuted(bool value);
    bool IsSFXMuted() const;
    void SetIsSFXMuted(bool value);

    /// The sources take the persisted mute state.
    void OnAwakeEvent() override;
    /// Listens to the game reset while enabled.
    void OnEnable() override;
    void OnDisable() override;

    /// UIClickSFX once on the interface source.
    virtual void PlayUIClickSound();
    /// The clip once on the game-effects source at `i_VolumeScale`; nothing at 0 or below.
    virtual void PlaySFX(engine::AudioClipPtr i_AudioClip, float i_VolumeScale = 1.0f);
    /// Sets the music clip, then starts the music.
    virtual void PlayMusic(engine::AudioClipPtr i_AudioClip);
    virtual void PlayMusic();
    virtual void ToggleMusicMute();
    virtual void SetMusicMute(bool i_IsMute);
    virtual void ToggleSFXMute();
    virtual void SetSFXMute(bool i_IsMute);

    /// Mutes the music source exactly when music is muted, both effect sources exactly when effects are.
    void UpdateAudioSourcesMuteState();
    /// Does nothing; subscribed to the game reset.
    void OnGameReset() {}

    void Describe(engine::Fields& f) override;
};

}  // namespace TessalySDKSlim::SoundManagerV1

namespace TessalySDKSlim {

class SoundManager final : public SoundManagerV1::SoundManagerBase {
    DEFLECT_COMPONENT(SoundManager)
};

namespace Utils {
/// Mutes every active, playing, unmuted audio source of the scene and remembers them (replacing the
/// set remembered before).
void MuteAllAudioSources();
/// Unmutes the remembered sources that still exist; nothing before the first MuteAllAudioSources.
/// The set is kept, so a second restore unmutes the same sources again.
void UnMuteAllAudioSources();
/// Back to the state of a fresh process (nothing muted yet), for test fixtures.
void ForgetMutedAudioSources();
}  // namespace Utils

}  // namespace TessalySDKSlim
