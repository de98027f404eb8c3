// Audio sources in a scene, playing on a mixer that the test pulls by hand.
#include <gtest/gtest.h>

#include <vector>

#include "platform/assets/Fields.h"
#include "platform/assets/JsonText.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"

using namespace engine;

namespace {

// Every sample has the same value, so one output sample shows directly which voices sound and at
// what gain.
AudioClipPtr Constant(float value, std::size_t frames) {
    return std::make_shared<AudioClip>("constant", AudioMixer::k_SampleRate, std::vector<float>(frames, value));
}

struct AudioSourceFixture : ::testing::Test {
    // Declared before the runtime, so it is destroyed after the scene and its sources.
    AudioMixer mixer;
    Runtime runtime;
    GameObject& object = runtime.GetScene().CreateGameObject("speaker");
    AudioSource& source = object.AddComponent<AudioSource>();

    // Sources find their mixer through this global pointer, so it has to be set before a test
    // plays something.
    AudioSourceFixture() { AudioMixer::SetCurrent(&mixer); }
    // Runs before the members are destroyed, so the global never points at a dead mixer.
    ~AudioSourceFixture() override { AudioMixer::SetCurrent(nullptr); }

    /// The next output sample; advances every voice by one frame.
    float Sample() {
        float out = 0;
        mixer.Mix(&out, 1);
        return out;
    }
    // Advances the voices by the given number of frames and discards the output, for tests that
    // care only about when sounds end.
    void Pull(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames));
        mixer.Mix(out.data(), frames);
    }
};

TEST_F(AudioSourceFixture, OneShotsPlayOverTheClipAtVolumeTimesScale) {
    source.SetVolume(0.5f);
    source.SetClip(Constant(0.2f, 100));
    source.Play();
    source.PlayOneShot(Constant(0.4f, 100), 0.5f);
    source.PlayOneShot(Constant(0.4f, 100));
    // The clip gives 0.5 * 0.2 = 0.1, the scaled one-shot 0.5 * 0.5 * 0.4 = 0.1 and the last one
    // 0.5 * 0.4 = 0.2, together 0.4.
    EXPECT_FLOAT_EQ(Sample(), 0.5f * 0.2f + 0.5f * 0.5f * 0.4f + 0.5f * 0.4f);
}

TEST_F(AudioSourceFixture, ZeroOrNegativeScaledOneShotsAreSilent) {
    source.PlayOneShot(Constant(0.4f, 100), 0.0f);
    // A negative scale counts as zero; used as it is, it would add an inverted signal of -0.8.
    source.PlayOneShot(Constant(0.4f, 100), -2.0f);
    EXPECT_FLOAT_EQ(Sample(), 0.0f);
}

TEST_F(AudioSourceFixture, MuteSilencesWhatPlaysWithoutStoppingIt) {
    source.SetClip(Constant(0.3f, 100));
    source.Play();
    source.PlayOneShot(Constant(0.1f, 100));
    source.SetMute(true);
    EXPECT_FLOAT_EQ(Sample(), 0.0f);
    EXPECT_TRUE(source.IsPlaying());

    source.PlayOneShot(Constant(0.1f, 100));
    EXPECT_FLOAT_EQ(Sample(), 0.0f) << "a one-shot started while muted is silent too";

    source.SetMute(false);
    // The clip and both one-shots are heard again, 0.3 + 0.1 + 0.1, including the one that was
    // started while muted.
    EXPECT_FLOAT_EQ(Sample(), 0.5f);
    source.SetVolume(0.5f);
    EXPECT_FLOAT_EQ(Sample(), 0.25f) << "volume applies to what is already playing";
}

