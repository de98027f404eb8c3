// Collider shapes and materials: sizes as Bullet sees them, scale, compounds, bounciness, and the
// fields templates name.
#include <btBulletDynamicsCommon.h>

#include "PhysicsTestContext.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/JsonText.h"
#include "platform/log/Log.h"

using namespace engine;
using namespace engine::test;

namespace {

using Shapes = PhysicsTestContext;

}  // namespace

// RestingHeight is the distance from the object's origin down to the lowest point of its shape. It
// is negative when the whole shape lies above the origin.
struct RestCase {
    const char* Name;
    std::function<void(GameObject&)> Build;  // adds the collider(s) to a dynamic object
    float RestingHeight;                     // of the object's origin on a floor at y = 0
};

inline void PrintTo(const RestCase& c, std::ostream* os) { *os << c.Name; }

class RestingShapes : public PhysicsTestContext, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestingShapes, SettleOnTheFloorAtTheirSize) {
    CreateFloor();
    GameObject& go = scene.CreateGameObject("body");
    go.GetTransform().SetPosition({0, 3, 0});
    // The colliders are there before the Rigidbody is added, so the body has to pick up shapes
    // that already exist on the object or its children.
    GetParam().Build(go);
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetConstraints(RigidbodyConstraints::k_FreezeRotation);  // rest on the face they fell on
    Simulate(3);
    EXPECT_NEAR(go.GetTransform().Position().y, GetParam().RestingHeight, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, RestingShapes,
    ::testing::Values(
        RestCase{"Box", [](GameObject& go) { go.AddComponent<BoxCollider>().SetSize({1, 0.4f, 1}); }, 0.2f},
        RestCase{"BoxWithCentre",
                 [](GameObject& go) {
                     // The box's underside is at 0.5 - 0.2 = 0.3 above the origin, so at rest the
                     // origin is 0.3 below the floor's top.
                     auto& box = go.AddComponent<BoxCollider>();
                     box.SetSize({1, 0.4f, 1});
                     box.SetCenter({0, 0.5f, 0});
                 },
                 -0.3f},
        RestCase{"ScaledBox",
                 [](GameObject& go) {
                     // Half the height is 0.2, and the object's scale of 2 makes it 0.4.
                     go.GetTransform().SetLocalScale({2, 2, 2});
                     go.AddComponent<BoxCollider>().SetSize({1, 0.4f, 1});
                 },
                 0.4f},
        RestCase{"Sphere", [](GameObject& go) { go.AddComponent<SphereCollider>().SetRadius(0.3f); }, 0.3f},
        RestCase{"UprightCapsule",
                 [](GameObject& go) {
                     // The height of 1.5 includes the round ends, so the lowest point is half of
                     // it, 0.75, below the origin. The direction is left at its default, 1, which
                     // stands the capsule along y.
                     auto& capsule = go.AddComponent<CapsuleCollider>();
                     capsule.SetRadius(0.25f);
                     capsule.SetHeight(1.5f);
                 },
                 0.75f},
        RestCase{"LyingCapsule",
                 [](GameObject& go) {
                     auto& capsule = go.AddComponent<CapsuleCollider>();
                     capsule.SetRadius(0.25f);
                     capsule.SetHeight(1.5f);
                     // Direction 0 lays the capsule along x, so the radius alone holds up the
                     // origin and the height no longer matters.
                     capsule.SetDirection(0);
                 },
                 0.25f},
        RestCase{"ConvexHull",
                 [](GameObject& go) {
                     // The base is 0.1 below the origin, and the margin adds 0.01 to that.
                     go.AddComponent<MeshCollider>().SetPoints({{-0.5f, -0.1f, -0.5f}, {0.5f, -0.1f, -0.5f},
                                                                {-0.5f, -0.1f, 0.5f}, {0.5f, -0.1f, 0.5f},
                                                                {0, 0.6f, 0}});  // a pyramid
                 },
                 0.11f},  // 1 cm of margin
        RestCase{"CompoundOfChildren",
                 [](GameObject& go) {
                     // The children carry no Rigidbody, so their colliders join the parent's body.
                     // The low box reaches 1 + 0.1 = 1.1 below the parent's origin, and the sphere
                     // above has no part in the resting height.
                     Scene& s = go.GetScene();
                     GameObject& low = s.CreateGameObject("low", &go.GetTransform());
                     low.GetTransform().SetLocalPosition({0, -1, 0});
                     low.AddComponent<BoxCollider>().SetSize({1, 0.2f, 1});
                     GameObject& high = s.CreateGameObject("high", &go.GetTransform());
                     high.GetTransform().SetLocalPosition({0, 1, 0});
                     high.AddComponent<SphereCollider>().SetRadius(0.2f);
                 },
                 1.1f}),
    CaseName<RestCase>);

struct BounceCase {
    const char* Name;
    float Ball, Floor;  // bounciness
    float ReboundShare; // rebound height / drop height: the square of the averaged bounciness
};

inline void PrintTo(const BounceCase& c, std::ostream* os) { *os << c.Name; }

class Bounciness : public PhysicsTestContext, public ::testing::WithParamInterface<BounceCase> {};

// A bounce multiplies the speed by the bounciness e, and height goes with the square of speed, so
// the ball returns to e * e of its drop. With 0.8 on the ball and 0 on the floor, e is 0.4 and the
// share 0.16. With 0.8 on both it is 0.64.
TEST_P(Bounciness, OfTwoSurfacesIsTheirAverage) {
    const BounceCase& c = GetParam();
    GameObject& floor = CreateFloor();
    floor.GetComponent<BoxCollider>()->SetMaterial({0.6f, c.Floor});
    GameObject& ball = CreateBall("ball", {0, 2.25f, 0});  // drops 2 m
    ball.GetComponent<SphereCollider>()->SetMaterial({0.6f, c.Ball});
    auto& log = ball.AddComponent<ContactRecorder>();

    // Measuring starts at the first contact. Any earlier and the drop itself would count as the
    // peak.
    ASSERT_TRUE(SimulateUntil([&] { return log.Count("CollisionEnter") > 0; }, 2));
    float peak = 0;
    // Sixty steps are 1.2 s. The highest expected rebound, 0.64 * 2 = 1.28 m, peaks about 0.5 s
    // after the impact at 9.81 m/s², and later bounces are lower, so they cannot raise the peak.
    for (int i = 0; i < 60; ++i) {
        Simulate(0.02);
        // Subtracting the radius turns the centre's height into the gap under the ball, measured
        // like the 2 m drop.
        peak = std::max(peak, ball.GetTransform().Position().y - 0.25f);
    }
    EXPECT_NEAR(peak / 2, c.ReboundShare, 0.06f);
}

INSTANTIATE_TEST_SUITE_P(Physics, Bounciness,
                         ::testing::Values(BounceCase{"NeitherBounces", 0, 0, 0}, BounceCase{"OnlyTheBallBounces", 0.8f, 0, 0.16f},
                                           BounceCase{"BothBounce", 0.8f, 0.8f, 0.64f}),
                         CaseName<BounceCase>);

// The JSON names must match what the components accept: an enum value is written by its name,
// Constraints as a number, and Material as a nested object. The number 112 has to read back as
// k_FreezeRotation.
TEST_F(Shapes, ATemplateNamesTheComponentsAndTheirFields) {
    const Json node = Json::parse(R"({
        "name": "Ball", "layer": 10,
        "components": [
            {"type": "SphereCollider", "Radius": 0.1, "IsTrigger": false, "Material": {"Friction": 0.2, "Bounciness": 0.5}},
            {"type": "Rigidbody", "Mass": 3, "UseGravity": false, "CollisionDetection": "Continuous", "Constraints": 112}
        ]})");
    // Created before the parse, so that lines logged by parsing or by instantiating are both
    // caught.
    CaptureSink log;
    AssetStore store;
    const auto ball = ParseTemplate(node, "test/Ball.json", store);
    GameObject& go = Instantiate(scene, *ball);
    EXPECT_TRUE(log.Lines().empty()) << (log.Lines().empty() ? "" : log.Lines().front().Text);

