// Layers and the collision matrix, overlap boxes with a layer mask, rays and presses.
#include "PhysicsTestContext.h"

using namespace engine;
using namespace engine::test;

namespace {

using Queries = PhysicsTestContext;

// These match the helpers' default arguments: CreateBox puts an object on layer 0 and CreateBall
// on layer 10. A query mask has one bit per layer, so layer 10 is 1u << 10.
constexpr int k_Default = 0, k_Ball = 10, k_Dynamics = 11;

// Sits on several objects in one test, so that the counts tell which of them received the press.
class PressRecorder : public Component {
public:
    int Presses = 0;
    void OnPressed() override { ++Presses; }
};

// Keeps the order of the query result, so a comparison with a list checks the order as well as the
// members. The pointers must not be null.
std::vector<std::string> names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (const Collider* c : colliders) out.push_back(c->Name());
    return out;
}

}  // namespace

struct LayerCase {
    const char* Name;
    int IgnoredA, IgnoredB;  // -1: nothing ignored
    bool Lands;
};
inline void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.Name; }


class LayerMatrix : public PhysicsTestContext, public ::testing::WithParamInterface<LayerCase> {};

// The ball starts at y = 4 and has to cross the trigger zone (y 1.5 to 2.5) before it reaches the
// floor's top at 0. Floor and zone are both on layer 0, so one matrix entry decides both
// callbacks: one enter each, or none.
TEST_P(LayerMatrix, DecidesWhichLayersCollideAndReport) {
    const LayerCase& c = GetParam();
    // Set before the bodies exist, so this covers pairs that are about to form.
    // IgnoringLayersWhileTouchingEndsTheContact covers a pair that already touches.
    if (c.IgnoredA >= 0) Physics::IgnoreLayerCollision(c.IgnoredA, c.IgnoredB);
    auto& floorLog = CreateFloor().AddComponent<ContactRecorder>();
    GameObject& zone = CreateBox("zone", {0, 2, 0}, {2, 1, 2});
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    GameObject& ball = CreateBall("ball", {0, 4, 0}, 0.25f, {0, 0, 0}, k_Ball);

    Simulate(1.5);
    // A landed ball has its centre near its radius, 0.25, while one that passed through the floor
    // is well below 0 by now.
    const bool landed = ball.GetTransform().Position().y > 0;
    EXPECT_EQ(landed, c.Lands);
    EXPECT_EQ(floorLog.Count("CollisionEnter", "ball"), c.Lands ? 1 : 0);
    EXPECT_EQ(zoneLog.Count("TriggerEnter", "ball"), c.Lands ? 1 : 0) << "the trigger shares the floor's layer";
}

// The second row ignores the ball's layer 10 against layer 11. It shows that an entry naming the
// ball's layer leaves its pair with layer 0 alone.
INSTANTIATE_TEST_SUITE_P(
    Physics, LayerMatrix,
    ::testing::Values(LayerCase{"NothingIgnored", -1, -1, true}, LayerCase{"OtherLayersIgnored", k_Ball, k_Dynamics, true},
                      LayerCase{"BallAndDefaultIgnored", k_Default, k_Ball, false}),
    CaseName<LayerCase>);

// The ball starts exactly on the floor, with its centre at its radius above 0. Waiting for sleep
// is the point of the setup: a sleeping body would stay in the air after its support is gone
// unless the layer change wakes it.
TEST_F(Queries, IgnoringLayersWhileTouchingEndsTheContact) {
    auto& floorLog = CreateFloor().AddComponent<ContactRecorder>();
    GameObject& ball = CreateBall("ball", {0, 0.25f, 0});
    ASSERT_TRUE(SimulateUntil([&] { return BodyOf(ball).IsSleeping(); }, 5));

    Physics::IgnoreLayerCollision(k_Default, k_Ball);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(k_Ball, k_Default)) << "the matrix is symmetric";
    Simulate(0.5);
    EXPECT_EQ(floorLog.Count("CollisionExit", "ball"), 1);
    // At 9.81 m/s² half a second of free fall is about 1.2 m, so a ball woken promptly is well
    // past -0.5.
    EXPECT_LT(ball.GetTransform().Position().y, -0.5f) << "the existing pair went and the ball was woken";

    Physics::IgnoreLayerCollision(k_Default, k_Ball, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(k_Default, k_Ball));
}

