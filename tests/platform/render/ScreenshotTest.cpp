// Real OpenGL through SDL's offscreen driver (Mesa llvmpipe over EGL): the demo scene is drawn and
// known pixels are checked against what the look promises.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "DemoScene.h"
#include "platform/random/Random.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/RenderSystem.h"
#include "support/GameFixture.h"
#include "support/OffscreenGL.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

::testing::AssertionResult Near(const Color& actual, const Color& expected, float tolerance) {
    // The largest channel difference decides, so one channel that is off cannot be averaged away.
    // Alpha is not compared. Colours and tolerance are in 0..1, hence 3 / 255.0f for three steps
    // of an 8-bit channel; the message shows 0..255.
    const float d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g), std::abs(actual.b - expected.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r * 255 << ", " << actual.g * 255 << ", " << actual.b * 255
                                         << "), expected (" << expected.r * 255 << ", " << expected.g * 255 << ", "
                                         << expected.b * 255 << ") within " << tolerance * 255;
}

Color Mix(const Color& a, const Color& b, float t) {
    // t is not clamped, so callers keep it in 0..1: 0 gives a, 1 gives b. Alpha is set to 1.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

/// The sky's colour in a direction, as the look defines it.
Color SkyColor(const SkyGradient& sky, const Vector3& dir) {
    // dir must have unit length. Splitting at the horizon keeps the base of pow from going
    // negative, which would give NaN with these exponents. Exponents below 1 make the colour
    // change fastest near the horizon: at dir.y = 0.1 the mix towards Top is already about 0.25.
    return dir.y >= 0 ? Mix(sky.Horizon, sky.Top, std::pow(dir.y, 0.6f)) : Mix(sky.Horizon, sky.Bottom, std::pow(-dir.y, 0.45f));
}

/// A lit, unshadowed opaque surface: wrapped diffuse, ambient, a small highlight, then fog.
Color LitSurface(const Color& base, const Vector3& n, const Vector3& point, const Vector3& eye, const Light& light,
                 const RenderSettings& s) {
    const Vector3 toLight = -light.Direction();
    const Vector3 toEye = glm::normalize(eye - point);
    // The dot product of -1..1 is mapped to 0..1 and squared, so a face edge-on to the light still
    // gets 0.25 and only one turned fully away gets none.
    const float wrap = glm::dot(n, toLight) * 0.5f + 0.5f;
    const float diffuse = wrap * wrap;
    const float specular = std::pow(std::max(glm::dot(n, glm::normalize(toLight + toEye)), 0.0f), 40.0f) * 0.12f;
    const Vector3 lightColor = Vector3{light.LightColor.r, light.LightColor.g, light.LightColor.b} * light.Intensity;
    // Ambient depends on the normal's height: factor 1.0 facing up, 0.9 sideways, 0.8 facing down.
    const Vector3 ambient = Vector3{s.AmbientColor.r, s.AmbientColor.g, s.AmbientColor.b} * (0.9f + 0.1f * n.y);
    const Vector3 c = Vector3{base.r, base.g, base.b} * (ambient + lightColor * diffuse) + lightColor * specular;
    const float f = s.Fog ? std::exp(-s.FogDensity * glm::length(eye - point)) : 1.0f;
    // Clamping comes before the fog: a channel of 1.4 at f = 0.5 contributes 0.5, not 0.7.
    // Swapping the two would change bright surfaces at a distance.
    const Color lit{std::min(c.x, 1.0f), std::min(c.y, 1.0f), std::min(c.z, 1.0f)};
    return Mix(s.FogColor, lit, f);
}

class Screenshot : public test::OffscreenGL {
protected:
    /// Draws the demo scene at `size` (confetti half a second in) and reads it back.
    Image Draw(demo::DemoScene& d, PixelSize size) {
        return DrawAndCapture(d.scene, size, [&d, size] { return &d.BuildUI(size); });
    }

    // An ASSERT that fails in here leaves this method only, so the caller's loop goes on to the
    // next sample count.
    void CheckKnownPixels();
};

}  // namespace

