// The small relays balls and effects carry, on real physics: contact and trigger relays, the ground
// impact effect and its short life, physics-stepped particles.
#include <gtest/gtest.h>

#include "gameplay/CollisionCallback.h"
#include "gameplay/FixedTimeParticleSystem.h"
#include "gameplay/ImpactCreator.h"
#include "gameplay/RigidbodyCollision.h"
#include "gameplay/ObjectsRig.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

using engine::Vector3;

namespace {

// Fixture for the relay tests: real physics, a ball from its template, and a way to look up live
// ground impacts.
class RelaysTest : public test::ObjectsRig {
protected:
    /// The authored ball, resting in the air at a point.
    engine::GameObject& ball(const Vector3& at) { return Make("templates/Ball.json", nullptr, at); }
    /// Effects of the ground impact alive now.
    std::vector<engine::GameObject*> impacts() {
        std::vector<engine::GameObject*> found;
        // Only scene roots are searched, so an impact parented to another object would not count.
        // One whose destruction is already requested is skipped even while the scene still lists
        // it.
        for (engine::Transform* root : GetScene().Roots())
            if (root->Name() == "VFX_ImpactGround" && !root->GetGameObject().IsDestroyRequested())
                found.push_back(&root->GetGameObject());
        return found;
    }
};

}  // namespace

TEST_F(RelaysTest, CollisionCallbackRelaysContactsAndTriggersInOrder) {
    // Centred at -0.5 and 1 thick, so the floor's top is at y 0.
    engine::GameObject& floor = StaticBox({0, -0.5f, 0}, {10, 1, 10});
    engine::GameObject& gate = StaticBox({0, 3, 0}, {2, 0.5f, 2});
    gate.GetComponent<engine::BoxCollider>()->SetTrigger(true);
    engine::GameObject& b = ball({0, 4, 0});
    auto& relay = *b.GetComponent<Project::Util::CollisionCallback>();

    std::vector<std::string> heard;
    auto onObject = [&](const char* what) {
        // The returned handler outlives the call to onObject, so `what` is captured by value;
        // `heard` and `floor` belong to the test and are captured by reference.
        return [&heard, what, &floor](const engine::Collision& c) {
            heard.push_back(std::string(what) + (c.OtherObject == &floor ? " floor" : " ?"));
        };
    };
    auto onCollider = [&](const char* what) {
        return [&heard, what, &gate](engine::Collider& other) {
            heard.push_back(std::string(what) + (&other.GetGameObject() == &gate ? " gate" : " ?"));
        };
    };
    relay.onCollisionEnter.Subscribe(onObject("enter"));
    relay.onCollisionStay.Subscribe(onObject("stay"));
    relay.onCollisionExit.Subscribe(onObject("exit"));
    relay.onTriggerEnter.Subscribe(onCollider("trigger enter"));
    relay.onTriggerStay.Subscribe(onCollider("trigger stay"));
    relay.onTriggerExit.Subscribe(onCollider("trigger exit"));

    RunFor(3);  // falls through the gate and comes to rest on the floor
    // Lifting the resting ball ends its floor contact, which gives the final exit. The run after
    // it is short so that the ball cannot fall back to the gate and add trigger events.
    b.GetTransform().SetPosition({0, 8, 0});
    RunFor(0.1);

    // Stay repeats while a contact lasts, so its count depends on timing: enter, stay, stay, exit
    // becomes enter, stay, exit.
    std::vector<std::string> collapsed;  // repeats of one event folded
    for (const std::string& e : heard)
        if (collapsed.empty() || collapsed.back() != e) collapsed.push_back(e);
    // Bounces may repeat the floor's enter, stay and exit before the ball rests.
    ASSERT_GE(collapsed.size(), 6u);
    // The size check above keeps the first four and last two entries valid and apart.
    EXPECT_EQ(std::vector<std::string>(collapsed.begin(), collapsed.begin() + 4),
              (std::vector<std::string>{"trigger enter gate", "trigger stay gate", "trigger exit gate", "enter floor"}));
    EXPECT_EQ(std::vector<std::string>(collapsed.end() - 2, collapsed.end()),
              (std::vector<std::string>{"stay floor", "exit floor"}));
}