// Layer 0 ignores layer 11 from the start, but the ball begins on layer 10 and is held by the
// floor. Moving it to layer 11 must drop the existing contact without another call to the matrix.
TEST_F(Queries, ChangingAnObjectsLayerTakesEffectAtTheNextStep) {
    Physics::IgnoreLayerCollision(k_Default, k_Dynamics);
    CreateFloor();
    GameObject& ball = CreateBall("ball", {0, 0.25f, 0});
    Simulate(0.2);
    ball.SetLayer(k_Dynamics);
    Simulate(0.5);
    EXPECT_LT(ball.GetTransform().Position().y, -0.5f);
}

// The query box reaches 0.5 from the origin along each axis. The expected lists follow the order
// in which the objects are created below, so reordering those lines changes the expected result.
TEST_F(Queries, OverlapBoxReturnsTouchingCollidersOnTheMaskedLayersOnly) {
    auto floating = [&](const char* name, const Vector3& at, int layer) {
        // Without gravity the balls stay where they were placed, so the distances to the query box
        // hold after the step.
        BodyOf(CreateBall(name, at, 0.1f, {0, 0, 0}, layer)).SetUseGravity(false);
    };
    CreateBox("wall", {0, 0, -0.45f}, {1, 1, 0.1f}, BodyKind::Static, k_Default);
    floating("inside", {0.2f, 0.2f, 0}, k_Ball);
    GameObject& zone = CreateBox("trigger", {-0.2f, 0, 0}, {0.2f, 0.2f, 0.2f}, BodyKind::Static, k_Ball);
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    floating("obstacle", {0, -0.2f, 0.2f}, k_Dynamics);
    // Its nearest point is at 0.605 - 0.1 = 0.505, against the box's side at 0.5.
    floating("justOutside", {0.605f, 0, 0}, k_Ball);  // 5 mm clear of the query box
    floating("farAway", {5, 0, 0}, k_Ball);
    Simulate(0.02);

    const std::vector<std::string> balls{"inside", "trigger"};
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, Quaternion(1, 0, 0, 0), 1u << k_Ball)), balls)
        << "layer Ball only (mask 1024), triggers included, in the order the bodies joined";
    const std::vector<std::string> all{"wall", "inside", "trigger", "obstacle"};
    // Leaving out rotation and mask gives an unturned box that takes in layers 0, 10 and 11 here.
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 0}, {0.5f, 0.5f, 0.5f})), all);
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, Quaternion(1, 0, 0, 0), 0).empty());
}

// The step leaves the body at the origin, then the transform alone is changed. Both queries must
// go by the transform, not by the place the last step left the body in.
TEST_F(Queries, OverlapBoxSeesAnObjectWhereCodeJustMovedIt) {
    GameObject& ball = CreateBall("ball", {0, 0, 0}, 0.1f);
    BodyOf(ball).SetUseGravity(false);
    Simulate(0.02);
    ball.GetTransform().SetPosition({10, 0, 0});  // no step in between

    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}).empty()) << "gone from the old place";
    EXPECT_EQ(names(Physics::OverlapBox({10, 0, 0}, {0.5f, 0.5f, 0.5f})), std::vector<std::string>{"ball"});
}

// The ball spans x from 0.55 to 0.65. The unturned box ends at 0.5 and misses it, while the turned
// one has an edge at 0.5 * 1.414 = 0.707 and reaches past it.
TEST_F(Queries, OverlapBoxHonoursItsRotation) {
    CreateBall("corner", {0.6f, 0, 0}, 0.05f).GetComponent<Rigidbody>()->SetUseGravity(false);
    Simulate(0.02);
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}).empty());
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, Math::Euler({0, 0, 45})).size(), 1u)
        << "turned by 45 degrees the box reaches 0.707 along x";
}

