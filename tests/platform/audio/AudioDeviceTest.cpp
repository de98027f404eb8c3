// The SDL output (dummy driver) and the silent fallback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/audio/AudioDevice.h"
#include "platform/log/Log.h"

using namespace engine;

namespace {

/// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriver {
public:
    // Create this before the AudioDevice, since the variable has to be set by the time the output
    // is opened.
    explicit AudioDriver(const char* name) {
        // Copied into a string because the pointer from getenv may not survive the setenv below.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) m_Old = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (m_Old)
            setenv("SDL_AUDIODRIVER", m_Old->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    // Empty means the variable was not set at all, which is restored by unsetting it rather than
    // by setting an empty value.
    std::optional<std::string> m_Old;
};

AudioClipPtr Tone(double seconds) {
    // At 48000 frames a second, a tone of 0.05 seconds has 2400 frames.
    return std::make_shared<AudioClip>("tone", 48000, std::vector<float>(static_cast<std::size_t>(seconds * 48000), 0.1f));
}

/// A tone synthesised on first use, counting how often it was.
AudioClipPtr LazyTone(double seconds, std::atomic<int>& synthesised) {
    const auto frames = static_cast<std::size_t>(seconds * 48000);
    // The frame count is given up front, so the clip's length is known without running the
    // generator. The counter is captured by reference and must outlive the clip.
    return std::make_shared<AudioClip>("lazy", 48000, frames, [frames, &synthesised] {
        ++synthesised;
        return std::vector<float>(frames, 0.1f);
    });
}

TEST(AudioDeviceTest, AnOpenOutputHasAClipSynthesisedWhenItIsPlayedOnTheGameThread) {
    AudioDriver driver("dummy");
    AudioDevice device;
    ASSERT_TRUE(device.IsOpen()) << SDL_GetError();
    std::atomic<int> synthesised = 0;
    const AudioClipPtr clip = LazyTone(0.05, synthesised);
    EXPECT_FALSE(clip->IsSynthesised());
    device.Mixer().Play(clip, 1.0f, false);
    EXPECT_TRUE(clip->IsSynthesised()) << "before Play returns, so the audio thread never synthesises";
    // The second play reuses the samples made by the first, so the count stays at 1.
    device.Mixer().Play(clip, 1.0f, false);
    EXPECT_EQ(synthesised, 1);
}

TEST(AudioDeviceTest, SilentOutputSynthesisesNoClipAndEndsSoundsOnGameTime) {
    CaptureSink logs;
    Runtime runtime;
    AudioDevice device(AudioOutput::Silent);
    runtime.AddSystem(device);
    std::atomic<int> synthesised = 0;
    const auto shortVoice = device.Mixer().Play(LazyTone(0.05, synthesised), 1.0f, false);
    const auto looping = device.Mixer().Play(LazyTone(0.05, synthesised), 1.0f, true);
    // Six steps of 1/60 second pass the end of the 0.05 second clip, while the looping voice has
    // no end to reach.
    runtime.RunFor(0.1, 1.0 / 60);
    EXPECT_FALSE(device.Mixer().IsPlaying(shortVoice));
    EXPECT_TRUE(device.Mixer().IsPlaying(looping));
    EXPECT_EQ(synthesised, 0);
}

TEST(AudioDeviceTest, TheDummyDriverPullsTheMixFromItsOwnThread) {
    AudioDriver driver("dummy");
    CaptureSink logs;
    AudioDevice device;
    ASSERT_TRUE(device.IsOpen()) << SDL_GetError();
    EXPECT_TRUE(logs.Lines().empty());
    EXPECT_EQ(AudioMixer::Current(), &device.Mixer());

    const auto voice = device.Mixer().Play(Tone(0.05), 1.0f, false);
    // The driver consumes in real time; allow a slow machine plenty of room.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits on the real clock, as no runtime drives this device. The loop also ends at the
    // deadline, so the check after it tells a finished sound from a stuck one.
    while (device.Mixer().IsPlaying(voice) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(device.Mixer().IsPlaying(voice));
}

TEST(AudioDeviceTest, WithoutAnOutputItWarnsOnceAndSoundsEndOnGameTime) {
    AudioDriver driver("no-such-driver");
    CaptureSink logs;
    Log::SetConsoleEnabled(false);
    Runtime runtime;
    AudioDevice device;
    EXPECT_FALSE(device.IsOpen());
    // Asserted rather than expected, because the next line indexes the first entry.
    ASSERT_EQ(logs.Lines().size(), 1u);
    EXPECT_EQ(logs.Lines()[0].Level, LogLevel::Warning);
    EXPECT_TRUE(logs.ContainsPrefix("Audio: no output device could be opened"));

    runtime.AddSystem(device);
    const auto shortVoice = device.Mixer().Play(Tone(0.05), 1.0f, false);
    const auto longVoice = device.Mixer().Play(Tone(0.2), 1.0f, false);
    // After 0.1 seconds of game time the 0.05 second tone is over and the 0.2 second one is
    // halfway.
    runtime.RunFor(0.1, 1.0 / 60);
    EXPECT_FALSE(device.Mixer().IsPlaying(shortVoice));
    EXPECT_TRUE(device.Mixer().IsPlaying(longVoice));
    // Brings the total to about 0.22 seconds, just past the end of the longer tone.
    runtime.RunFor(0.12, 1.0 / 60);
    EXPECT_FALSE(device.Mixer().IsPlaying(longVoice));
    // Still the one warning from opening: playing and stepping without an output add no more.
    EXPECT_EQ(logs.Lines().size(), 1u);
}

TEST(AudioDeviceTest, SilentOutputOpensNothingAndSaysNothing) {
    CaptureSink logs;
    {
        // The inner block destroys the device before the last two checks, so they also cover its
        // destructor, which must leave no current mixer behind.
        AudioDevice device(AudioOutput::Silent);
        EXPECT_FALSE(device.IsOpen());
        EXPECT_EQ(AudioMixer::Current(), &device.Mixer());
    }
    EXPECT_TRUE(logs.Lines().empty());
    EXPECT_EQ(AudioMixer::Current(), nullptr);
}

}  // namespace
