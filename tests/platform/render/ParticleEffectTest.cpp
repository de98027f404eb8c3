// CPU particles: bursts and continuous emission, cycles, lifetimes, motion, colour and size over
// life, and playing children with the parent.
#include <gtest/gtest.h>

#include "platform/render/ParticleEffect.h"
#include "platform/scene/Scene.h"

using namespace engine;

namespace {

// The effect runs in Manual time, so it advances only through the Step calls a test makes. The 10
// second lifetime is longer than any run below, so unless a test shortens it, no particle has died
// when the count is taken.
struct ParticleFixture : ::testing::Test {
    Scene scene;
    ParticleEffect& fx = scene.CreateGameObject("fx").AddComponent<ParticleEffect>();
    ParticleFixture() {
        fx.TimeMode = ParticleTime::Manual;
        fx.Lifetime = {10, 10};
    }
    void StepFor(ParticleEffect& e, float seconds, float step = 0.02f) {
        // Whole steps are taken until the time is covered, so a step that does not divide it
        // overshoots: 1 second in steps of 0.3 would run 4 steps. The 1e-5 margin keeps rounding
        // in the summed t from adding one step too many.
        for (float t = 0; t < seconds - 1e-5f; t += step) e.Step(step);
    }
};

}  // namespace

TEST_F(ParticleFixture, BurstFiresOnceAtItsTimeAndEmissionEndsWithTheDuration) {
    fx.Duration = 1;
    fx.Bursts = {{0, 30}, {0.5f, 10}};
    EXPECT_FALSE(fx.IsEmitting());
    fx.Play();
    EXPECT_TRUE(fx.IsEmitting());
    fx.Step(0.1f);
    EXPECT_EQ(fx.Particles().size(), 30u) << "the burst at 0 fires on the first step";
    // This brings the time to 0.6, past the second burst at 0.5, which gives 30 + 10.
    StepFor(fx, 0.5f);
    EXPECT_EQ(fx.Particles().size(), 40u);
    StepFor(fx, 1.0f);
    EXPECT_EQ(fx.Particles().size(), 40u) << "a finished, non-looping cycle emits no more";
    EXPECT_FALSE(fx.IsEmitting());
    EXPECT_TRUE(fx.IsAlive()) << "particles outlive the emission";
}

TEST_F(ParticleFixture, LoopingCyclesFireTheirBurstsAgain) {
    fx.Duration = 0.5f;
    fx.Looping = true;
    fx.Bursts = {{0.1f, 5}};
    fx.Play();
    // Bursts fall at 0.1, 0.6, 1.1 and 1.6 seconds, and the earlier ones are still alive at the
    // end, so 4 x 5 = 20 are counted.
    StepFor(fx, 2.0f);
    EXPECT_EQ(fx.Particles().size(), 20u) << "four cycles of one burst";
    EXPECT_TRUE(fx.IsEmitting());
}

TEST_F(ParticleFixture, ContinuousRateEmitsItsCountWhateverTheStepLength) {
    fx.Duration = 2;
    fx.RatePerSecond = 50;
    for (const float step : {0.02f, 1.0f / 60, 0.3f}) {
        // Restart drops the particles of the previous step length, so each pass counts from zero:
        // 50 per second over 1.2 seconds is 60.
        fx.Restart();
        StepFor(fx, 1.2f, step);
        EXPECT_NEAR(static_cast<float>(fx.Particles().size()), 60.0f, 1.0f) << "step " << step;
    }
}

TEST_F(ParticleFixture, MaxParticlesCapsTheCount) {
    fx.MaxParticles = 25;
    fx.Bursts = {{0, 100}};
    fx.Play();
    fx.Step(0.02f);
    EXPECT_EQ(fx.Particles().size(), 25u);
}

TEST_F(ParticleFixture, ParticlesDieAtTheEndOfTheirLifetime) {
    fx.Lifetime = {0.5f, 1.0f};
    fx.Bursts = {{0, 50}};
    fx.Play();
    // At 0.4 seconds even the shortest lifetime of 0.5 has not run out; at 1.1 even the longest of
    // 1.0 has.
    StepFor(fx, 0.4f);
    EXPECT_EQ(fx.Particles().size(), 50u);
    StepFor(fx, 0.7f);
    EXPECT_FALSE(fx.IsAlive());
    EXPECT_TRUE(fx.Particles().empty());
}

TEST_F(ParticleFixture, GravityAndDragMoveParticles) {
    fx.Shape = EmitterShape::Point;
    fx.Speed = {0, 0};
    fx.Gravity = 1;
    fx.Bursts = {{0, 1}};
    fx.GetTransform().SetPosition({1, 10, 2});
    fx.Play();
    StepFor(fx, 1.0f, 0.01f);
    ASSERT_EQ(fx.Particles().size(), 1u);
    const Particle& p = fx.Particles()[0];
    // Free fall for 1 second covers 4.905 m, from y = 10 to 5.095. Simple Euler integration in
    // steps of 0.01 seconds is off by about 0.049, which the tolerance of 0.1 absorbs.
    EXPECT_NEAR(p.Position.y, 10 - 0.5f * 9.81f, 0.1f) << "falls as under 9.81 m/s^2";
    EXPECT_NEAR(p.Position.x, 1, 1e-4f);
    EXPECT_NEAR(p.Velocity.y, -9.81f, 0.05f);

    fx.Restart();
    // Drag is set before the first step of the new run, so it acts over the whole fall. Restart
    // refills the list, so the particle is fetched again below rather than read through p.
    fx.Drag = 2;
    StepFor(fx, 1.0f, 0.01f);
    EXPECT_GT(fx.Particles()[0].Velocity.y, -9.81f * 0.5f) << "drag holds the fall back";
}

