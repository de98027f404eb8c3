// What the render system collects from the scene and what a frame costs, through the null backend:
// batching, layers, hidden objects, overrides, outlines, camera order.
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Scene.h"

using namespace engine;

namespace {

const MeshShape k_Cube{.Kind = MeshKind::Box, .Size = {1, 1, 1}};
const MeshShape k_Ball{.Kind = MeshKind::Sphere, .Radius = 0.5f};

// Members are declared in the order they depend on each other: the system is built from the scene
// and the renderer. The UI list stays empty unless a test adds quads, so it adds no draw calls.
struct RenderSystemFixture : ::testing::Test {
    Scene scene;
    NullRenderer renderer;
    RenderSystem system{scene, renderer};
    UIDrawList ui;

    RenderSystemFixture() {
        system.SetScreenSize({540, 960});
        system.SetUIProvider([this] { return &ui; });
    }
    // The screen size is held statically by Camera and would carry over into later tests, so the
    // destructor puts 1080 x 1920 back.
    ~RenderSystemFixture() override { Camera::SetScreenSize(1080, 1920); }

    Camera& AddCamera(const char* name, float depth) {
        Camera& c = scene.CreateGameObject(name).AddComponent<Camera>();
        c.SetDepth(depth);
        c.GetTransform().SetPosition({0, 0, -10});
        return c;
    }
    MeshRenderer& Add(const char* name, const MeshShape& shape, int layer = 0) {
        GameObject& go = scene.CreateGameObject(name);
        go.SetLayer(layer);
        auto& r = go.AddComponent<MeshRenderer>();
        r.SetShape(shape);
        return r;
    }
    static std::int64_t Triangles(const MeshShape& s) {
        // The count is read from the mesh library, so expectations follow the real tessellation of
        // a shape.
        return static_cast<std::int64_t>(MeshLibrary::Get(MeshLibrary::Acquire(s)).TriangleCount());
    }
};

}  // namespace

TEST_F(RenderSystemFixture, SameMeshesShareOneDrawCallPerPass) {
    AddCamera("cam", 0);
    scene.CreateGameObject("sun").AddComponent<Light>();
    for (const char* n : {"a", "b", "c"}) Add(n, k_Cube);
    Add("ball", k_Ball);
    system.Render();
    const FrameStats& s = system.Stats();
    // sky + shadow (cube, ball) + opaque (cube, ball)
    EXPECT_EQ(s.DrawCalls, 5);
    // The sky counts as one triangle, and each mesh is drawn twice, in the shadow pass and the
    // opaque pass. MeshInstances counts an object once even though two passes draw it.
    EXPECT_EQ(s.Triangles, 1 + 2 * (3 * Triangles(k_Cube) + Triangles(k_Ball)));
    EXPECT_EQ(s.MeshInstances, 4);
}

TEST_F(RenderSystemFixture, HiddenAndMaskedObjectsAreNotDrawn) {
    Camera& cam = AddCamera("cam", 0);
    cam.SetClearMode(CameraClear::SolidColor);
    // Bit 0 admits layer 0 alone, which is what Add uses by default; the cube on layer 11 would
    // need bit 11.
    cam.SetCullingMask(1u << 0);
    Add("shown", k_Cube);
    Add("disabled", k_Cube).SetEnabled(false);
    Add("inactive", k_Cube).GetGameObject().SetActive(false);
    Add("other layer", k_Cube, 11);
    const RenderFrame frame = system.CollectFrame();
    ASSERT_EQ(frame.Views.size(), 1u);
    EXPECT_EQ(frame.Views[0].Meshes.size(), 1u);
    system.Render();
    EXPECT_EQ(system.Stats().DrawCalls, 1) << "no sky, no light: one opaque batch";
}

