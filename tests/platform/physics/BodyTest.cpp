// Rigidbodies: force modes, the explosion push against its formula, kinematic bodies, teleports,
// the step length, continuous detection of small fast balls.
#include <btBulletDynamicsCommon.h>

#include <functional>

#include "PhysicsTestContext.h"
#include "platform/log/Log.h"

using namespace engine;
using namespace engine::test;

namespace {

using Bodies = PhysicsTestContext;

/// Moves its transform at a constant velocity every physics step.
class Mover : public Component {
public:
    Vector3 Velocity{0, 0, 0};
    // Scaling by the step length makes Velocity a speed per second: 4 along x at a step of 0.02
    // moves the object 0.08 per step. World space keeps the direction fixed even if the object is
    // rotated.
    void FixedUpdate() override { GetTransform().Translate(Velocity * Time::DeltaTime(), Space::World); }
};

// Gravity and angular drag are switched off so that only the push under test changes the body's
// motion. The object's name matters: the refused mass test expects 'body' in the error text.
GameObject& floatingBody(PhysicsTestContext& t, float mass) {
    GameObject& go = t.CreateBall("body", {0, 10, 0});
    BodyOf(go).SetMass(mass);
    BodyOf(go).SetUseGravity(false);
    BodyOf(go).SetAngularDrag(0);
    return go;
}

}  // namespace

struct ForceCase {
    const char* Name;
    ForceMode Mode;
    float VelocityAtOnce;       // after the call, before any step (mass 2, push 10 along x)
    // Read 0.04 s after the push, which is two steps of 0.02.
    float VelocityAfterTwoSteps;
};
// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
inline void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.Name; }


class ForceModes : public PhysicsTestContext, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityAsTheirUnitsSay) {
    Rigidbody& rb = BodyOf(floatingBody(*this, 2));
    Simulate(0.02);
    rb.AddForce({10, 0, 0}, GetParam().Mode);
    EXPECT_NEAR(rb.Velocity().x, GetParam().VelocityAtOnce, 1e-4);
    // Two steps tell a force that acts once from one that lingers: the Force case must stop at
    // 0.1, while a push still acting in the second step would give 0.2.
    Simulate(0.04);
    EXPECT_NEAR(rb.Velocity().x, GetParam().VelocityAfterTwoSteps, 1e-4)
        << "forces act during the next step only; impulses and velocity changes at once";
}

// With mass 2 and push 10, Force gives 10 / 2 * 0.02 = 0.1 and Impulse gives 10 / 2 = 5.
// Acceleration and VelocityChange leave the mass out, giving 10 * 0.02 = 0.2 and 10.
INSTANTIATE_TEST_SUITE_P(Physics, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0, 10.0f / 2 * 0.02f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0, 10.0f * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 5, 5},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10, 10}),
                         CaseName<ForceCase>);

struct ExplosionCase {
    const char* Name;
    Vector3 Center;  // the body is at (0, 10, 0)
    // A Radius of 0 switches off both the falloff and the cut-off. Up lowers the centre for the
    // direction only; the distance is still measured to the real Center.
    float Force, Radius, Up;
};
inline void PrintTo(const ExplosionCase& c, std::ostream* os) { *os << c.Name; }


class Explosion : public PhysicsTestContext, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(Explosion, GivesTheImpulseOfItsFormula) {
    const ExplosionCase& c = GetParam();
    const float mass = 2;
    Rigidbody& rb = BodyOf(floatingBody(*this, mass));
    Simulate(0.02);
    // Read after the step and right before the push, so the expected value and the engine start
    // from the same point.
    const Vector3 com = rb.WorldCenterOfMass();

