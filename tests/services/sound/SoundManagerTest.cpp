// The sound manager from its authored template, on a real mixer and a real preference store: the
// persisted mute switches across launches, the toggles, one-shot volume rules, and muting and
// restoring everything that plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/assets/AssetStore.h"
#include "platform/assets/Template.h"
#include "platform/audio/AudioSource.h"
#include "services/sound/SoundManager.h"
#include "state/StorageManager.h"
#include "support/GameFixture.h"
#include "support/LogChecks.h"

namespace {

namespace AudioClips = engine::AudioClips;
using engine::AudioSource;
using TessalySDKSlim::SoundManager;
using TessalySDKSlim::StorageManager;

// Runs the sound manager against a mixer that the tests pull by hand through Peak, so what is
// heard depends on the samples asked for and not on elapsed time. StartGame can be called again
// after a Relaunch to look at the next launch.
class SoundManagerTest : public test::GameFixture {
protected:
    // The mixer member is already built when this body runs, and the destructor's body runs before
    // the member is destroyed, so the current mixer is never left pointing at a dead one.
    SoundManagerTest() { engine::AudioMixer::SetCurrent(&m_Mixer); }
    ~SoundManagerTest() override { engine::AudioMixer::SetCurrent(nullptr); }

    /// Storage, then the sound manager with its sources from the authored template.
    SoundManager& StartGame() {
        // Storage has to exist first, since the sources take their starting mute state from the
        // persisted switches.
        GetScene().CreateGameObject("Storage").AddComponent<StorageManager>();
        auto sound = m_Content.LoadTemplate("templates/scene/Sound.json");
        // A fatal ASSERT can't be used in a function that returns a value, hence EXPECT.
        EXPECT_TRUE(sound) << "the authored sound template loads";
        engine::Instantiate(GetScene(), *sound.Value);
        // Comparing with an empty list prints the logged errors themselves when the template has a
        // problem.
        EXPECT_EQ(test::Errors(Logs), std::vector<std::string>{});
        Step();
        return *SoundManager::Instance();
    }

    // The defaulted comparison lets one EXPECT_EQ check all three sources together.
    struct MuteState {
        bool Music, Game, Interface;
        bool operator==(const MuteState&) const = default;
    };
    // Reads the sources themselves rather than the stored switches, so a switch that is saved but
    // not applied shows up.
    static MuteState Muted(const SoundManager& sound) {
        return {sound.MusicSource->IsMuted(), sound.SFXGameAudioSource->IsMuted(), sound.SFXUIAudioSource->IsMuted()};
    }