TEST_F(AudioSourceFixture, IsPlayingEndsWhenTheLastNonLoopingSoundEnds) {
    source.SetClip(Constant(0.1f, 100));
    source.Play();
    source.PlayOneShot(Constant(0.1f, 150));
    // Ends the 100-frame clip exactly and leaves 50 frames of the one-shot, which the next pull
    // uses up.
    Pull(100);
    EXPECT_TRUE(source.IsPlaying()) << "the one-shot still sounds";
    Pull(50);
    EXPECT_FALSE(source.IsPlaying());

    source.SetLoop(true);
    source.Play();
    // Ten times the clip's length, so without the loop it would have ended long before.
    Pull(1000);
    EXPECT_TRUE(source.IsPlaying()) << "a looping clip plays on";
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    // Stopping takes the voice out of the mixer, rather than only making the source report
    // silence.
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST_F(AudioSourceFixture, PlayRestartsTheClipInsteadOfLayeringIt) {
    source.SetClip(Constant(0.2f, 100));
    source.Play();
    Pull(50);
    source.Play();
    // Layered voices would add up to 0.4 here; 0.2 means that the first one is gone.
    EXPECT_FLOAT_EQ(Sample(), 0.2f);
    // With the sample above this makes 99 of the 100 frames since the restart, so one more frame
    // ends the clip. Without a restart it would have ended after 50.
    Pull(98);
    EXPECT_TRUE(source.IsPlaying()) << "the restarted clip runs its full length";
    Pull(1);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceFixture, DisabledOrInactiveSourcesStopAndPlayNothing) {
    source.SetClip(Constant(0.2f, 1000));
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(Constant(0.2f, 1000));
    object.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(mixer.PlayingCount(), 0);

    // Calls made while the object is inactive are dropped, for the clip and for one-shots.
    source.Play();
    source.PlayOneShot(Constant(0.2f, 1000));
    EXPECT_EQ(mixer.PlayingCount(), 0);

    // The object is active again, so only the disabled component can hold back the next Play.
    object.SetActive(true);
    source.SetEnabled(false);
    source.Play();
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST_F(AudioSourceFixture, PlayOnAwakeStartsTheClipWhenEnabled) {
    GameObject& music = runtime.GetScene().CreateGameObject("music");
    // Made inactive first so that the source does not wake before it has a clip. Play is never
    // called, and PlayOnAwake is left at its default, so activation alone must start the sound.
    music.SetActive(false);
    AudioSource& loop = music.AddComponent<AudioSource>();
    loop.SetClip(Constant(0.1f, 10));
    loop.SetLoop(true);
    EXPECT_FALSE(loop.IsPlaying());
    music.SetActive(true);
    EXPECT_TRUE(loop.IsPlaying());
}

// Uses no fixture, so there is no current mixer, and each call has to cope with that.
TEST(AudioSourceWithoutMixerTest, CallsAreAcceptedAndNothingPlays) {
    Runtime runtime;
    AudioSource& source = runtime.GetScene().CreateGameObject("s").AddComponent<AudioSource>();
    source.SetClip(Constant(0.1f, 10));
    source.Play();
    source.PlayOneShot(source.Clip(), 1.0f);
    source.SetMute(true);
    EXPECT_FALSE(source.IsPlaying());
    source.Stop();
}

TEST_F(AudioSourceFixture, AssetsNameBuiltInClips) {
    CaptureSink logs;
    Log::SetConsoleEnabled(false);
    const Json good =
        Json::parse(R"({"Clip": "Coin", "Volume": 0.25, "Mute": true, "Loop": true, "PlayOnAwake": false})");
    // The file name and path given here are what the error message further down starts with.
    Fields read = Fields::Reader(good, "speaker.json", "components[0]");
    source.Describe(read);
    ASSERT_NE(source.Clip(), nullptr);
    EXPECT_EQ(source.Clip(), AudioClips::Find("Coin"));
    EXPECT_FLOAT_EQ(source.Volume(), 0.25f);
    EXPECT_TRUE(source.IsMuted());
    EXPECT_TRUE(source.Loop());
    EXPECT_FALSE(source.PlayOnAwake());

    // Names only the clip, and one that does not exist, to show that a failed lookup logs an error
    // and leaves the earlier value in place.
    const Json bad = Json::parse(R"({"Clip": "Trumpet"})");
    Fields readBad = Fields::Reader(bad, "speaker.json", "components[0]");
    source.Describe(readBad);
    EXPECT_EQ(source.Clip(), AudioClips::Find("Coin")) << "an unknown name keeps the clip";
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "speaker.json: components[0].Clip: no audio clip named 'Trumpet'"))
        << (logs.Texts().empty() ? "" : logs.Texts().front());

    Json written;
    // The same Describe now runs in the other direction and turns the clip back into its name.
    Fields write = Fields::Writer(written);
    source.Describe(write);
    EXPECT_EQ(written["Clip"], "Coin");
}

}  // namespace
