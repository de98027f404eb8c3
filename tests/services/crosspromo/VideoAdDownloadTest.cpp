// The promotion video downloaded as base64 text from an HTTP server on 127.0.0.1, and the one carried
// in a component's own data: what plays, what each failure says, and what is left on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/scene/GameObject.h"
#include "platform/sdk/CurlHttp.h"
#include "platform/text/Base64.h"
#include "platform/video/VideoPlayer.h"
#include "services/crosspromo/VideoAdPlayer.h"
#include "services/crosspromo/VideoAdPlayerChunks.h"
#include "support/GameFixture.h"
#include "support/LocalHttpServer.h"
#include "support/LogChecks.h"

namespace {

using TessalySDKSlim::VideoAdPlayer;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// list.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// One of the authored promotion clips.
std::filesystem::path clip(int n) {
    return engine::AssetStore::DefaultRoot() / "video" / ("promo_" + std::to_string(n) + ".mp4");
}

// Runs a real download within the test: the local server supplies the body, the client fetches it
// under short limits, MakeAd builds the object that asks for it, and RunUntil turns frames until
// there is a result.
class VideoAdDownloadTest : public test::GameFixture {
protected:
    // The limits come from a static function, so they are available while the members are still
    // being built.
    VideoAdDownloadTest() : client(limits()) { engine::HttpClient::SetCurrent(&client); }
    // The current client is a pointer to a member. The destructor body runs before members are
    // destroyed, so the pointer is cleared while the client still exists.
    ~VideoAdDownloadTest() override { engine::HttpClient::SetCurrent(nullptr); }

    static engine::HttpLimits limits() {
        engine::HttpLimits l;
        l.ConnectTimeoutSeconds = 2;
        l.TotalTimeoutSeconds = 5;
        // Shorter than the total limit of five seconds, so a stalled transfer ends as too slow and
        // not as a general timeout. All the limits also lie well inside the ten seconds RunUntil
        // waits.
        l.StallSeconds = 1;
        l.MaxBytes = 400'000;
        return l;
    }
    /// An ad object whose first child, inactive, holds the video player.
    VideoAdPlayer& MakeAd(const std::string& url) {
        engine::GameObject& ad = GetScene().CreateGameObject("VideoAd");
        engine::GameObject& screen = GetScene().CreateGameObject("Screen", &ad.GetTransform());
        // Starts hidden, with play on awake turned off below, so that a visible, playing video can
        // only be the component's doing.
        screen.SetActive(false);
        player = &screen.AddComponent<engine::VideoPlayer>();
        player->PlayOnAwake = false;
        auto& component = ad.AddComponent<VideoAdPlayer>();
        component.VideoPlayer = player;
        component.VideoAdUrlBase64 = url;
        return component;
    }
    /// Frames of no time until `done` or 10 s of real time.
    bool RunUntil(const std::function<bool()>& done) {
        // The wait is measured in real time because the transfer does not follow game time. The
        // short sleep leaves the processor to it between frames, and a false result means the time
        // ran out.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Step(0);
        }
        return true;
    }
    // Waits also end on an error line, so a failed download is reported at once and not after ten
    // seconds.
    bool Failed() { return !test::Errors(Logs).empty(); }
    std::filesystem::path AdFile() const { return DataFolder() / "VideoAd.mp4"; }
    // A finished download, good or bad, must leave no such partial file behind.
    bool PartLeft() const { return std::filesystem::exists(DataFolder() / "VideoAd.mp4.part"); }

    test::LocalHttpServer server{2};
    // Declared after the server, so it is destroyed first and the server outlives it.
    engine::CurlHttpClient client;
    engine::VideoPlayer* player = nullptr;
};

}  // namespace

TEST_F(VideoAdDownloadTest, AGoodBase64BodyIsSavedAndPlays) {
    server.Serve("ad", engine::EncodeBase64(readBytes(clip(1))));
    MakeAd(server.Url("/text/ad"));
    ASSERT_TRUE(RunUntil([&] { return player->IsPlaying() || Failed(); })) << "the video plays";
    EXPECT_EQ(test::Errors(Logs), std::vector<std::string>{});
    EXPECT_EQ(readBytes(AdFile()), readBytes(clip(1)));
    // The player is given the saved file, not the address the text came from.
    EXPECT_EQ(player->Url(), "file://" + AdFile().string());
    EXPECT_TRUE(player->GetGameObject().ActiveSelf()) << "the first child is shown";
    EXPECT_FALSE(PartLeft());
}

