/*
 * Encodes a short two-colour clip for each test, then checks it first through the decoder alone
 * and afterwards through a video player in a running scene. The decoder tests pull frames until
 * Next returns false. The player tests step a virtual clock themselves, while a worker thread
 * prepares the video in real time. They therefore wait with zero-length steps until the worker has
 * caught up, and only then compare times and frame counts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoEncoder.h"
#include "platform/video/VideoPlayer.h"
#include "TestClip.h"
#include "support/GameFixture.h"

using namespace engine;
using namespace videotest;

namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the file is complete when this
// returns. Existing content is replaced.
void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// The colour at (x, y) of an RGBA frame, 0..1.
Color pixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    // Rows are packed without padding, four bytes a pixel: (16, 24) at width 64 starts at byte (24
    // * 64 + 16) * 4 = 6208.
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

class VideoFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        // A fatal assertion inside writeClip also counts as a failure of SetUp, so GoogleTest then
        // skips the test body.
        writeClip(clip);
    }
    void TearDown() override { Log::SetConsoleEnabled(true); }
    test::TempFolder folder;
    // Built from `folder`, which must stay declared above it.
    std::filesystem::path clip = folder.Path() / "clip.mp4";
};

}  // namespace

TEST_F(VideoFiles, ClipDecodesToEveryFrameAtItsSizeWithTheColoursEncoded) {
    std::string error;
    auto decoder = VideoDecoder::OpenFile(clip, {}, &error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_EQ(decoder->Info().Width, k_Width);
    EXPECT_EQ(decoder->Info().Height, k_Height);
    EXPECT_NEAR(decoder->Info().Duration, 1.0, 0.05);
    VideoFrame frame;
    std::vector<VideoFrame> frames;
    while (decoder->Next(frame, true, &error)) frames.push_back(frame);
    // Next returns false at the end of the clip too; the empty error shows that the loop ended
    // there and not on a failure.
    EXPECT_EQ(error, "");
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(k_Frames));
    EXPECT_NEAR(frames[1].Time - frames[0].Time, 1.0 / k_Fps, 1e-6);
    ASSERT_EQ(frames[0].Pixels.size(), static_cast<std::size_t>(k_Width) * k_Height * 4);
    // Columns 16 and 48 are the middles of the two halves, away from the edge at 32 where chroma
    // subsampling mixes red and blue.
    EXPECT_TRUE(near(pixelAt(frames[0].Pixels, k_Width, k_Width / 4, k_Height / 2), k_Left));
    EXPECT_TRUE(near(pixelAt(frames[0].Pixels, k_Width, 3 * k_Width / 4, k_Height / 2), k_Right));

    // Without pixels: the same frames and times, nothing decoded; and again after a rewind.
    ASSERT_TRUE(decoder->Rewind(&error)) << error;
    std::vector<double> times;
    while (decoder->Next(frame, false, &error)) {
        // `frame` is the object the pixel loop filled, so Next must leave Pixels empty, not merely
        // skip writing them.
        EXPECT_TRUE(frame.Pixels.empty());
        times.push_back(frame.Time);
    }
    ASSERT_EQ(times.size(), frames.size());
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_DOUBLE_EQ(times[i], frames[i].Time);
}

TEST_F(VideoFiles, MemoryGivesTheSameFramesAsTheFile) {
    std::string error;
    auto decoder = VideoDecoder::OpenMemory(readBytes(clip), {}, &error);
    ASSERT_TRUE(decoder) << error;
    VideoFrame frame;
    int count = 0;
    while (decoder->Next(frame, true, &error)) ++count;
    EXPECT_EQ(count, k_Frames);
    // Relies on the final, failing Next leaving the last decoded frame in `frame`.
    EXPECT_TRUE(near(pixelAt(frame.Pixels, k_Width, 3 * k_Width / 4, 1), k_Right));
}

TEST_F(VideoFiles, EachBadFileIsRefusedWithItsReason) {
    const std::vector<std::uint8_t> good = readBytes(clip);
    // Make puts the file at the given path, Limits are what it is opened with, and Says is a part
    // of the expected error.
    struct Case {
        std::string Name;
        std::function<void(const std::filesystem::path&)> Make;
        VideoLimits Limits;
        std::string Says;
    };
    // The returned function owns a copy of the bytes, so the temporary vectors in the table may go
    // away before it runs.
    const auto bytes = [](std::vector<std::uint8_t> b) {
        return [b](const std::filesystem::path& p) { writeBytes(p, b); };
    };
    const auto copy = [&](const std::filesystem::path& p) { writeBytes(p, good); };
    // "missing" writes nothing, so its path does not exist. The last three cases use the good clip
    // and lower one limit each; the others keep their defaults, hence the 1920 in the "too wide"
    // message.
    const std::vector<Case> cases = {
        {"missing", [](const std::filesystem::path&) {}, {}, "cannot read the file"},
        {"empty", bytes({}), {}, "the file is empty"},
        {"text", bytes({'h', 'e', 'l', 'l', 'o', ' ', 'v', 'i', 'd', 'e', 'o', '\n'}), {}, "not an MP4 file"},
        {"truncated",
         bytes({good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)}),
         {},
         "not an MP4 file"},
        {"too big", copy, {.MaxBytes = 1000}, "bytes, more than the 1000 allowed"},
        {"too wide", copy, {.MaxWidth = 32}, "the video is 64 x 48 pixels, more than the 32 x 1920 allowed"},
        {"too long", copy, {.MaxSeconds = 0.5}, "the video lasts 1.0 s, more than the 0.5 s allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto path = folder.Path() / (c.Name + ".mp4");
        c.Make(path);
        std::string error;
        EXPECT_FALSE(VideoDecoder::OpenFile(path, c.Limits, &error));
        EXPECT_NE(error.find(c.Says), std::string::npos) << error;
    }
}

namespace {

/// A running scene with one video player on a virtual clock.
class PlayerFixture : public VideoFiles {
protected:
    void TearDown() override {
        // The time scale is global, so a test that stops game time would otherwise freeze the ones
        // after it.
        Time::SetTimeScale(1);
        VideoFiles::TearDown();
    }
    VideoPlayer& MakePlayer(VideoPixels pixels = VideoPixels::Always) {
        GameObject& object = runtime.GetScene().CreateGameObject("Video");
        auto& player = object.AddComponent<VideoPlayer>();
        // Set before the first step, so the player stays idle until a test calls Prepare or Play.
        player.PlayOnAwake = false;
        player.Pixels = pixels;
        player.SetUrl("file://" + clip.string());
        return player;
    }
    /// Frames that take no time until `done` holds, waiting for the worker thread (at most 10 s).
    bool RunUntil(const std::function<bool()>& done) {
        // The limit is in real time because steps of 0 leave the virtual clock where it is. The
        // condition is tested before stepping, so one that already holds costs no frame.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            runtime.Step(0);
        }
        return true;
    }
    /// Plays `seconds` in frames of 1/30 s, letting the worker catch up after each.
    void Play(VideoPlayer& player, double seconds) {
        // The small margin keeps accumulated rounding from adding a frame: 0.5 s is 15 steps.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 30) {
            runtime.Step(1.0 / 30);
            // Frames due so far, from the total time played over all loops, plus one for the frame
            // at time 0: 0.5 s gives 15 + 1 = 16. The 1e-6 stops a product just under a whole
            // number from losing a frame. A clip that does not loop is capped at its 30 frames,
            // since waiting for a 31st would run into the time limit.
            const std::int64_t due = std::min<std::int64_t>(
                static_cast<std::int64_t>((player.LoopsDone() * player.Length() + player.Time()) * k_Fps + 1e-6) + 1,
                player.IsLooping ? INT64_MAX : k_Frames);
            RunUntil([&] { return player.FramesShown() >= due || !player.IsPlaying(); });
        }
    }
    CaptureSink logs;
    Runtime runtime;
};

}  // namespace

TEST_F(PlayerFixture, PreparesThenPlaysFramesIntoItsTexture) {
    VideoPlayer& player = MakePlayer();
    EXPECT_FALSE(player.IsPrepared());
    player.Prepare();
    ASSERT_TRUE(RunUntil([&] { return player.IsPrepared(); }));
    EXPECT_EQ(player.Width(), k_Width);
    EXPECT_EQ(player.Height(), k_Height);
    EXPECT_NEAR(player.Length(), 1.0, 0.05);
    EXPECT_FALSE(player.IsPlaying());
    // Preparing only makes the size and length known; a picture appears once the clip plays.
    EXPECT_EQ(player.Texture(), nullptr);

    player.Play();
    Play(player, 0.5);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_NEAR(player.Time(), 0.5, 1e-3);
    EXPECT_EQ(player.FramesShown(), 16);  // frames at 0, 1/30, ... 15/30
    const UITexture* texture = player.Texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width, k_Width);
    EXPECT_TRUE(near(pixelAt(texture->Pixels, k_Width, k_Width / 4, k_Height / 2), k_Left));
}

TEST_F(PlayerFixture, LoopsOrStopsOnTheLastFrame) {
    VideoPlayer& looping = MakePlayer();
    looping.Play();
    ASSERT_TRUE(RunUntil([&] { return looping.IsPlaying(); }));
    // 1.5 s of a clip of about 1 s is one full loop and half of the next, so at least 30 + 15
    // frames. The tolerance on Time allows for a length slightly off 1 s.
    Play(looping, 1.5);
    EXPECT_TRUE(looping.IsPlaying());
    EXPECT_EQ(looping.LoopsDone(), 1);
    EXPECT_NEAR(looping.Time(), 0.5, 0.05);
    EXPECT_GE(looping.FramesShown(), k_Frames + 15);

    VideoPlayer& once = MakePlayer();
    once.IsLooping = false;
    once.Play();
    ASSERT_TRUE(RunUntil([&] { return once.IsPlaying(); }));
    Play(once, 1.5);
    EXPECT_TRUE(RunUntil([&] { return !once.IsPlaying(); }));  // once the worker has found the end
    EXPECT_EQ(once.FramesShown(), k_Frames);
    EXPECT_DOUBLE_EQ(once.Time(), once.Length());
    EXPECT_NE(once.Texture(), nullptr);
    once.Play();
    ASSERT_TRUE(RunUntil([&] { return once.IsPlaying(); }));
    // Exactly 0, because RunUntil waits with steps that take no time.
    EXPECT_EQ(once.Time(), 0) << "played to its end, it starts again";
}

TEST_F(PlayerFixture, PauseHoldsTheClockAndPlayResumes) {
    VideoPlayer& player = MakePlayer();
    player.Play();
    ASSERT_TRUE(RunUntil([&] { return player.IsPlaying(); }));
    Play(player, 0.3);
    player.Pause();
    const std::int64_t shown = player.FramesShown();
    // Half a second passes while paused; neither the time nor the frame count may move.
    runtime.RunFor(0.5, 1.0 / 30);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_NEAR(player.Time(), 0.3, 1e-3);
    EXPECT_EQ(player.FramesShown(), shown);
    player.Play();
    // Resuming continues from 0.3 s, so another 0.2 s ends at 0.5 s.
    Play(player, 0.2);
    EXPECT_NEAR(player.Time(), 0.5, 1e-3);
}

TEST_F(PlayerFixture, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot) {
    VideoPlayer& game = MakePlayer();
    VideoPlayer& real = MakePlayer();
    real.TimeReference = VideoTime::RealTime;
    game.Play();
    real.Play();
    ASSERT_TRUE(RunUntil([&] { return game.IsPlaying() && real.IsPlaying(); }));
    // Changed only once both play; the waiting steps took no time, so both clocks are still at 0
    // and the 0.3 s below reaches the real-time player alone.
    Time::SetTimeScale(0);
    runtime.RunFor(0.3, 1.0 / 30);
    EXPECT_NEAR(game.Time(), 0, 1e-6);
    EXPECT_NEAR(real.Time(), 0.3, 1e-3);
}

TEST_F(PlayerFixture, WithoutDrawingItKeepsTheTimingAndDecodesNoPixels) {
    // No OpenGL context is current here, so nothing would draw the frames.
    VideoPlayer& player = MakePlayer(VideoPixels::WhenDrawn);
    player.Play();
    ASSERT_TRUE(RunUntil([&] { return player.IsPlaying(); }));
    Play(player, 0.5);
    // The same count as with pixels: a frame counts as shown when its time comes, even if its
    // picture was not decoded.
    EXPECT_EQ(player.FramesShown(), 16);
    EXPECT_EQ(player.Texture(), nullptr);
}

TEST_F(PlayerFixture, ABadFileIsOneErrorLineAndAnEmptyPlayer) {
    // Replaces the clip from SetUp before the player opens it.
    writeBytes(clip, {'n', 'o', 't', ' ', 'a', ' ', 'v', 'i', 'd', 'e', 'o'});
    VideoPlayer& player = MakePlayer();
    player.Play();
    ASSERT_TRUE(RunUntil([&] { return !logs.Lines().empty(); }));
    // Keeps running after the first line, to show that the failure is not logged again on later
    // frames.
    runtime.RunFor(0.5, 1.0 / 30);
    ASSERT_EQ(logs.Lines().size(), 1u);
    EXPECT_EQ(logs.Lines()[0].Level, LogLevel::Error);
    // rfind from position 0 can match only at the start, so this tests the prefix and allows more
    // text after it.
    EXPECT_EQ(logs.Lines()[0].Text.rfind(
                  "VideoPlayer 'Video': cannot play 'file://" + clip.string() + "': not an MP4 file", 0),
              0u)
        << logs.Lines()[0].Text;
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Texture(), nullptr);
}