    /// The loudest sample of the next `seconds` of the mix.
    float Peak(double seconds = 0.05) {
        // The count is seconds times the sample rate: at 48000 samples a second, the default 0.05
        // gives 2400. Each call moves the mix on, so a second call hears what follows.
        std::vector<float> out(static_cast<std::size_t>(seconds * m_Mixer.SampleRate()));
        m_Mixer.Mix(out.data(), static_cast<int>(out.size()));
        float peak = 0;
        // Takes the absolute value because a wave's loudest point may be a negative sample.
        for (float v : out) peak = std::max(peak, std::abs(v));
        return peak;
    }
    /// Mixes until nothing sounds any more.
    void DrainMix() {
        while (m_Mixer.PlayingCount() > 0) Peak(1);
    }

private:
    engine::AudioMixer m_Mixer;
    engine::AssetStore m_Content{engine::AssetStore::DefaultRoot()};
};

TEST_F(SoundManagerTest, TheSourcesStartInThePersistedMuteStateOfTheLastLaunch) {
    struct Case {
        bool MusicMuted, SFXMuted;
        MuteState Expected;
    };
    // A pointer and not a reference, because every relaunch brings a new manager and the old one
    // must not be used again.
    SoundManager* sound = &StartGame();
    EXPECT_EQ(Muted(*sound), (MuteState{false, false, false})) << "a fresh install mutes nothing";

    // Each row starts from the state the row before it left. The last one goes from everything
    // muted to nothing muted, so switching a mute off is shown to persist as well.
    for (const Case& c : {Case{true, false, {true, false, false}}, Case{false, true, {false, true, true}},
                          Case{true, true, {true, true, true}}, Case{false, false, {false, false, false}}}) {
        SCOPED_TRACE(testing::Message() << "music muted " << c.MusicMuted << ", effects muted " << c.SFXMuted);
        sound->SetMusicMute(c.MusicMuted);
        sound->SetSFXMute(c.SFXMuted);
        Relaunch();
        sound = &StartGame();
        EXPECT_EQ(sound->IsMusicMuted(), c.MusicMuted);
        EXPECT_EQ(sound->IsSFXMuted(), c.SFXMuted);
        EXPECT_EQ(Muted(*sound), c.Expected);
    }
}

TEST_F(SoundManagerTest, EachToggleFlipsItsOwnSwitchOnlyAndTwiceRestoresIt) {
    SoundManager& sound = StartGame();
    StorageManager& storage = *StorageManager::Instance();

    sound.ToggleSFXMute();
    EXPECT_TRUE(storage.IsSFXMuted()) << "the switch is stored at once";
    // The single effects switch governs two sources, game and interface, and leaves the music
    // alone.
    EXPECT_EQ(Muted(sound), (MuteState{false, true, true}));
    sound.ToggleSFXMute();
    EXPECT_FALSE(storage.IsSFXMuted());
    EXPECT_EQ(Muted(sound), (MuteState{false, false, false}));

    sound.ToggleMusicMute();
    EXPECT_TRUE(storage.IsMusicMuted());
    EXPECT_EQ(Muted(sound), (MuteState{true, false, false}));
    sound.ToggleMusicMute();
    EXPECT_EQ(Muted(sound), (MuteState{false, false, false}));

    // Another writer of the store is seen by the next read: nothing is cached.
    storage.SetIsSFXMuted(true);
    EXPECT_TRUE(sound.IsSFXMuted());
    // The toggle starts from the stored value, so true becomes false. Had it worked from its own
    // last state, false, it would have written true.
    sound.ToggleSFXMute();
    EXPECT_FALSE(storage.IsSFXMuted());
}

TEST_F(SoundManagerTest, AnEffectPlaysAtItsVolumeScaleAndNotAtAllAtZeroOrBelow) {
    SoundManager& sound = StartGame();
    const engine::AudioClipPtr impact = AudioClips::Find("ImpactMid");
    ASSERT_NE(impact, nullptr);

    sound.PlaySFX(impact);
    // The peak of the clip's first stretch at full scale is the reference for the half-scale play
    // below.
    const float full = Peak();
    EXPECT_GT(full, 0.01f) << "the default scale plays the clip";
    // Whatever is left of this play would be mixed into the next measurement and raise its peak.
    DrainMix();

    sound.PlaySFX(impact, 0.5f);
    // Compares the same opening stretch of the same clip, allowing one percent of the full peak.
    EXPECT_NEAR(Peak(), full * 0.5f, full * 0.01f) << "half the scale, half the loudness";
    DrainMix();

    for (const float scale : {0.0f, -1.0f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        sound.PlaySFX(impact, scale);
        // Silence alone would not prove the rule, since a clip started at scale 0 is silent too.
        // This shows that it was not started.
        EXPECT_FALSE(sound.SFXGameAudioSource->IsPlaying());
        EXPECT_EQ(Peak(), 0.0f);
    }
}

TEST_F(SoundManagerTest, TheClickAndTheMusicPlayOnTheirOwnSources) {
    SoundManager& sound = StartGame();
    sound.PlayUIClickSound();
    EXPECT_TRUE(sound.SFXUIAudioSource->IsPlaying());
    EXPECT_FALSE(sound.SFXGameAudioSource->IsPlaying());
    EXPECT_GT(Peak(), 0.0f);
    DrainMix();

    sound.SetSFXMute(true);
    sound.PlayUIClickSound();
    // Checks what is heard and not whether the source plays, because muting silences a source
    // without having to stop it.
    EXPECT_EQ(Peak(), 0.0f) << "a muted interface source is silent";
    // The muted click may still be running unheard, so it is run out before the music is measured.
    DrainMix();

    const engine::AudioClipPtr coin = AudioClips::Find("Coin");
    // Any clip will do as music here. The effects switch is still on from above, so sound in the
    // mix has to come from the music source.
    sound.PlayMusic(coin);
    EXPECT_EQ(sound.MusicSource->Clip(), coin);
    EXPECT_TRUE(sound.MusicSource->IsPlaying());
    EXPECT_GT(Peak(), 0.0f) << "music is not muted by the effects switch";
}

// Adds free-standing sources to the game's own, to show which of them the mute-all helpers touch
// and remember.
class MuteAllTest : public SoundManagerTest {
protected:
    // The loop keeps a started source playing for as long as the test needs, and play-on-awake is
    // off so that a source stays idle until the test calls Play.
    AudioSource& Source(const char* name) {
        auto& source = GetScene().CreateGameObject(name).AddComponent<AudioSource>();
        source.SetClip(AudioClips::Find("MusicLoop"));
        source.SetLoop(true);
        source.SetPlayOnAwake(false);
        return source;
    }
};

TEST_F(MuteAllTest, RestoringBeforeAnyMuteDoesNothingAndAfterAnEmptyMuteWarns) {
    StartGame();
    // Counts every line, not just warnings, so a message of any level would be noticed.
    const std::size_t lines = Logs.Lines().size();
    TessalySDKSlim::Utils::UnMuteAllAudioSources();
    EXPECT_EQ(Logs.Lines().size(), lines) << "no line before the first mute";

    // A mute that finds nothing still counts as one: the restore now has an empty set to work on
    // and warns, where before it kept quiet.
    TessalySDKSlim::Utils::MuteAllAudioSources();  // nothing plays
    TessalySDKSlim::Utils::UnMuteAllAudioSources();
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Warning,
                              "Utils-UnMuteAllAudioSources: was called but found 0 AudioSources, please check if this "
                              "behavior is correct."));
}