TEST_F(ParticleFixture, ConeEmitsAroundTheObjectsUpAxisAtTheGivenSpeed) {
    fx.Shape = EmitterShape::Cone;
    fx.ConeAngle = 20;
    fx.Radius = 0;
    fx.Speed = {3, 3};
    fx.Gravity = 0;
    fx.Bursts = {{0, 200}};
    fx.GetTransform().SetEulerAngles({90, 0, 0});  // tips the object's up axis to +Z
    fx.Play();
    fx.Step(0.001f);
    for (const Particle& p : fx.Particles()) {
        EXPECT_NEAR(glm::length(p.Velocity), 3, 1e-3f);
        const float angle = std::acos(glm::dot(glm::normalize(p.Velocity), Vector3{0, 0, 1})) * Math::k_Rad2Deg;
        EXPECT_LE(angle, 20.01f);
    }
}

TEST_F(ParticleFixture, ColourOverLifeTintsTheStartColourAndSizeMovesToEndSize) {
    fx.ColorOverLife = {{0, {1, 1, 1, 1}}, {0.5f, {1, 0, 0, 1}}, {1, {1, 0, 0, 0}}};
    fx.StartColors = {{0.5f, 1, 1, 1}};
    fx.Size = {2, 2};
    fx.EndSize = 0;
    Particle p;
    p.Lifetime = 2;
    p.StartSize = 2;
    p.StartColor = {0.5f, 1, 1, 1};
    struct Case {
        float age;
        Color color;
    };
    // Colour keys are placed by age divided by lifetime. Age 0.5 of 2 is 0.25, halfway from white
    // to red, (1, 0.5, 0.5), which times the start colour (0.5, 1, 1) gives (0.5, 0.5, 0.5). Age
    // 1.5 is 0.75, where alpha has dropped to half.
    for (const Case& c : {Case{0, {0.5f, 1, 1, 1}}, Case{0.5f, {0.5f, 0.5f, 0.5f, 1}}, Case{1, {0.5f, 0, 0, 1}},
                          Case{1.5f, {0.5f, 0, 0, 0.5f}}, Case{2, {0.5f, 0, 0, 0}}}) {
        p.Age = c.age;
        const Color got = fx.ColorOf(p);
        EXPECT_NEAR(got.r, c.color.r, 1e-5f) << c.age;
        EXPECT_NEAR(got.g, c.color.g, 1e-5f) << c.age;
        EXPECT_NEAR(got.b, c.color.b, 1e-5f) << c.age;
        EXPECT_NEAR(got.a, c.color.a, 1e-5f) << c.age;
    }
    p.Age = 0;
    EXPECT_FLOAT_EQ(fx.SizeOf(p), 2);
    p.Age = 2;
    EXPECT_FLOAT_EQ(fx.SizeOf(p), 0);
}

TEST_F(ParticleFixture, PlayStopAndStepReachChildEffects) {
    GameObject& child = scene.CreateGameObject("child", &fx.GetTransform());
    auto& sub = child.AddComponent<ParticleEffect>();
    // The child is Manual too, so its 7 particles can come only from the parent's Step with true.
    sub.TimeMode = ParticleTime::Manual;
    sub.Lifetime = {10, 10};
    sub.Bursts = {{0, 7}};
    fx.Bursts = {{0, 3}};
    fx.Play();
    EXPECT_TRUE(sub.IsEmitting());
    fx.Step(0.02f, true);
    EXPECT_EQ(fx.Particles().size(), 3u);
    EXPECT_EQ(sub.Particles().size(), 7u);
    fx.Step(0.02f, false);
    fx.Stop();
    EXPECT_FALSE(sub.IsEmitting());
    fx.Restart();
    EXPECT_TRUE(sub.Particles().empty()) << "a restart clears the children too";
    EXPECT_TRUE(sub.IsEmitting());
}

TEST_F(ParticleFixture, PlayWhileEmittingKeepsTheCycleAndAZeroStepChangesNothing) {
    fx.Duration = 1;
    fx.Bursts = {{0, 4}};
    fx.Play();
    fx.Step(0.3f);
    fx.Play();
    // A Play that restarted the cycle would fire the burst at 0 again here and leave 8 particles.
    fx.Step(0.3f);
    EXPECT_EQ(fx.Particles().size(), 4u) << "no second burst";
    const Vector3 before = fx.Particles()[0].Position;
    fx.Step(0);
    fx.Step(-1);
    EXPECT_EQ(fx.Particles()[0].Position, before);
}