TEST_F(Screenshot, SkyLitBoxOutlineAndUIHaveTheirColoursRightWayUp) {
    for (const int samples : {1, 4}) {
        SCOPED_TRACE(std::to_string(samples) + " samples per pixel");
        std::string error;
        m_Renderer = GLRenderer::Create({.Samples = samples}, &error);
        ASSERT_NE(m_Renderer, nullptr) << error;
        CheckKnownPixels();
    }
}

void Screenshot::CheckKnownPixels() {
    demo::DemoScene d;
    d.confetti->Play();
    d.confetti->Step(0.5f);
    const PixelSize size{540, 960};
    const Image image = Draw(d, size);
    ASSERT_EQ(image.Width, size.Width);
    ASSERT_EQ(image.Height, size.Height);
    const RenderSettings& settings = RenderSettings::Active();

    // The top-left corner shows the sky in the direction of that pixel.
    const Ray corner = d.camera->ScreenPointToRay({2.5f, size.Height - 2.5f});
    // Screen coordinates start at the bottom left. 2.5 and Height - 2.5 are the centres of column
    // 2 and of row Height - 3 counted from below, so the ray and the sampled pixel agree.
    EXPECT_TRUE(Near(image.AtScreen(2, size.Height - 3), SkyColor(settings.Sky, corner.Direction), 3 / 255.0f))
        << "sky at the top-left corner";

    // The screen's centre lands on the box's front face, lit by the sun over the camera's shoulder.
    const Ray centre = d.camera->ScreenPointToRay({size.Width / 2.0f, size.Height / 2.0f});
    // Solves Origin.z + t * Direction.z = -1 for t. The asserts below confirm that the point lies
    // on the face, since the expected colour holds for that surface only.
    const float t = (-1.0f - centre.Origin.z) / centre.Direction.z;  // the front face is the plane z = -1
    const Vector3 hit = centre.GetPoint(t);
    ASSERT_LT(std::abs(hit.x), 1.0f);
    ASSERT_TRUE(hit.y > 0 && hit.y < 2) << "the centre ray must meet the front face";
    const Light& sun = *d.scene.FindObjectOfType<Light>();
    const Color expectedBox = LitSurface(demo::k_BoxColor, {0, 0, -1}, hit, centre.Origin, sun, settings);
    EXPECT_TRUE(Near(image.AtScreen(size.Width / 2, size.Height / 2), expectedBox, 6 / 255.0f)) << "lit box at the centre";

    // The outline band hugs the box's right edge from outside, not inside.
    const Vector3 edge = d.camera->WorldToScreenPoint({1, hit.y, -1});
    const int ex = static_cast<int>(std::lround(edge.x)), ey = static_cast<int>(edge.y);
    const float band = demo::k_OutlineWidth * size.Height / 1920.0f;
    EXPECT_TRUE(Near(image.AtScreen(ex + static_cast<int>(band * 0.4f), ey), demo::k_OutlineColor, 8 / 255.0f)) << "outline outside the edge";
    // expectedBox was computed for the centre; lighting and fog differ a little at the edge, so
    // the tolerance is twice as wide.
    EXPECT_TRUE(Near(image.AtScreen(ex - 4, ey), expectedBox, 12 / 255.0f)) << "no outline over the box";
    // In a negative check a wide tolerance is the stricter choice: some channel must differ from
    // the outline colour by more than 40 steps.
    EXPECT_FALSE(Near(image.AtScreen(ex + static_cast<int>(band) + 3, ey), demo::k_OutlineColor, 40 / 255.0f)) << "the band ends";

    // The UI quad is drawn at the bottom-left corner in its texture's colour.
    const float side = demo::k_UISize * size.Width;
    // The quad starts a quarter of its side from the left and the bottom, so its middle is at 0.75
    // of the side on both axes.
    const int ui = static_cast<int>(side * 0.25f + side / 2);
    EXPECT_TRUE(Near(image.AtScreen(ui, ui), demo::k_UIColor, 2 / 255.0f)) << "UI quad at the bottom left";

    // Pixels are RGBA bytes, so alpha sits at 3, 7, 11 and so on. ASSERT stops at the first bad
    // one instead of reporting up to 518400.
    for (std::size_t i = 3; i < image.Pixels.size(); i += 4) ASSERT_EQ(image.Pixels[i], 255) << "every pixel opaque";
}