TEST_F(MuteAllTest, OnlyWhatPlayedUnmutedIsMutedAndRestoredAgainAndAgain) {
    SoundManager& sound = StartGame();
    sound.SetSFXMute(true);  // the effect sources are muted by the switch
    // Gives the interface source something to play while the switch has it muted, the one case
    // where mute-all meets a source that is playing yet already muted.
    sound.PlayUIClickSound();
    AudioSource& loud = Source("Loud");
    AudioSource& gone = Source("Gone");
    AudioSource& silent = Source("Silent");
    loud.Play();
    gone.Play();

    TessalySDKSlim::Utils::MuteAllAudioSources();
    EXPECT_TRUE(loud.IsMuted());
    EXPECT_TRUE(gone.IsMuted());
    EXPECT_FALSE(silent.IsMuted()) << "a source that was not playing is left alone";
    // Destroyed between mute and restore, so the restore has to cope with a remembered source that
    // no longer exists.
    GetScene().Destroy(gone.GetGameObject());
    Step();

    TessalySDKSlim::Utils::UnMuteAllAudioSources();
    EXPECT_FALSE(loud.IsMuted());
    EXPECT_TRUE(sound.SFXUIAudioSource->IsMuted()) << "muted by the switch before, so never unmuted";

    // Muted by hand, with no new mute-all. The second restore can reach it just because the first
    // one did not empty the set.
    loud.SetMute(true);
    TessalySDKSlim::Utils::UnMuteAllAudioSources();
    EXPECT_FALSE(loud.IsMuted()) << "the remembered set stays for a second restore";
}

}  // namespace