TEST_F(Queries, RaycastFindsTheNearestColliderOnTheMask) {
    // The front face is at 5 - 0.5 = 4.5, which gives the distance and the point below. The normal
    // points back at the ray's origin, hence -1 in z.
    CreateBox("near", {0, 0, 5}, {1, 1, 1}, BodyKind::Static, k_Default);
    CreateBox("far", {0, 0, 10}, {1, 1, 1}, BodyKind::Static, k_Dynamics);
    const Ray ray{{0, 0, 0}, {0, 0, 1}};

    const auto hit = Physics::Raycast(ray);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->HitCollider->Name(), "near");
    EXPECT_NEAR(hit->Distance, 4.5f, 1e-3);
    EXPECT_NEAR(hit->Point.z, 4.5f, 1e-3);
    EXPECT_NEAR(hit->Normal.z, -1, 1e-3);
    EXPECT_EQ(hit->HitRigidbody, nullptr);

    // The near box is still in the way. The mask has to let the ray pass through it, not end the
    // search there.
    const auto masked = Physics::Raycast(ray, Physics::k_Infinity, 1u << k_Dynamics);
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked->HitCollider->Name(), "far");
    // The near face is at 4.5, half a unit beyond this limit.
    EXPECT_FALSE(Physics::Raycast(ray, 4.0f)) << "beyond the maximum distance";
}

// PressAt returns the collider the ray met, but the callback goes to the object of the rigidbody
// that collider is attached to. Recorders on both parent and child show that the press arrives
// once, at the parent.
TEST_F(Queries, APressReachesTheObjectOfTheAttachedRigidbody) {
    // An obstacle: kinematic body on the root, its collider on a child.
    GameObject& obstacle = scene.CreateGameObject("obstacle");
    obstacle.GetTransform().SetPosition({0, 0, 5});
    obstacle.AddComponent<Rigidbody>().SetKinematic(true);
    auto& obstaclePresses = obstacle.AddComponent<PressRecorder>();
    GameObject& model = scene.CreateGameObject("model", &obstacle.GetTransform());
    model.AddComponent<BoxCollider>();
    auto& modelPresses = model.AddComponent<PressRecorder>();
    GameObject& wall = CreateBox("wall", {3, 0, 5}, {1, 1, 1});
    auto& wallPresses = wall.AddComponent<PressRecorder>();

    EXPECT_EQ(world.PressAt(Ray{{0, 0, 0}, {0, 0, 1}}), model.GetComponent<BoxCollider>());
    EXPECT_EQ(obstaclePresses.Presses, 1);
    EXPECT_EQ(modelPresses.Presses, 0) << "the rigidbody's object takes the press";
    EXPECT_EQ(world.PressAt(Ray{{3, 0, 0}, {0, 0, 1}}), wall.GetComponent<BoxCollider>());
    EXPECT_EQ(wallPresses.Presses, 1) << "a static collider's own object takes it";
    EXPECT_EQ(world.PressAt(Ray{{0, 5, 0}, {0, 0, 1}}), nullptr) << "a miss presses nothing";
    EXPECT_EQ(obstaclePresses.Presses + wallPresses.Presses, 2);
}

// The middle of the screen gives a ray straight along +Z into the target. Seen from the origin,
// the target's front face reaches only about 6 degrees off that axis (0.5 across at 4.5 away), so
// the corner's ray misses it.
TEST_F(Queries, APressAtAScreenPointGoesThroughTheCamera) {
    GameObject& eye = scene.CreateGameObject("camera");  // at the origin, looking along +Z
    const auto& camera = eye.AddComponent<Camera>();
    auto& presses = CreateBox("target", {0, 0, 5}, {1, 1, 1}).AddComponent<PressRecorder>();

    const Collider* hit = world.PressAt(camera, Camera::ScreenSize() * 0.5f);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Name(), "target");
    EXPECT_EQ(presses.Presses, 1);
    EXPECT_EQ(world.PressAt(camera, {0, 0}), nullptr) << "the screen's corner looks past it";
}