    // The documented formula, written out independently.
    const float d = glm::length(com - c.Center);
    Vector3 expected{0, 0, 0};
    // A radius of 0 or less never excludes the body. At exactly d == Radius the branch is entered,
    // but the strength comes out as 0.
    if (!(c.Radius > 0 && d > c.Radius)) {
        // For the lowered centre case d is sqrt(3), about 1.73, so the strength is 8 * (1 - 1.73 /
        // 5), about 5.23. The direction comes from (0, 10, 0) - (1, 7, 1) = (-1, 3, -1), which
        // points mostly upwards.
        const float strength = c.Radius > 0 ? c.Force * (1 - d / c.Radius) : c.Force;
        const Vector3 away = com - (c.Center - Vector3(0, c.Up, 0));
        // Normalizing a zero vector would divide by zero, so a body exactly at the centre with no
        // modifier is pushed straight up.
        const Vector3 dir = glm::length(away) > 0 ? glm::normalize(away) : Vector3(0, 1, 0);
        expected = dir * strength;
    }
    rb.AddExplosionForce(c.Force, c.Center, c.Radius, c.Up, ForceMode::Impulse);
    // The body was at rest before the push, so its whole velocity comes from it, and multiplying
    // by the mass gives back the impulse.
    const Vector3 impulse = rb.Velocity() * mass;
    EXPECT_NEAR(impulse.x, expected.x, 1e-4);
    EXPECT_NEAR(impulse.y, expected.y, 1e-4);
    EXPECT_NEAR(impulse.z, expected.z, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Explosion,
    ::testing::Values(ExplosionCase{"HalfWayOut", {2, 10, 0}, 10, 4, 0},  // |impulse| 5
                      ExplosionCase{"OutsideTheRadius", {5, 10, 0}, 10, 4, 0},
                      ExplosionCase{"NoRadiusMeansFullStrength", {30, 10, 0}, 10, 0, 0},
                      ExplosionCase{"LoweredCentreTiltsUpwards", {1, 9, 1}, 8, 5, 2},
                      ExplosionCase{"AtTheBodyWithModifierGoesStraightUp", {0, 10, 0}, 30, 10, 1},
                      ExplosionCase{"AtTheBodyWithoutModifierGoesUp", {0, 10, 0}, 3, 10, 0}),
    CaseName<ExplosionCase>);

TEST_F(Bodies, TheExplosionNumbersOfTheNotesHold) {
    // Mass 1 makes the speed equal to the impulse: 10 * (1 - 2 / 4) = 5.
    Rigidbody& rb = BodyOf(floatingBody(*this, 1));
    Simulate(0.02);
    rb.AddExplosionForce(10, {2, 10, 0}, 4, 0, ForceMode::Impulse);
    EXPECT_NEAR(glm::length(rb.Velocity()), 5.0f, 1e-4) << "force 10, radius 4, distance 2";
    EXPECT_LT(rb.Velocity().x, 0) << "away from the centre";
}

TEST_F(Bodies, AnImpulseWakesASleepingBody) {
    CreateFloor();
    // The ball's radius is 0.25, so it starts in contact with the floor's top at 0 and has only to
    // settle before it can sleep.
    GameObject& ball = CreateBall("ball", {0, 0.25f, 0});
    Rigidbody& rb = BodyOf(ball);
    ASSERT_TRUE(SimulateUntil([&] { return rb.IsSleeping(); }, 5)) << "a resting ball falls asleep";
    // The centre is the ball's own position, so the falloff is zero, and the modifier of 1 turns
    // the full strength of 30 straight up.
    rb.AddExplosionForce(30, ball.GetTransform().Position(), 10, 1, ForceMode::Impulse);
    Simulate(0.1);
    EXPECT_GT(ball.GetTransform().Position().y, 0.5f) << "the push was not lost to sleep";
}

TEST_F(Bodies, AKinematicPadPushesACrateWithItsOwnSpeed) {
    CreateFloor();
    GameObject& pad = CreateBox("pad", {0, 0.5f, 0}, {0.5f, 1, 2}, BodyKind::Kinematic);
    Simulate(3);  // idle long enough to have fallen asleep without the right flags
    pad.AddComponent<Mover>().Velocity = {4, 0, 0};
    // The pad's front face is at 0.25 and the crate's near face at 1.5. At speed 4 the gap of 1.25
    // closes in about 0.31 s, which leaves more than half of the 0.7 s for steady pushing.
    GameObject& crate = CreateBox("crate", {2, 0.5f, 0}, {1, 1, 1}, BodyKind::Dynamic);
    BodyOf(crate).SetMass(1);

    Simulate(0.7);
    EXPECT_NEAR(BodyOf(pad).Velocity().x, 4, 0.05) << "the pad's velocity comes from its motion";
    EXPECT_NEAR(BodyOf(crate).Velocity().x, 4, 0.5) << "pushed along at the pad's speed, not just shoved apart";
    // The half widths add up to 0.25 + 0.5 = 0.75. The bound of 0.6 allows some overlap but fails
    // if the pad has driven into the crate.
    EXPECT_GT(crate.GetTransform().Position().x, pad.GetTransform().Position().x + 0.6f);
}

TEST_F(Bodies, CodeMovingADynamicBodyTeleportsItAndKeepsItsVelocity) {
    GameObject& ball = CreateBall("ball", {0, 10, 0});
    Rigidbody& rb = BodyOf(ball);
    rb.SetUseGravity(false);
    rb.SetVelocity({1, 0, 0});
    Simulate(0.1);
    ball.GetTransform().SetPosition({50, 3, 0});
    Simulate(0.02);
    // The ball goes on from the new place at its old speed: 50 + 1 * 0.02 = 50.02. A teleport
    // mistaken for motion would show up as a huge velocity below.
    EXPECT_NEAR(ball.GetTransform().Position().x, 50.02f, 1e-3);
    EXPECT_NEAR(ball.GetTransform().Position().y, 3, 1e-4);
    EXPECT_NEAR(rb.Velocity().x, 1, 1e-4);
}

TEST_F(Bodies, AMoveByCodeSurvivesASettingsChangeInTheSameFrame) {
    // Each change is applied between a move by code and the next step, when the new position might
    // not have reached the physics body yet. A change that wrote the body's old pose back to the
    // transform would lose the move.
    const struct {
        const char* Change;
        bool StartsKinematic;
        std::function<void(Rigidbody&)> Apply;
    } changes[] = {
        {"made kinematic", false, [](Rigidbody& rb) { rb.SetKinematic(true); }},
        {"made dynamic", true, [](Rigidbody& rb) { rb.SetKinematic(false); }},
        {"mass changed", false, [](Rigidbody& rb) { rb.SetMass(5); }},
    };
    float z = 0;
    for (const auto& c : changes) {
        z += 5;  // apart, so the balls never meet
        GameObject& ball = CreateBall(c.Change, {0, 10, z});
        Rigidbody& rb = BodyOf(ball);
        rb.SetUseGravity(false);
        // The starting kind must differ from the one the change sets, or the kinematic cases would
        // switch nothing.
        rb.SetKinematic(c.StartsKinematic);
        Simulate(0.04);
        // No step may run between this move and the change after it, since a step would deliver
        // the move and leave nothing to test.
        ball.GetTransform().SetPosition({7, 3, z});
        c.Apply(rb);
        Simulate(0.02);
        EXPECT_NEAR(ball.GetTransform().Position().x, 7, 1e-3) << c.Change;
        EXPECT_NEAR(ball.GetTransform().Position().y, 3, 1e-3) << c.Change;
    }
}

TEST_F(Bodies, AStaticColliderMovedByCodeWakesWhatRestedOnIt) {
    GameObject& shelf = CreateBox("shelf", {0, 1, 0}, {2, 0.2f, 2});
    // The shelf's top is at 1 + 0.1 = 1.1, so a ball of radius 0.25 rests with its centre at 1.35.
    GameObject& ball = CreateBall("ball", {0, 1.35f, 0});
    ASSERT_TRUE(SimulateUntil([&] { return BodyOf(ball).IsSleeping(); }, 5));
    shelf.GetTransform().SetPosition({10, 1, 0});
    Simulate(1);
    // There is no floor here. One second of free fall covers about 4.9, taking the ball from 1.35
    // to around -3.6, well past the bound.
    EXPECT_LT(ball.GetTransform().Position().y, -2) << "the shelf went and the sleeping ball fell";
}

TEST_F(Bodies, GravityIsGlobalAndReachesSleepingBodies) {
    CreateFloor();
    GameObject& ball = CreateBall("ball", {0, 0.25f, 0});
    ASSERT_TRUE(SimulateUntil([&] { return BodyOf(ball).IsSleeping(); }, 5));
    Physics::SetGravity({0, 9.81f, 0});
    EXPECT_EQ(Physics::Gravity(), Vector3(0, 9.81f, 0));
    // The ball is woken by hand, so what is tested is that a body asleep during the change obeys
    // the new gravity once awake. In 0.5 s it rises about 1.2, from 0.25 to nearly 1.5.
    BodyOf(ball).WakeUp();
    Simulate(0.5);
    EXPECT_GT(ball.GetTransform().Position().y, 1) << "the woken ball falls upwards";
}

struct StepCase {
    const char* Name;
    float FixedStep, TimeScale;
    double Seconds;  // of frames
    // Expected number of fixed steps: Seconds * TimeScale / FixedStep.
    int Steps;
};
inline void PrintTo(const StepCase& c, std::ostream* os) { *os << c.Name; }


class StepLength : public PhysicsTestContext, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepLength, FollowsTheFixedStepOfTime) {
    const StepCase& c = GetParam();
    // Step length and time scale are static state and are put back at the end. EXPECT checks do
    // not leave the test, so a failed one still reaches those resets.
    Time::SetFixedDeltaTime(c.FixedStep);
    Time::SetTimeScale(c.TimeScale);
    GameObject& ball = CreateBall("ball", {0, 100, 0});
    Simulate(c.Seconds);
    EXPECT_EQ(world.StepCount(), c.Steps);
    // Bullet integrates velocity then position: after n steps of dt the fall is g dt^2 n (n + 1) / 2.
    const double n = c.Steps, dt = c.FixedStep;
    // In the default case this is 9.81 * 0.0004 * 50 * 51 / 2, about 5.003, while the continuous
    // formula gives 4.905. The tolerance of 1e-3 therefore also catches a wrong step length or
    // order of integration.
    EXPECT_NEAR(100 - ball.GetTransform().Position().y, 9.81 * dt * dt * n * (n + 1) / 2, 1e-3);
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(0.02f);
}