TEST_F(Screenshot, PhoneSizesDrawTheSamePictureAndWritePngs) {
    const char* shots = std::getenv("DEFLECT_RENDER_SHOTS");  // keep the pictures somewhere to look at
    const test::TempFolder scratch;
    const fs::path folder = shots ? fs::path(shots) : scratch.Path();
    fs::create_directories(folder);
    for (const PixelSize size : {PixelSize{540, 960}, PixelSize{1080, 1920}}) {
        demo::DemoScene d;
        d.confetti->Play();
        d.confetti->Step(0.5f);
        d.puff->Play();
        d.puff->Step(0.15f);
        const Image image = Draw(d, size);
        ASSERT_EQ(image.Width, size.Width);
        ASSERT_EQ(image.Height, size.Height);
        // The same spots in screen proportions match at both sizes.
        const Ray corner = d.camera->ScreenPointToRay({2.5f, size.Height - 2.5f});
        EXPECT_TRUE(Near(image.AtScreen(2, size.Height - 3), SkyColor(RenderSettings::Active().Sky, corner.Direction), 3 / 255.0f));
        const float side = demo::k_UISize * size.Width;
        const int ui = static_cast<int>(side * 0.25f + side / 2);
        EXPECT_TRUE(Near(image.AtScreen(ui, ui), demo::k_UIColor, 2 / 255.0f));

        const fs::path file = folder / ("render-" + std::to_string(size.Width) + "x" + std::to_string(size.Height) + ".png");
        std::string error;
        ASSERT_TRUE(WritePng(image, file.string(), &error)) << error;
        int w = 0, h = 0, channels = 0;
        // The last argument forces four channels whatever the file holds, so the buffer has w * h
        // * 4 bytes and the offset below fits. channels reports the file's own count.
        unsigned char* loaded = stbi_load(file.c_str(), &w, &h, &channels, 4);
        ASSERT_NE(loaded, nullptr) << "the PNG reads back";
        EXPECT_EQ(w, size.Width);
        EXPECT_EQ(h, size.Height);
        // The cast comes first so that the product is formed in size_t. For 540 x 960 the offset
        // is 518399 * 4 = 2073596.
        const std::size_t last = (static_cast<std::size_t>(h) * w - 1) * 4;  // bottom-right pixel
        EXPECT_TRUE(std::equal(loaded + last, loaded + last + 4, image.Pixels.begin() + static_cast<long>(last)));
        stbi_image_free(loaded);
    }
}

TEST_F(Screenshot, CaptureBeforeAnyFrameSaysSo) {
    Image image;
    std::string error;
    EXPECT_FALSE(m_Renderer->Capture(image, &error));
    EXPECT_EQ(error, "no frame has been rendered yet");
}

TEST(WindowSurface, OpensAtItsSizeAndPresentsFramesWithoutGLErrors) {
    std::string error;
    auto window = Window::Create({.Title = "render test", .Width = 270, .Height = 480}, &error);
    if (!window) GTEST_SKIP() << "no window can open here: " << error;
    EXPECT_EQ(window->WindowSize(), (PixelSize{270, 480}));
    EXPECT_EQ(window->DrawableSize(), (PixelSize{270, 480})) << "no high-DPI scaling under this driver";
    auto renderer = GLRenderer::Create({}, &error);
    ASSERT_NE(renderer, nullptr) << error;
    demo::DemoScene d;
    RenderSystem system(d.scene, *renderer, window.get());
    system.Render();
    system.Render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(system.Stats().Views, 1);
    // The renderer goes while the window still exists, so its GL objects can be released. system
    // still refers to it and must not render after this.
    renderer.reset();
}

