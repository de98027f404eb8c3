// The mixer called directly, as the audio thread calls it: sums, gains, ends, loops, resampling.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioMixer.h"

using namespace engine;

namespace {

// Drives AudioMixer by hand with tiny clips whose samples are known, so that the expected output
// can be worked out on paper. Play hands back a voice handle, Mix and Advance move the voices on
// by a number of output frames, and IsPlaying, Stop and SetGain reach a voice through its handle.
// No audio thread runs here, so time passes just as far as a test asks. The helpers build clips at
// the mixer's own rate unless a test gives another, which keeps one sample to one frame.
AudioClipPtr ClipOf(std::vector<float> samples, int sampleRate = AudioMixer::k_SampleRate) {
    return std::make_shared<AudioClip>("test", sampleRate, std::move(samples));
}

AudioClipPtr Constant(float value, std::size_t frames) { return ClipOf(std::vector<float>(frames, value)); }

std::vector<float> Mix(AudioMixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames), 99.0f);  // Mix must overwrite, not add
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(MixerTest, VoicesAddUpWithTheirGainsUntilEachEnds) {
    AudioMixer mixer;
    mixer.Play(Constant(0.25f, 100), 1.0f, false);
    mixer.Play(Constant(0.5f, 50), 0.5f, false);
    // Frames 0 to 49 hold 0.25 * 1.0 + 0.5 * 0.5 = 0.5, frames 50 to 99 the first voice's 0.25,
    // and the last 20 silence.
    const std::vector<float> out = Mix(mixer, 120);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[49], 0.5f);
    EXPECT_FLOAT_EQ(out[50], 0.25f) << "the short voice has ended";
    EXPECT_FLOAT_EQ(out[99], 0.25f);
    EXPECT_FLOAT_EQ(out[100], 0.0f);
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST(MixerTest, TheSumIsClampedToFullScale) {
    AudioMixer mixer;
    mixer.Play(Constant(0.8f, 10), 1.0f, false);
    mixer.Play(Constant(0.8f, 20), 1.0f, false);
    std::vector<float> out = Mix(mixer, 20);
    EXPECT_FLOAT_EQ(out[0], 1.0f) << "1.6 clamped";
    EXPECT_FLOAT_EQ(out[10], 0.8f) << "clamping changes the output, not the voices";

    // Both earlier voices ended within the 20 frames mixed above, so this one is heard alone.
    mixer.Play(Constant(-0.9f, 5), 2.0f, false);
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], -1.0f) << "-1.8 clamped";
}

TEST(MixerTest, ANonLoopingVoiceStopsPlayingWithItsLastSample) {
    AudioMixer mixer;
    const auto voice = mixer.Play(Constant(0.1f, 480), 1.0f, false);
    ASSERT_NE(voice, 0u);
    Mix(mixer, 479);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    Mix(mixer, 1);
    EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST(MixerTest, AdvancingMovesVoicesOnAsMixingWouldWithoutReadingSamples) {
    AudioMixer mixer;
    const auto once = mixer.Play(Constant(0.1f, 480), 1.0f, false);
    const auto looping = mixer.Play(ClipOf({0.1f, 0.2f, 0.3f}), 1.0f, true);
    const auto resampled = mixer.Play(ClipOf({0.0f, 1.0f}, 24000), 1.0f, false);
    mixer.Advance(3);
    EXPECT_TRUE(mixer.IsPlaying(resampled));
    mixer.Advance(1);
    EXPECT_FALSE(mixer.IsPlaying(resampled)) << "two samples at half the rate last four output frames";
    // That makes 478 frames in all: 478 mod 3 is 1, the loop's 0.2 sample, and the 480-frame voice
    // has two left, one for the Mix below and one for the last Advance.
    mixer.Advance(474);
    EXPECT_TRUE(mixer.IsPlaying(once));
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.1f + 0.2f) << "478 frames into the loop of three is its second sample";
    mixer.Advance(1);
    EXPECT_FALSE(mixer.IsPlaying(once));
    EXPECT_TRUE(mixer.IsPlaying(looping));
}

TEST(MixerTest, ALoopingVoiceWrapsAndKeepsPlaying) {
    AudioMixer mixer;
    const auto voice = mixer.Play(ClipOf({0.1f, 0.2f, 0.3f}), 1.0f, true);
    const std::vector<float> out = Mix(mixer, 7);
    const std::vector<float> expected{0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << "frame " << i;
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.0f);
}

TEST(MixerTest, ClipsAtOtherRatesAreResampledAndLastTheirTrueLength) {
    AudioMixer mixer;  // 48 kHz
    // Each output frame moves half a sample on, so the positions read are 0, 0.5, 1 and 1.5; the
    // last blends 1.0 with silence.
    const auto half = mixer.Play(ClipOf({0.0f, 1.0f}, 24000), 1.0f, false);
    const std::vector<float> out = Mix(mixer, 4);
    const std::vector<float> expected{0.0f, 0.5f, 1.0f, 0.5f};  // halfway points interpolated, fading to 0 at the end
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << "frame " << i;
    EXPECT_FALSE(mixer.IsPlaying(half));

    const auto cd = mixer.Play(ClipOf(std::vector<float>(441, 0.1f), 44100), 1.0f,
                               false);  // 10 ms at 44.1 kHz is 480 output frames
    // Checking at 470 and then 490 leaves ten frames either side of 480, so rounding in the
    // fractional step cannot decide the result.
    Mix(mixer, 470);
    EXPECT_TRUE(mixer.IsPlaying(cd));
    Mix(mixer, 20);
    EXPECT_FALSE(mixer.IsPlaying(cd));
}

TEST(MixerTest, GainChangesApplyToAPlayingVoice) {
    AudioMixer mixer;
    const auto voice = mixer.Play(Constant(0.5f, 100), 1.0f, false);
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.5f);
    // Silence is not an end: a voice at gain zero still counts as playing.
    mixer.SetGain(voice, 0.0f);
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.0f);
    EXPECT_TRUE(mixer.IsPlaying(voice));
}

TEST(MixerTest, MissingOrEmptyClipsPlayNothing) {
    AudioMixer mixer;
    EXPECT_EQ(mixer.Play(nullptr, 1.0f, false), 0u);
    // Even as a loop, a clip without samples has no position to wrap to, so Play must turn it away
    // with handle 0.
    EXPECT_EQ(mixer.Play(ClipOf({}), 1.0f, true), 0u);
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

}  // namespace