TEST_F(VideoAdDownloadTest, EachFailureIsOneErrorLineAndKeepsTheEarlierFile) {
    // The first four characters are valid and the space comes next, at position 4 counting from
    // zero, as the expected message says.
    server.Serve("garbage", "this is <html> and not base64");
    // Four bytes over the limit of 400,000. The length is a multiple of four and the letters are
    // valid base64, so only the size can make it fail.
    server.Serve("big", std::string(400'004, 'A'));
    // Valid base64 that decodes to plain text, so it passes the decoding step and fails only when
    // the result is examined as a video.
    server.Serve("notvideo", engine::EncodeBase64({'n', 'o', 't', ' ', 'a', ' ', 'v', 'i', 'd', 'e', 'o'}));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {server.Url("/text/none"), "HTTP 404"},
        {test::LocalHttpServer::RefusedUrl(), "Failed to connect"},
        {server.Url("/stall"), "Operation too slow"},
        {server.Url("/text/garbage"), "bad base64 character ' ' at position 4"},
        {server.Url("/text/big"), "the response is larger than 400000 bytes"},
        {server.Url("/text/notvideo"), "the video cannot be played: not an MP4 file"},
    };
    // The first round starts with no saved video and must leave none; the second starts from clip
    // 2 and must leave it byte for byte. The copy also depends on the first round, because
    // copy_file throws if the target exists.
    for (bool earlierFile : {false, true}) {
        if (earlierFile) std::filesystem::copy_file(clip(2), AdFile());
        for (const auto& [url, says] : cases) {
            SCOPED_TRACE(url + (earlierFile ? " over an earlier file" : ""));
            // Clears the previous case's error; otherwise the wait would end at once and the count
            // of one would be wrong.
            Logs.Clear();
            VideoAdPlayer& ad = MakeAd(url);
            ASSERT_TRUE(RunUntil([&] { return Failed(); }));
            const std::vector<std::string> errors = test::Errors(Logs);
            ASSERT_EQ(errors.size(), 1u);
            // Searching backwards from position 0 can match only at the start, so this tests the
            // prefix.
            EXPECT_EQ(errors[0].rfind("Failed to download base64 string: ", 0), 0u) << errors[0];
            EXPECT_NE(errors[0].find(says), std::string::npos) << errors[0];
            EXPECT_EQ(std::filesystem::exists(AdFile()), earlierFile);
            if (earlierFile) {
                EXPECT_EQ(readBytes(AdFile()), readBytes(clip(2)));
            }
            EXPECT_FALSE(PartLeft());
            // Gives a late start of the video a chance to show before the player is checked.
            RunFor(0.1);
            EXPECT_FALSE(player->IsPrepared()) << "the player is left without a video";
            // The player sits below this object and goes with it, so the pointer must not be used
            // until the next MakeAd sets it again.
            GetScene().Destroy(ad.GetGameObject());
            Step(0);
        }
    }
}

TEST_F(VideoAdDownloadTest, TheEmbeddedVideoPlaysAndCutsIntoChunks) {
    // Must come before the template is loaded, since the load goes through the current asset
    // store.
    UseAssets(engine::AssetStore::DefaultRoot());
    auto authored = engine::AssetStore::Current().LoadTemplate("templates/ui/VideoAdChunks.json");
    ASSERT_TRUE(authored) << authored.Error;
    engine::GameObject& object = engine::Instantiate(GetScene(), *authored.Value);
    auto& chunks = *object.GetComponent<TessalySDKSlim::VideoAdPlayerChunks>();
    player = object.GetComponent<engine::VideoPlayer>();
    ASSERT_TRUE(RunUntil([&] { return player->IsPlaying() || Failed(); }));
    EXPECT_EQ(readBytes(DataFolder() / "videoad.mp4"), readBytes(clip(3))) << "it carries the third promotion clip";

    Logs.Clear();
    // The text has 12 characters and stands for 8 bytes: three groups of three less one for the
    // padding sign. The cutting works on the text and not on the bytes, so a size of 5 gives
    // pieces of 5, 5 and 2 characters with 7, 2 and 0 left.
    chunks.ConvertToStringChunks("QUJDREVGR0g=", 5);
    const std::string folder = DataFolder().string();
    std::vector<std::string> lines;
    for (const auto& line : Logs.Lines()) lines.push_back(line.Text);
    EXPECT_EQ(lines, (std::vector<std::string>{"String Length: 12", "Bytes Length: 8",
                                               folder + "/part_0.txt Length=5 ChunkSize=5 Left=7",
                                               folder + "/part_1.txt Length=5 ChunkSize=5 Left=2",
                                               folder + "/part_2.txt Length=2 ChunkSize=5 Left=0"}));
    // The last piece is shorter and holds the final two characters, including the padding sign,
    // with nothing added.
    EXPECT_EQ(readBytes(DataFolder() / "part_2.txt"), (std::vector<std::uint8_t>{'g', '='}));
}