TEST_F(Screenshot, UITexturesAreUploadedAgainWhenTheirVersionChanges) {
    Scene empty;  // no camera: the UI alone over the cleared screen
    UITexture texture;
    texture.Id = 901;
    texture.Version = 1;
    texture.Width = texture.Height = 2;
    // Changes the pixels and leaves Version alone, so the test can vary one without the other.
    const auto fill = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        texture.Pixels.clear();
        for (int i = 0; i < 4; ++i) texture.Pixels.insert(texture.Pixels.end(), {r, g, b, 255});
    };
    UIDrawList ui;
    const Vector2 corners[4] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // The quad covers the whole 64 x 64 screen and its white tint leaves the texture's colour as
    // it is, so pixel (32, 32) shows the texture.
    ui.AddQuad(&texture, corners, uvs, {1, 1, 1, 1});
    m_Context->SetSize({64, 64});
    RenderSystem system(empty, *m_Renderer, m_Context.get());
    system.SetUIProvider([&ui] { return &ui; });
    const auto centre = [&] {
        system.Render();
        Image image;
        // EXPECT and not ASSERT, because ASSERT returns without a value, which a lambda returning
        // a colour does not allow.
        EXPECT_TRUE(m_Renderer->Capture(image, nullptr));
        return image.AtScreen(32, 32);
    };

    fill(255, 0, 0);
    EXPECT_TRUE(Near(centre(), {1, 0, 0}, 1 / 255.0f));
    fill(0, 0, 255);
    EXPECT_TRUE(Near(centre(), {1, 0, 0}, 1 / 255.0f)) << "same version: the uploaded pixels stay";
    texture.Version = 2;
    EXPECT_TRUE(Near(centre(), {0, 0, 1}, 1 / 255.0f)) << "a new version is uploaded";
}

namespace {

/// The mean colour of each cell of a grid over the picture, row by row.
std::vector<Color> CellMeans(const Image& image, int columns, int rows) {
    std::vector<Color> means;
    // Integer division drops pixels left over at the right and bottom; 540 x 960 in 6 by 10 cells
    // gives 90 x 96 with none left.
    const int w = image.Width / columns, h = image.Height / rows;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            Color sum{0, 0, 0, 0};
            for (int y = row * h; y < (row + 1) * h; ++y)
                for (int x = column * w; x < (column + 1) * w; ++x) {
                    const Color c = image.At(x, y);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 1};
                }
            const float n = static_cast<float>(w * h);
            means.push_back({sum.r / n, sum.g / n, sum.b / n, 1});
        }
    return means;
}

}  // namespace

TEST_F(Screenshot, LowerQualityLevelsStillDrawTheSceneInItsColoursWithTheUIAtFullSharpness) {
    const char* shots = std::getenv("DEFLECT_RENDER_SHOTS");
    const fs::path folder = shots ? fs::path(shots) : fs::temp_directory_path() / "deflect-render-test";
    fs::create_directories(folder);
    const PixelSize size{540, 960};
    const auto draw = [&](QualityLevel level) {
        m_Renderer->SetQuality(level);
        // The seed has to be set before the scene is built and the confetti stepped, or the random
        // numbers would continue from the previous level's draw.
        Random::Seed(7);  // the same confetti at every level
        demo::DemoScene d;
        d.confetti->Play();
        d.confetti->Step(0.5f);
        const Image image = Draw(d, size);
        std::string error;
        EXPECT_TRUE(WritePng(image, (folder / ("quality-" + std::string(QualityName(level)) + ".png")).string(), &error)) << error;
        return image;
    };
    // High is the reference for the other levels. Comparing means over cells tolerates edges
    // softened by scaling, while a wrong colour over a larger area still shows.
    const std::vector<Color> high = CellMeans(draw(QualityLevel::High), 6, 10);
    for (const QualityLevel level : {QualityLevel::Medium, QualityLevel::Low}) {
        SCOPED_TRACE(std::string(QualityName(level)));
        const Image image = draw(level);
        ASSERT_EQ(image.Width, size.Width) << "scaled up to the frame's size";
        ASSERT_EQ(image.Height, size.Height);
        const std::vector<Color> cells = CellMeans(image, 6, 10);
        for (std::size_t i = 0; i < cells.size(); ++i)
            EXPECT_TRUE(Near(cells[i], high[i], 10 / 255.0f)) << "cell " << i % 6 << ", " << i / 6 << " (from the top left)";
        // The UI is drawn after scaling: its quad keeps its exact colour right to its edge.
        const float side = demo::k_UISize * size.Width;
        // One pixel inside the quad's lower left corner, where scaling the UI along with the scene
        // would blend in the background.
        const int inner = static_cast<int>(side * 0.25f) + 1;
        EXPECT_TRUE(Near(image.AtScreen(inner, inner), demo::k_UIColor, 2 / 255.0f)) << "UI quad's corner pixel";
    }
}