INSTANTIATE_TEST_SUITE_P(Physics, StepLength,
                         ::testing::Values(StepCase{"Default", 0.02f, 1, 1.0, 50}, StepCase{"Short", 0.002f, 1, 0.1, 50},
                                           StepCase{"SlowMotionOneStepAFrame", 0.002f, 0.1f, 1.0, 50}),
                         CaseName<StepCase>);

struct TunnelCase {
    const char* Name;
    float Radius;
    BodyKind Plank;
};
inline void PrintTo(const TunnelCase& c, std::ostream* os) { *os << c.Name; }


class FastBall : public PhysicsTestContext, public ::testing::WithParamInterface<TunnelCase> {};

// At speed 30 and a step of 0.02 the ball advances 0.6 at a time. The plank is 0.1 thick and the
// smaller ball 0.1 across, so checking end positions alone could miss the contact entirely.
TEST_P(FastBall, DoesNotTunnelThroughAThinPlankAt30MetresPerSecond) {
    const TunnelCase& c = GetParam();
    GameObject& plank = CreateBox("plank", {3, 5, 0}, {0.1f, 2, 2}, c.Plank);
    GameObject& ball = CreateBall("ball", {0, 5, 0}, c.Radius, {30, 0, 0});
    BodyOf(ball).SetUseGravity(false);
    BodyOf(ball).SetCollisionDetectionMode(CollisionDetection::Continuous);
    auto& log = ball.AddComponent<ContactRecorder>();
    (void)plank;

    Simulate(0.5);
    EXPECT_LT(ball.GetTransform().Position().x, 3) << "still on the near side";
    // A ball that bounced has a negative velocity, so only an upper bound is set.
    EXPECT_LT(BodyOf(ball).Velocity().x, 0.1f) << "stopped or bounced back";
    EXPECT_EQ(log.Count("CollisionEnter", "plank"), 1) << "the hit is reported once";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, FastBall,
    ::testing::Values(TunnelCase{"Radius5cmStaticPlank", 0.05f, BodyKind::Static},
                      TunnelCase{"Radius10cmStaticPlank", 0.1f, BodyKind::Static},
                      TunnelCase{"Radius5cmKinematicPlank", 0.05f, BodyKind::Kinematic}),
    CaseName<TunnelCase>);