    const auto& sphere = *go.GetComponent<SphereCollider>();
    EXPECT_FLOAT_EQ(sphere.Radius(), 0.1f);
    EXPECT_FLOAT_EQ(sphere.Material().Bounciness, 0.5f);
    const Rigidbody& rb = *go.GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb.Mass(), 3);
    EXPECT_FALSE(rb.UseGravity());
    EXPECT_EQ(rb.CollisionDetectionMode(), CollisionDetection::Continuous);
    EXPECT_EQ(rb.Constraints(), RigidbodyConstraints::k_FreezeRotation);
    // Stops the test here if there is no body, since the next checks read through the pointer.
    ASSERT_NE(rb.BulletBody(), nullptr);
    EXPECT_NEAR(rb.BulletBody()->getCcdMotionThreshold(), 0.1f, 1e-6) << "swept once a step moves it its radius";
    EXPECT_NEAR(rb.BulletBody()->getInvMass(), 1.0f / 3, 1e-6);
}

// A refused setter leaves the default in place and logs one line, so four bad calls give four
// lines. The values read back are therefore the defaults: size 1, radius 0.5, height 2, direction
// 1.
TEST_F(Shapes, BadShapeDataIsRefusedWithAnErrorAndChangesNothing) {
    GameObject& go = scene.CreateGameObject("thing");
    auto& box = go.AddComponent<BoxCollider>();
    auto& sphere = go.AddComponent<SphereCollider>();
    auto& capsule = go.AddComponent<CapsuleCollider>();
    CaptureSink log;
    box.SetSize({1, 0, 1});
    sphere.SetRadius(-1);
    // NaN compares false with any number, so a setter that merely tested for height <= 0 would let
    // it through.
    capsule.SetHeight(std::numeric_limits<float>::quiet_NaN());
    capsule.SetDirection(3);
    EXPECT_EQ(box.Size(), Vector3(1, 1, 1));
    EXPECT_EQ(sphere.Radius(), 0.5f);
    EXPECT_EQ(capsule.Height(), 2);
    EXPECT_EQ(capsule.Direction(), 1);
    EXPECT_EQ(log.Lines().size(), 4u);

    GameObject& hull = scene.CreateGameObject("hull");
    // Two points enclose no volume. The overlap query below covers both objects at the origin and
    // must still count three colliders, not four.
    hull.AddComponent<MeshCollider>().SetPoints({{0, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, {2, 2, 2}, Quaternion(1, 0, 0, 0)).size() == 3)
        << "a hull of two points is not simulated (the three shapes of 'thing' are)";
    EXPECT_TRUE(log.ContainsPrefix("MeshCollider on 'hull': a convex hull needs at least 4 points"));
}
