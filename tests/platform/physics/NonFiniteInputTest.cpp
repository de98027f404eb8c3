// NaN and infinity from outside: every physics setter refuses them with an error line naming it, and
// the body (or the world) keeps the state it had, also after the next steps. Masses: BodyTest.
#include <cmath>
#include <functional>
#include <limits>

#include "PhysicsTestContext.h"
#include "platform/log/Log.h"

using namespace engine;
using namespace engine::test;

namespace {

constexpr float k_NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float k_Inf = std::numeric_limits<float>::infinity();

// Each vector spoils a different axis with a different value, so a check that looks at one axis
// only, or at NaN but not at infinity, lets at least one of them through.
const Vector3 k_BadVectors[] = {{k_NaN, 0, 0}, {0, k_Inf, 0}, {0, 0, -k_Inf}};

bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class NonFiniteInput : public PhysicsTestContext {
protected:
    /// A body floating without gravity, moving at (1, 2, 3) and turning at (0, 0.5, 0).
    Rigidbody& movingBody() {
        // The name has to stay 'body', because expectOneRefusal looks for it in the error text.
        GameObject& go = CreateBall("body", {0, 10, 0});
        Rigidbody& rb = BodyOf(go);
        rb.SetUseGravity(false);
        rb.SetAngularDrag(0);
        rb.SetVelocity({1, 2, 3});
        rb.SetAngularVelocity({0, 0.5f, 0});
        // The step puts the velocities to work before the bad call. Without gravity and angular
        // drag they stay constant, so later readings can be compared with fixed numbers.
        Simulate(0.02);
        return rb;
    }
    /// The one error line of a refused call names the setter and the object.
    static void expectOneRefusal(const CaptureSink& log, const std::string& setter) {
        // An ASSERT leaves only this helper, not the calling test. It guards the access to the
        // first line below.
        ASSERT_EQ(log.Lines().size(), 1u) << setter;
        EXPECT_EQ(log.Lines()[0].Level, LogLevel::Error);
        EXPECT_TRUE(log.ContainsPrefix(setter + " on 'body': NaN and infinity are refused")) << log.Lines()[0].Text;
    }
    /// Velocity and angular velocity as movingBody set them, now and after two more steps.
    void expectUnchanged(Rigidbody& rb, const std::string& setter) {
        // The first pass looks right after the call and the second after 0.04 s. Both are needed
        // because a force changes the velocity only in the next step, so an accepted NaN could go
        // unseen at first.
        for (int check = 0; check < 2; ++check) {
            EXPECT_NEAR(glm::length(rb.Velocity() - Vector3(1, 2, 3)), 0, 1e-5) << setter;
            EXPECT_NEAR(glm::length(rb.AngularVelocity() - Vector3(0, 0.5f, 0)), 0, 1e-5) << setter;
            // The body keeps moving, so its position is only required to be finite, not to equal a
            // fixed value.
            EXPECT_TRUE(finite(rb.GetTransform().Position())) << setter;
            Simulate(0.04);
        }
    }
};

}  // namespace

TEST_F(NonFiniteInput, VelocitySettersKeepTheOldVelocities) {
    const struct {
        const char* Setter;
        std::function<void(Rigidbody&, const Vector3&)> Apply;
    } setters[] = {
        {"Rigidbody.SetVelocity", [](Rigidbody& rb, const Vector3& v) { rb.SetVelocity(v); }},
        {"Rigidbody.SetAngularVelocity", [](Rigidbody& rb, const Vector3& v) { rb.SetAngularVelocity(v); }},
    };
    for (const auto& s : setters)
        for (const Vector3& bad : k_BadVectors) {
            Rigidbody& rb = movingBody();
            // Created after the body is set up, so the single line it expects can come only from
            // the refused setter.
            CaptureSink log;
            s.Apply(rb, bad);
            expectOneRefusal(log, s.Setter);
            expectUnchanged(rb, s.Setter);
            // Every round starts its body at the same point, so the old one has to be gone before
            // the next is created, or the two would overlap and disturb the velocities.
            scene.DestroyImmediate(rb.GetGameObject());
        }
}