TEST_F(Bodies, AFastBallCrossingAThinTriggerIsReported) {
    // The gate is thinner still than the plank, and the ball can be before it at the end of one
    // step and beyond it at the next. Enter and exit must both be reported all the same.
    GameObject& gate = CreateBox("gate", {3, 5, 0}, {0.05f, 2, 2});
    gate.GetComponent<BoxCollider>()->SetTrigger(true);
    auto& gateLog = gate.AddComponent<ContactRecorder>();
    GameObject& ball = CreateBall("ball", {0, 5, 0}, 0.05f, {30, 0, 0});
    BodyOf(ball).SetUseGravity(false);
    BodyOf(ball).SetCollisionDetectionMode(CollisionDetection::Continuous);
    auto& ballLog = ball.AddComponent<ContactRecorder>();

    Simulate(0.5);
    // Unhindered, the ball travels 30 * 0.5 = 15.
    EXPECT_GT(ball.GetTransform().Position().x, 10) << "a trigger does not stop it";
    EXPECT_EQ(gateLog.Count("TriggerEnter", "ball"), 1);
    EXPECT_EQ(gateLog.Count("TriggerExit", "ball"), 1);
    EXPECT_EQ(ballLog.Count("TriggerEnter", "gate"), 1);
}

TEST(PhysicsWorldStart, PicksUpComponentsEnabledBeforeIt) {
    Runtime runtime;
    Scene& scene = runtime.GetScene();
    GameObject& floor = scene.CreateGameObject("floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    GameObject& ball = scene.CreateGameObject("ball");
    ball.GetTransform().SetPosition({0, 2, 0});
    ball.AddComponent<SphereCollider>().SetRadius(0.25f);
    ball.AddComponent<Rigidbody>();

    // The world is built last on purpose: the colliders and the rigidbody are already enabled, so
    // it has to find them itself instead of being told as they appear.
    PhysicsWorld world(runtime);
    runtime.RunFor(2, 0.02);
    // The floor's top is at -0.5 + 0.5 = 0, so the ball rests at its radius. The fall of 1.75
    // takes about 0.6 s, leaving the rest of the 2 s for settling.
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.25f, 0.02f) << "it fell and landed on the floor";
}