TEST_F(RenderSystemFixture, ARendererIsDrawnExactlyWhileItRunsAndKeepsItsPlace) {
    AddCamera("cam", 0);
    const std::vector<std::string> all{"left", "middle", "right"}, others{"left", "right"};
    std::vector<MeshRenderer*> renderers;
    for (const std::string& name : all) {
        renderers.push_back(&Add(name.c_str(), k_Cube));
        // The size is read after the push, so the objects sit at x = 1, 2 and 3 and can be told
        // apart by position.
        renderers.back()->GetTransform().SetPosition({static_cast<float>(renderers.size()), 0, 0});
    }
    // Names come back in draw order, so comparing the lists checks the order as well. Column 3 of
    // the world matrix is the translation, and its x identifies the object: x = 2 gives index 1,
    // middle.
    const auto drawn = [&] {
        std::vector<std::string> names;
        const RenderFrame frame = system.CollectFrame();
        for (const MeshInstance& m : frame.Views[0].Meshes)
            names.push_back(all[static_cast<std::size_t>(m.World[3].x) - 1]);
        return names;
    };
    MeshRenderer& middle = *renderers[1];
    EXPECT_EQ(drawn(), all);
    middle.SetEnabled(false);
    EXPECT_EQ(drawn(), others);
    middle.SetEnabled(true);
    EXPECT_EQ(drawn(), all) << "enabled again, it is drawn in its old place";
    middle.GetGameObject().SetActive(false);
    EXPECT_EQ(drawn(), others);
    middle.GetGameObject().SetActive(true);
    EXPECT_EQ(drawn(), all);

    const Ref<MeshRenderer> ref(middle);
    // Destroy only marks the object; EndOfFrame removes it. After that, middle and its pointer in
    // the list dangle and must not be touched, while the Ref turns false.
    scene.Destroy(middle.GetGameObject());
    EXPECT_EQ(drawn(), all) << "drawn until the end of the frame, as it is updated until then";
    scene.EndOfFrame(0);
    ASSERT_FALSE(ref);
    EXPECT_EQ(drawn(), others) << "and never again once it is gone";
    system.Render();
    EXPECT_EQ(system.Stats().MeshInstances, 2);
}

