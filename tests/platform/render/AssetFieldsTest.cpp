// The fields render components expose to assets, read the way templates read them.
#include <gtest/gtest.h>

#include "platform/assets/Fields.h"
#include "platform/assets/JsonText.h"
#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Scene.h"

using namespace engine;

namespace {

/// Adds T to a fresh object, reads its fields from `json` before it wakes, then wakes it.
template <class T>
T& ReadComponent(Scene& scene, const char* json) {
    // The name turns up in logged messages, such as "MeshRenderer on 'thing'" in the torus test.
    GameObject& go = scene.CreateGameObject("thing");
    T* c = nullptr;
    const Json node = Json::parse(json);  // the reader keeps a pointer to it
    {
        // Waking is held back while the component is added and described. The suspension must end
        // with this block, before WakeTree, so that the component wakes with its fields already
        // filled in; PlayOnAwake depends on that order.
        Scene::AwakeSuspension suspension(scene);
        c = &go.AddComponent<T>();
        Fields f = Fields::Reader(node, "level.json", "components[0]");
        c->Describe(f);
        f.ReportUnknownKeys();
    }
    scene.WakeTree(go);
    return *c;
}

}  // namespace

TEST(RenderAssetFields, MeshRendererReadsShapeColoursAndShadowFlag) {
    Scene scene;
    // The sink is created before the component is read, so the empty check at the end covers
    // reading and waking alike.
    CaptureSink log;
    auto& r = ReadComponent<MeshRenderer>(scene, R"({"Mesh": {"Kind": "Capsule", "Radius": 0.3, "Height": 1.2},
        "Color": "#FF8000", "RimColor": [1, 1, 0, 0.5], "CastShadows": false})");
    EXPECT_EQ(r.Shape().Kind, MeshKind::Capsule);
    EXPECT_FLOAT_EQ(r.Shape().Radius, 0.3f);
    EXPECT_EQ(r.GetMaterial().BaseColor, Color::FromBytes(255, 128, 0));
    EXPECT_EQ(r.GetMaterial().GetColor("_RimColor"), (Color{1, 1, 0, 0.5f}));
    EXPECT_FALSE(r.CastShadows());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(RenderAssetFields, AnAuthoredBadShapeIsReportedAndReplacedByItsKindsDefault) {
    Scene scene;
    CaptureSink log;
    // A tube of 0.5 around a ring of 0.1 breaks 0 < TubeRadius < Radius.
    auto& r = ReadComponent<MeshRenderer>(scene, R"({"Mesh": {"Kind": "Torus", "Radius": 0.1, "TubeRadius": 0.5}})");
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "MeshRenderer on 'thing': a torus needs 0 < TubeRadius < Radius; using the default shape of its kind"));
    // The whole shape is compared, so the authored Radius of 0.1 is dropped along with the bad
    // tube; only the kind survives.
    EXPECT_EQ(r.Shape(), (MeshShape{.Kind = MeshKind::Torus}));
    EXPECT_GT(MeshLibrary::Get(r.Mesh()).TriangleCount(), 0u);
}

TEST(RenderAssetFields, ParticleEffectReadsItsEmissionAndLook) {
    Scene scene;
    auto& fx = ReadComponent<ParticleEffect>(scene, R"({"Style": "Confetti", "TimeMode": "Manual", "Shape": "Sphere",
        "Bursts": [{"Time": 0, "Count": 30}, {"Time": 0.2, "Count": 5}], "StartColors": ["#FF0000", [0, 0, 1, 1]],
        "ColorOverLife": [{"Time": 0, "Color": [1, 1, 1, 1]}, {"Time": 1, "Color": [1, 1, 1, 0]}],
        "Lifetime": [0.5, 0.8], "PlayOnAwake": true})");
    EXPECT_EQ(fx.Style, ParticleStyle::Confetti);
    EXPECT_EQ(fx.TimeMode, ParticleTime::Manual);
    EXPECT_EQ(fx.Shape, EmitterShape::Sphere);
    ASSERT_EQ(fx.Bursts.size(), 2u);
    EXPECT_EQ(fx.Bursts[1].Count, 5);
    // A colour may be written as a hex string or as an array of channels, and one list may mix
    // both.
    EXPECT_EQ(fx.StartColors[1], (Color{0, 0, 1, 1}));
    EXPECT_EQ(fx.ColorOverLife.size(), 2u);
    EXPECT_TRUE(fx.IsEmitting()) << "PlayOnAwake starts it when it wakes";
    // At 0.02 s the burst at time 0 has fired and the one at 0.2 has not, and the shortest
    // lifetime is 0.5 s, so 30 particles are alive rather than 35.
    fx.Step(0.02f);
    EXPECT_EQ(fx.Particles().size(), 30u);
}