TEST_F(RelaysTest, AGroundContactLeavesAShortImpactAtTheContactPoint) {
    StaticBox({0, -0.5f, 0}, {10, 1, 10});
    // Off the origin, with different x and z, so an impact placed at the origin or with swapped
    // axes fails below.
    engine::GameObject& b = ball({1.5f, 1, -2});
    // The limit of 120 ends the loop if no impact ever appears.
    int frames = 0;
    while (impacts().empty() && frames++ < 120) Step();
    ASSERT_EQ(impacts().size(), 1u);
    const Vector3 at = impacts().front()->GetTransform().Position();
    EXPECT_NEAR(at.x, 1.5f, 1e-2f);
    EXPECT_NEAR(at.z, -2, 1e-2f);
    EXPECT_NEAR(at.y, 0, 2e-2f) << "on the floor's top, under the ball";
    EXPECT_NE(b.GetComponent<Project::Util::RigidbodyCollision>(), nullptr);

    // The Ref can be tested after the object is destroyed, which a plain pointer could not.
    engine::Ref<engine::GameObject> impact = impacts().front();
    // With a lifetime of 0.2 s, this checks at about 0.15 s and then at about 0.25 s, on either
    // side of the end.
    RunFor(Project::Util::ImpactCreator::k_Lifetime - 0.05);
    EXPECT_TRUE(impact);
    RunFor(0.1);
    EXPECT_FALSE(impact) << "gone after its 0.2 s";
}

TEST_F(RelaysTest, ContactsOffLayerDefaultLeaveNoImpact) {
    // Same floor and drop as above; only the layer differs.
    StaticBox({0, -0.5f, 0}, {10, 1, 10}, static_cast<int>(Project::Core::eLayers::Dynamics));
    ball({0, 1, 0});
    RunFor(1.5);
    EXPECT_TRUE(impacts().empty());
}

TEST_F(RelaysTest, FixedTimeParticlesMoveWithThePhysicsStep) {
    engine::GameObject& fx = GetScene().CreateGameObject("Sparks");
    auto& effect = fx.AddComponent<engine::ParticleEffect>();
    effect.TimeMode = engine::ParticleTime::Manual;
    effect.Bursts = {{0, 10}};
    // Far longer than the test runs, so no particle expires and front() stays the same particle
    // between readings.
    effect.Lifetime = {50, 50};
    effect.Duration = 100;
    auto& stepped = fx.AddComponent<TessalySDKSlim::FixedTimeParticleSystem>();
    stepped.ps = &effect;
    RunFor(0.3);
    EXPECT_TRUE(effect.Particles().empty()) << "nothing before Play";

    // Minus one marks "no particles", which no real age can equal.
    auto age = [&] { return effect.Particles().empty() ? -1.0f : effect.Particles().front().Age; };
    stepped.Play();
    const std::int64_t start = Host()->Physics().StepCount();
    RunFor(0.5);
    // Counts the steps that really ran, so the expected age is exact: 25 steps of 0.02 s would
    // give 0.5 s.
    const std::int64_t steps = Host()->Physics().StepCount() - start;
    EXPECT_EQ(effect.Particles().size(), 10u);
    EXPECT_NEAR(age(), steps * engine::Time::FixedDeltaTime(), 1e-4f) << steps << " physics steps";

    // Bullet time: a fifth of the speed and a shorter step.
    engine::Time::SetTimeScale(0.2f);
    // One real second is now 0.2 s of game time, or 50 steps of 0.004 s; the tolerance of 0.02
    // allows five steps either way.
    engine::Time::SetFixedDeltaTime(0.004f);
    const float before = age();
    RunFor(1);
    EXPECT_NEAR(age() - before, 0.2f, 0.02f) << "one real second is a fifth of a second of particles";

    stepped.Stop();
    const float stopped = age();
    RunFor(0.5);
    EXPECT_EQ(age(), stopped) << "not stepped once stopped";
    stepped.Play();
    // The particles had reached about 0.7 s, so resuming could not give an age this low.
    EXPECT_LT(age(), 0.01f) << "Play restarts from time 0";
}