TEST_F(RenderSystemFixture, PropertyBlockOverridesReachTheFrameAndLeaveTheMaterial) {
    AddCamera("cam", 0);
    MeshRenderer& chest = Add("chest", k_Cube);
    chest.GetMaterial().BaseColor = {0.2f, 0.4f, 0.6f, 1};
    chest.GetMaterial().RimColor = {1, 0.8f, 0.2f, 0};
    MaterialPropertyBlock block;
    // The block is filled from the renderer's current overrides, of which there are none yet.
    // Edits to it reach the renderer through SetPropertyBlock.
    chest.GetPropertyBlock(block);
    EXPECT_TRUE(block.IsEmpty());
    block.SetColor("_RimColor", {1, 0.8f, 0.2f, 0.8f});
    chest.SetPropertyBlock(block);

    const RenderFrame frame = system.CollectFrame();
    const MeshInstance& m = frame.Views[0].Meshes[0];
    EXPECT_EQ(m.Rim, (Color{1, 0.8f, 0.2f, 0.8f}));
    EXPECT_EQ(m.Base, (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(chest.GetMaterial().GetColor("_RimColor").a, 0) << "the renderer's material is untouched";
}

TEST_F(RenderSystemFixture, SeeThroughMeshesAreSortedFarToNearAndCastNoShadow) {
    AddCamera("cam", 0).SetClearMode(CameraClear::SolidColor);
    scene.CreateGameObject("sun").AddComponent<Light>();
    MeshRenderer& near = Add("near", k_Cube);
    MeshRenderer& far = Add("far", k_Cube);
    near.GetTransform().SetPosition({0, 0, 1});
    far.GetTransform().SetPosition({0, 0, 20});
    // Alpha 0.5 makes the cubes see-through. The solid clear rules out a sky draw, and with a
    // light present a shadow would show up as an extra call.
    for (MeshRenderer* r : {&near, &far}) r->GetMaterial().BaseColor.a = 0.5f;
    system.Render();
    // two see-through cubes, far first then near: one batch, since they are neighbours of one mesh
    EXPECT_EQ(system.Stats().DrawCalls, 1);
    MeshRenderer& ball = Add("ball", k_Ball);
    ball.GetMaterial().BaseColor.a = 0.5f;
    // Seen from the camera at z = -10 the ball is 20 away, between the cubes at 11 and 30. In
    // creation order the two cubes would be neighbours and the frame would need 2 calls; sorting
    // by distance gives 3.
    ball.GetTransform().SetPosition({0, 0, 10});
    system.Render();
    EXPECT_EQ(system.Stats().DrawCalls, 3) << "a ball between them splits the run: cube, ball, cube";
}

TEST_F(RenderSystemFixture, OutlinesCoverTheRenderersBeneathAndScaleWithTheScreen) {
    AddCamera("cam", 0).SetClearMode(CameraClear::SolidColor);
    MeshRenderer& body = Add("body", k_Cube);
    GameObject& part = scene.CreateGameObject("part", &body.GetTransform());
    part.AddComponent<MeshRenderer>().SetShape(k_Ball);
    Outline& outline = body.GetGameObject().AddComponent<Outline>();
    outline.SetColor({1, 1, 0, 1});
    outline.SetWidth(10);

    RenderFrame frame = system.CollectFrame();
    ASSERT_EQ(frame.Views[0].Outlines.size(), 2u);
    // Widths are given for a screen 1920 high, so 10 becomes 5 pixels at a height of 960.
    EXPECT_FLOAT_EQ(frame.Views[0].Outlines[0].WidthPixels, 10 * 960.0f / 1920.0f);
    system.Render();
    EXPECT_EQ(system.Stats().DrawCalls, 2 + 2 * 2) << "opaque cube and ball, then mask and band for each";

    // The unary plus turns each captureless lambda into a plain function pointer; without it the
    // list would hold three different types and not compile.
    for (auto hide : {+[](Outline& o) { o.Remove(); }, +[](Outline& o) { o.SetWidth(0); },
                      +[](Outline& o) { o.SetColor({1, 1, 0, 0}); }}) {
        // Each pass first undoes all three ways of hiding, so an empty list can come only from the
        // one under test.
        outline.Show();
        outline.SetWidth(10);
        outline.SetColor({1, 1, 0, 1});
        hide(outline);
        EXPECT_TRUE(system.CollectFrame().Views[0].Outlines.empty());
    }
}

TEST_F(RenderSystemFixture, CamerasDrawInDepthOrderAndScreenSizeFollowsTheTarget) {
    // The overlay is created first but has the greater depth, so the order of the views must come
    // from depth and not from creation.
    Camera& overlay = AddCamera("overlay", 5);
    overlay.SetClearMode(CameraClear::DepthOnly);
    AddCamera("main", -1);
    system.SetScreenSize({300, 600});
    const RenderFrame frame = system.CollectFrame();
    ASSERT_EQ(frame.Views.size(), 2u);
    EXPECT_EQ(frame.Views[0].Clear, CameraClear::Sky);
    EXPECT_EQ(frame.Views[1].Clear, CameraClear::DepthOnly);
    EXPECT_EQ(Camera::ScreenSize(), Vector2(300, 600));
    EXPECT_EQ(frame.Size, (PixelSize{300, 600}));
}

TEST_F(RenderSystemFixture, ParticlesAndUICommandsCountOneCallPerStyleAndCommand) {
    AddCamera("cam", 0).SetClearMode(CameraClear::SolidColor);
    // The two puff effects are not neighbours, yet their particles share one call.
    for (ParticleStyle style : {ParticleStyle::Puff, ParticleStyle::Confetti, ParticleStyle::Puff}) {
        auto& fx = scene.CreateGameObject("fx").AddComponent<ParticleEffect>();
        fx.Style = style;
        fx.Bursts = {{0, 10}};
        fx.Play();
        fx.Step(0.02f);
    }
    UITexture a, b;
    a.Id = 1;
    b.Id = 2;
    const Vector2 corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (const UITexture* t : {&a, &a, &b}) ui.AddQuad(t, corners, uvs, {});
    system.Render();
    const FrameStats& s = system.Stats();
    EXPECT_EQ(s.Particles, 30);
    EXPECT_EQ(s.DrawCalls, 2 + 2) << "puffs, confetti; UI texture a (two quads merged), b";
    // Each particle and each UI quad is two triangles: 60 + 6 = 66.
    EXPECT_EQ(s.Triangles, 30 * 2 + 3 * 2);
}

TEST(MaterialProperties, UnknownNamesAreReportedAndChangeNothing) {
    // Collects the log lines written while it is in scope: one for each of the two unknown names.
    CaptureSink log;
    Material m;
    m.SetColor("_Colour", {0, 0, 0, 1});
    EXPECT_EQ(m.BaseColor, (Color{1, 1, 1, 1}));
    MaterialPropertyBlock block;
    block.SetColor("_Glow", {1, 0, 0, 1});
    EXPECT_TRUE(block.IsEmpty());
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].Text, "Material has no colour property '_Colour' (it has _Color and _RimColor)");

    block.SetColor("_Color", {0, 1, 0, 1});
    block.SetColor("_Color", {0, 0, 1, 1});
    EXPECT_EQ(block.GetColor("_Color"), (Color{0, 0, 1, 1})) << "the last write wins";
    EXPECT_EQ(block.GetColor("_RimColor"), (Color{0, 0, 0, 0})) << "absent overrides read as transparent black";
    // Apply returns the material with the block's overrides laid over it.
    EXPECT_EQ(block.Apply(m).BaseColor, (Color{0, 0, 1, 1}));
}