TEST_F(NonFiniteInput, ForcesTorquesAndImpulsesInEveryModeChangeNothing) {
    // Every mode is tried with both setters and all three bad vectors, 24 combinations in all,
    // since each mode may take its own path to the body.
    const ForceMode modes[] = {ForceMode::Force, ForceMode::Acceleration, ForceMode::Impulse, ForceMode::VelocityChange};
    const struct {
        const char* Setter;
        std::function<void(Rigidbody&, const Vector3&, ForceMode)> Apply;
    } setters[] = {
        {"Rigidbody.AddForce", [](Rigidbody& rb, const Vector3& v, ForceMode m) { rb.AddForce(v, m); }},
        {"Rigidbody.AddTorque", [](Rigidbody& rb, const Vector3& v, ForceMode m) { rb.AddTorque(v, m); }},
    };
    for (const auto& s : setters)
        for (const ForceMode mode : modes)
            for (const Vector3& bad : k_BadVectors) {
                Rigidbody& rb = movingBody();
                CaptureSink log;
                s.Apply(rb, bad, mode);
                expectOneRefusal(log, s.Setter);
                expectUnchanged(rb, s.Setter + std::string(" mode ") + std::to_string(static_cast<int>(mode)));
                scene.DestroyImmediate(rb.GetGameObject());
            }
}

TEST_F(NonFiniteInput, ExplosionParametersAreEachChecked) {
    // Each row spoils one parameter and keeps the others valid, so the refusal can be due only to
    // that one. The valid values would give a real push: distance 1 in radius 5 leaves 10 * (1 - 1
    // / 5) = 8.
    const struct {
        const char* Parameter;
        float Force;
        Vector3 Center;
        float Radius, Up;
    } cases[] = {
        {"force NaN", k_NaN, {0, 9, 0}, 5, 0},          {"force infinite", k_Inf, {0, 9, 0}, 5, 0},
        {"centre NaN", 10, {0, k_NaN, 0}, 5, 0},        {"centre infinite", 10, {-k_Inf, 9, 0}, 5, 0},
        {"radius NaN", 10, {0, 9, 0}, k_NaN, 0},        {"radius infinite", 10, {0, 9, 0}, k_Inf, 0},
        {"upwards modifier NaN", 10, {0, 9, 0}, 5, k_NaN}, {"upwards modifier infinite", 10, {0, 9, 0}, 5, -k_Inf},
    };
    for (const auto& c : cases) {
        Rigidbody& rb = movingBody();
        CaptureSink log;
        rb.AddExplosionForce(c.Force, c.Center, c.Radius, c.Up, ForceMode::Impulse);
        expectOneRefusal(log, "Rigidbody.AddExplosionForce");
        expectUnchanged(rb, c.Parameter);
        scene.DestroyImmediate(rb.GetGameObject());
    }
}

TEST_F(NonFiniteInput, GravityKeepsItsValueAndBodiesFallAsBefore) {
    GameObject& ball = CreateBall("ball", {0, 100, 0});
    // A valid value other than the usual 9.81 shows that a refusal keeps the last gravity set and
    // does not fall back to a default.
    Physics::SetGravity({0, -5, 0});
    for (const Vector3& bad : k_BadVectors) {
        // A new sink in each round restarts the count, so one line is expected per bad vector.
        CaptureSink log;
        Physics::SetGravity(bad);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.ContainsPrefix("PhysicsWorld.SetGravity: NaN and infinity are refused")) << log.Lines()[0].Text;
        EXPECT_EQ(Physics::Gravity(), Vector3(0, -5, 0));
    }
    Simulate(1);
    // The getter was checked above; the fall shows that the simulation itself still uses 5,
    // reaching -5 after one second.
    EXPECT_NEAR(BodyOf(ball).Velocity().y, -5, 0.01) << "a second under the gravity set before";
}