TEST_F(Bodies, ConstraintsFreezeAxes) {
    GameObject& ball = CreateBall("ball", {0, 5, 0});
    BodyOf(ball).SetConstraints(RigidbodyConstraints::k_FreezePositionY | RigidbodyConstraints::k_FreezeRotation);
    BodyOf(ball).SetVelocity({1, 0, 0});
    // Without the rotation freeze this would set the ball spinning, so the angular velocity check
    // below has something to catch.
    BodyOf(ball).AddTorque({0, 0, 5}, ForceMode::Impulse);
    Simulate(0.5);
    EXPECT_NEAR(ball.GetTransform().Position().y, 5, 1e-4) << "gravity cannot move a frozen axis";
    // The x axis stays free: speed 1 for 0.5 s.
    EXPECT_NEAR(ball.GetTransform().Position().x, 0.5f, 1e-3);
    EXPECT_NEAR(glm::length(BodyOf(ball).AngularVelocity()), 0, 1e-5);
}

TEST_F(Bodies, InvalidMassIsRefusedAndLeavesTheBodyAsItWas) {
    Rigidbody& rb = BodyOf(floatingBody(*this, 2));
    // Created after the body is set up, so the sink holds only the lines of the refused calls, one
    // for each of the four bad masses.
    CaptureSink log;
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        rb.SetMass(bad);
        EXPECT_EQ(rb.Mass(), 2);
    }
    EXPECT_EQ(log.Lines().size(), 4u);
    for (const std::string& line : log.Texts())
        EXPECT_TRUE(line.starts_with("Rigidbody.SetMass on 'body': mass must be positive and finite, got ")) << line;
    // The getter alone could hide a changed physics body. A push of 10 giving speed 5 shows that
    // mass 2 is still the one used in the simulation.
    rb.AddForce({10, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb.Velocity().x, 5, 1e-4);
}
