// A video image drawn with OpenGL: the player's frame reaches the screen through its texture, and the
// atlas graphics drawn after it keep their own texture coordinates.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestClip.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UI.h"
#include "platform/video/VideoImage.h"
#include "platform/video/VideoPlayer.h"
#include "support/GameFixture.h"
#include "support/OffscreenGL.h"

using namespace engine;
using namespace videotest;

using VideoImageDrawnWithOpenGL = test::OffscreenGL;

TEST_F(VideoImageDrawnWithOpenGL, ShowsThePlayersFrame) {
    test::TempFolder folder;
    writeClip(folder.Path() / "clip.mp4");
    Runtime runtime;
    Scene& scene = runtime.GetScene();
    GameObject& root = scene.CreateGameObjectWith<RectTransform>("Canvas");
    root.AddComponent<Canvas>().ScaleMode = CanvasScaleMode::ConstantPixelSize;
    auto& videoRect = static_cast<RectTransform&>(
        scene.CreateGameObjectWith<RectTransform>("Video", &root.GetTransform()).GetTransform());
    // Full-range anchors with a zero size delta stretch the video over the whole canvas, whatever
    // the screen size.
    videoRect.SetAnchors({0, 0}, {1, 1});
    videoRect.SetSizeDelta({0, 0});
    auto& player = videoRect.GetGameObject().AddComponent<VideoPlayer>();
    videoRect.GetGameObject().AddComponent<VideoImage>();
    // Created after the video under the same parent, so it is drawn over it. Anchors and pivot at
    // (0, 0) make it cover 0..16 on both axes.
    auto& corner = static_cast<RectTransform&>(
        scene.CreateGameObjectWith<RectTransform>("Corner", &root.GetTransform()).GetTransform());
    corner.SetAnchors({0, 0}, {0, 0});
    corner.SetPivot({0, 0});
    corner.SetSizeDelta({16, 16});
    corner.GetGameObject().AddComponent<UIImage>().SetColor({0, 1, 0, 1});

    player.SetUrl("file://" + (folder.Path() / "clip.mp4").string());
    // Decoding takes real time, so the wait is bounded by the steady clock while each step
    // advances the game by 1/60 s. Play is not called: the player's default settings have to start
    // the clip once it has a URL.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!player.Texture() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        runtime.Step(1.0 / 60);
    }
    ASSERT_NE(player.Texture(), nullptr) << "the playing clip's first frame was decoded";

    const PixelSize size{128, 96};
    CanvasSystem ui(scene);
    ui.SetScreenSize({128, 96});
    const Image image = DrawAndCapture(scene, size, [&ui] { return &ui.BuildDrawList(); });
    // The 64-pixel-wide clip is drawn twice as wide, so screen x 32 shows clip column 16 (red) and
    // x 96 column 48 (blue). Row 60 keeps clear of the green corner, which the sample at (8, 8)
    // hits in its middle.
    EXPECT_TRUE(near(image.AtScreen(32, 60), k_Left));
    EXPECT_TRUE(near(image.AtScreen(96, 60), k_Right));
    EXPECT_TRUE(near(image.AtScreen(8, 8), {0, 1, 0, 1})) << "the atlas image after the video";
}
