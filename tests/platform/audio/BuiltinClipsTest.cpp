// The clips made in code: usable sound, no clicks at their edges, a seamless music loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

using namespace engine;

namespace {

// Looks up clips by name in AudioClips and measures their raw samples, with no mixer or audio
// device involved. The first two tests walk the list from Names, so a clip added there is checked
// without further work, apart from the expected count of nine. The later tests name particular
// clips for what sets them apart: a seam without a jump, rising pitch, a stable lookup.
TEST(BuiltinClipsTest, EveryClipIsAudibleFiniteSoundWithinFullScale) {
    ASSERT_EQ(AudioClips::Names().size(), 9u);
    for (std::string_view name : AudioClips::Names()) {
        SCOPED_TRACE(std::string(name));
        const AudioClipPtr clip = AudioClips::Find(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clip->SampleRate(), 48000);
        EXPECT_GT(clip->Length(), 0.03);
        EXPECT_LT(clip->Length(), 10.0);
        const std::vector<float>& samples = clip->Samples();
        EXPECT_EQ(samples.size(), clip->FrameCount()) << "the length known before synthesis is the synthesised length";
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); }));
        float peak = 0;
        for (float s : samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 0.8f) << "headroom for a few voices at once";
    }
}

TEST(BuiltinClipsTest, OneShotClipsStartAndEndNearSilence) {
    for (std::string_view name : AudioClips::Names()) {
        // The loop is exempt because its end runs on into its start, so it may begin and end at
        // any level.
        if (name == "MusicLoop") continue;
        SCOPED_TRACE(std::string(name));
        const auto& s = AudioClips::Find(name)->Samples();
        EXPECT_LT(std::abs(s.front()), 0.05f);
        EXPECT_LT(std::abs(s.back()), 0.01f) << "a sound cut off mid-wave clicks";
    }
}

TEST(BuiltinClipsTest, TheMusicLoopJoinsItsEndToItsStart) {
    const auto& s = AudioClips::Find("MusicLoop")->Samples();
    // Across the seam the wave moves no more than it does between neighbouring samples elsewhere.
    float largestStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
    // The tolerance is far below one frame, about 2.1e-5 s at 48 kHz, so the loop has to last
    // exactly 9.6 s.
    EXPECT_NEAR(AudioClips::Find("MusicLoop")->Length(), 9.6, 1e-9);
}

TEST(BuiltinClipsTest, ImpactPitchesDiffer) {
    // Zero crossings in the first 0.2 s grow with the pitch.
    auto crossings = [](std::string_view name) {
        const auto& s = AudioClips::Find(name)->Samples();
        int count = 0;
        // Compares the signs of neighbours up to index 9599, so a clip passed here needs at least
        // 9600 samples. Zero counts as not negative.
        for (std::size_t i = 1; i < 9600; ++i) count += (s[i - 1] < 0) != (s[i] < 0);
        return count;
    };
    EXPECT_LT(crossings("ImpactLow"), crossings("ImpactMid"));
    EXPECT_LT(crossings("ImpactMid"), crossings("ImpactHigh"));
}

TEST(BuiltinClipsTest, UnknownNamesFindNothingAndNamesGiveTheSameClip) {
    EXPECT_EQ(AudioClips::Find("Trumpet"), nullptr);
    EXPECT_EQ(AudioClips::Find("Coin"), AudioClips::Find("Coin"));
}

}  // namespace
