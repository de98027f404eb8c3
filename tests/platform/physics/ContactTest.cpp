// Contact and trigger callbacks: order per pair, what a Collision carries, leaving while touching,
// and changing the scene from inside a callback.
#include <functional>

#include "PhysicsTestContext.h"

using namespace engine;
using namespace engine::test;

namespace {

using Contacts = PhysicsTestContext;

/// Runs a callback on the first collision or trigger enter it sees.
class OnEnter : public Component {
public:
    // Runs at most once; later enters find it empty and do nothing.
    std::function<void(GameObject& other)> Action;
    void OnCollisionEnter(const Collision& c) override { run(*c.OtherObject); }
    void OnTriggerEnter(Collider& c) override { run(c.GetGameObject()); }

private:
    void run(GameObject& other) {
        if (!Action) return;
        // The action is moved to a local and cleared before the call because it may destroy or
        // disable the object that owns this component, and the callable must outlive that.
        // Clearing it explicitly is needed, since a moved-from std::function need not be empty.
        auto action = std::move(Action);
        Action = nullptr;
        action(other);
    }
};

/// Counts exits into a number the test owns (it outlives the component).
class ExitCounter : public Component {
public:
    // Must be set before the first contact ends, because the callback dereferences it unchecked.
    int* Exits = nullptr;
    void OnCollisionExit(const Collision&) override { ++*Exits; }
};

}  // namespace

TEST_F(Contacts, ABallLandingGetsEnterThenStaysThenExitWhenLifted) {
    GameObject& floor = CreateFloor();
    auto& floorLog = floor.AddComponent<ContactRecorder>();
    GameObject& ball = CreateBall("ball", {0, 1, 0});
    auto& ballLog = ball.AddComponent<ContactRecorder>();

    // The ball's underside is 0.75 above the floor, so it lands after about 0.4 s; 2 s is only the
    // limit for giving up.
    ASSERT_TRUE(SimulateUntil([&] { return ballLog.Count("CollisionEnter") > 0; }, 2));
    Simulate(0.5);
    const int stays = ballLog.Count("CollisionStay", "floor");
    EXPECT_GT(stays, 10) << "a resting ball keeps touching, step after step";

    ball.GetTransform().SetPosition({0, 5, 0});  // code moves it: a teleport away from the floor
    Simulate(0.04);
    const std::vector<std::string> expected{"CollisionEnter floor", "CollisionStay floor", "CollisionExit floor"};
    // Sequence() folds repeated stays into one entry: more than ten were counted above, yet one is
    // expected here. That lets the order be compared without depending on the number of steps.
    EXPECT_EQ(ballLog.Sequence(), expected);
    const std::vector<std::string> expectedFloor{"CollisionEnter ball", "CollisionStay ball", "CollisionExit ball"};
    EXPECT_EQ(floorLog.Sequence(), expectedFloor) << "the static side hears the same pair";
    // Compared with the count taken before the teleport, so it shows two things: both sides get
    // equally many stays, and none arrives once the ball has been moved away.
    EXPECT_EQ(floorLog.Count("CollisionStay"), stays);
}

TEST_F(Contacts, ACollisionDescribesTheOtherSideFromEachReceiver) {
    GameObject& floor = CreateFloor();
    auto& floorLog = floor.AddComponent<ContactRecorder>();
    GameObject& ball = CreateBall("ball", {0, 1, 0});
    auto& ballLog = ball.AddComponent<ContactRecorder>();
    ASSERT_TRUE(SimulateUntil([&] { return !ballLog.Enters.empty(); }, 2));

    // This refers to an element held by the recorder, so no further step is run while it is in
    // use.
    const Collision& seenByBall = ballLog.Enters.front();
    EXPECT_EQ(seenByBall.OtherObject, &floor);
    EXPECT_EQ(seenByBall.OtherCollider, floor.GetComponent<BoxCollider>());
    EXPECT_EQ(seenByBall.ThisCollider, ball.GetComponent<SphereCollider>());
    EXPECT_EQ(seenByBall.OtherRigidbody, nullptr) << "the floor is static";
    // Falling 0.75 gives a speed of about 3.8, so the bound of 2 leaves room for the solver and
    // for the step in which the contact is found.
    EXPECT_GT(seenByBall.RelativeVelocity.y, 2.0f) << "the floor's velocity minus the falling ball's points up";
    // Stops the test here if no contact was recorded, since front() on an empty vector is
    // undefined.
    ASSERT_FALSE(ballLog.FirstEnterContacts.empty());
    const ContactPoint& p = ballLog.FirstEnterContacts.front();
    EXPECT_NEAR(p.Normal.y, 1, 1e-3) << "the normal points from the floor towards the ball";
    EXPECT_NEAR(p.Point.y, 0, 0.02) << "the point lies on the floor's top";
    EXPECT_LT(p.Separation, 0.01f) << "touching, or stopped just short by the solver";

    const Collision& seenByFloor = floorLog.Enters.front();
    EXPECT_EQ(seenByFloor.OtherObject, &ball);
    EXPECT_EQ(seenByFloor.OtherRigidbody, ball.GetComponent<Rigidbody>());
    ASSERT_FALSE(floorLog.FirstEnterContacts.empty());
    EXPECT_NEAR(floorLog.FirstEnterContacts.front().Normal.y, -1, 1e-3) << "seen from the floor it points down";
    EXPECT_LT(seenByFloor.RelativeVelocity.y, -2.0f);
}

TEST_F(Contacts, ATriggerReportsABallPassingThroughWithoutSlowingIt) {
    GameObject& zone = CreateBox("zone", {0, 5, 0}, {2, 1, 2});
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    GameObject& ball = CreateBall("ball", {0, 8, 0});
    auto& ballLog = ball.AddComponent<ContactRecorder>();

    // The zone spans 4.5 to 5.5 in height. The ball falls from 8 and has left it completely once
    // its centre is below 4.25, after about 0.87 s, so 1.5 s covers enter, stays and exit.
    Simulate(1.5);
    const std::vector<std::string> expectedZone{"TriggerEnter ball", "TriggerStay ball", "TriggerExit ball"};
    EXPECT_EQ(zoneLog.Sequence(), expectedZone);
    const std::vector<std::string> expectedBall{"TriggerEnter zone", "TriggerStay zone", "TriggerExit zone"};
    EXPECT_EQ(ballLog.Sequence(), expectedBall) << "the body entering hears it too";
    EXPECT_EQ(ballLog.Count("CollisionEnter"), 0);
    // There is no floor, so the speed must be that of an undisturbed fall, about -14.7.
    EXPECT_NEAR(BodyOf(ball).Velocity().y, -9.81f * 1.5f, 0.05f) << "a trigger does not push";
}

TEST_F(Contacts, StaticAndKinematicBodiesReportNothingToEachOtherButTriggersDo) {
    CreateFloor().AddComponent<ContactRecorder>();
    // The pad's bottom is at -0.25, so it overlaps the floor by a quarter of a unit from the
    // start. A contact between the two would therefore show up at once.
    GameObject& pad = CreateBox("pad", {0, 0.25f, 0}, {1, 1, 1}, BodyKind::Kinematic);
    auto& padLog = pad.AddComponent<ContactRecorder>();
    // Overlaps the pad in x from 0 to 0.5 and rests its bottom face on the floor's top at 0, so
    // both possible partners are within reach.
    GameObject& zone = CreateBox("zone", {0.5f, 0.5f, 0}, {1, 1, 1});
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();

    Simulate(0.2);
    EXPECT_EQ(padLog.Count("CollisionEnter"), 0) << "a kinematic pad sunk into the static floor";
    EXPECT_EQ(zoneLog.Count("TriggerEnter", "pad"), 1) << "a static trigger still sees a kinematic body";
    EXPECT_EQ(zoneLog.Count("TriggerEnter", "floor"), 0) << "static against static never pairs";
}

TEST_F(Contacts, DisablingATriggerWithABallInsideSendsBothSidesTheirExitAtOnce) {
    GameObject& zone = CreateBox("goal", {0, 0.5f, 0}, {2, 1, 2});
    auto& trigger = *zone.GetComponent<BoxCollider>();
    trigger.SetTrigger(true);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    CreateFloor();
    GameObject& ball = CreateBall("ball", {0, 0.3f, 0});
    auto& ballLog = ball.AddComponent<ContactRecorder>();
    Simulate(0.1);
    ASSERT_EQ(ballLog.Count("TriggerEnter", "goal"), 1);

    // The exits are checked before any further step, so they have to be sent from within this
    // call.
    trigger.SetEnabled(false);
    EXPECT_EQ(ballLog.Count("TriggerExit", "goal"), 1) << "the ball inside hears the exit at once";
    EXPECT_EQ(zoneLog.Count("TriggerExit", "ball"), 1) << "so do the goal's other components";
    // Remembers the length of the whole log, so that a late stay or a second exit is noticed as
    // well.
    const std::size_t zoneEntries = zoneLog.Entries.size();
    Simulate(0.2);
    EXPECT_EQ(ballLog.Count("TriggerExit", "goal"), 1) << "a disabled collider stops reporting";
    EXPECT_EQ(zoneLog.Entries.size(), zoneEntries);

    trigger.SetEnabled(true);
    // Disabling reports at once, but the new enter is looked for only after stepping, which finds
    // the overlap again.
    Simulate(0.04);
    EXPECT_EQ(ballLog.Count("TriggerEnter", "goal"), 2) << "enabled again, it is back in the world";
}

TEST_F(Contacts, DeactivatingAnObjectTellsThePartnerButNotItself) {
    auto& floorLog = CreateFloor().AddComponent<ContactRecorder>();
    GameObject& ball = CreateBall("ball", {0, 0.25f, 0});
    auto& ballLog = ball.AddComponent<ContactRecorder>();
    Simulate(0.1);
    ASSERT_EQ(floorLog.Count("CollisionEnter", "ball"), 1);

    // The partner's exit is expected before this call returns. The ball's recorder can still be
    // read afterwards because the object is only inactive, not destroyed.
    ball.SetActive(false);
    EXPECT_EQ(floorLog.Count("CollisionExit", "ball"), 1);
    EXPECT_EQ(ballLog.Count("CollisionExit"), 0) << "inactive components hear nothing";
}

TEST_F(Contacts, DestroyingABodyTellsItsPartnersOnce) {
    auto& floorLog = CreateFloor().AddComponent<ContactRecorder>();
    GameObject& ball = CreateBall("ball", {0, 0.25f, 0});
    // Kept in the test because the ball's components go away with it and could not be asked
    // afterwards.
    int ballExits = 0;
    ball.AddComponent<ExitCounter>().Exits = &ballExits;
    // A second ball, 3 units away, whose contact with the floor must survive the removal of the
    // first.
    CreateBall("other", {3, 0.25f, 0});
    Simulate(0.1);
    ASSERT_EQ(floorLog.Count("CollisionEnter", "ball"), 1);

    // Only marks the ball for removal. The count is checked twice, right after this call and after
    // more frames, to pin down when the exit is sent.
    scene.Destroy(ball);
    EXPECT_EQ(floorLog.Count("CollisionExit", "ball"), 0) << "destruction waits for the end of the frame";
    Simulate(0.1);
    EXPECT_EQ(floorLog.Count("CollisionExit", "ball"), 1);
    EXPECT_EQ(ballExits, 0) << "the object being destroyed hears nothing";
    EXPECT_EQ(floorLog.Count("CollisionExit", "other"), 0) << "the other contacts go on";
}

TEST_F(Contacts, ATriggerUnderARigidbodyFollowsItAndNeverMeetsItsOwnShape) {
    CreateFloor();
    GameObject& ball = CreateBall("ball", {0, 3, 0});  // radius 0.25
    auto& log = ball.AddComponent<ContactRecorder>();
    // A child of the ball without a rigidbody of its own, so its collider belongs to the ball's
    // body and its events arrive at the ball's recorder.
    GameObject& sensorObject = scene.CreateGameObject("sensor", &ball.GetTransform());
    auto& sensor = sensorObject.AddComponent<SphereCollider>();
    // Larger than the ball's own 0.25. With the ball at rest the sensor reaches down to 0.25 - 0.4
    // = -0.15, so it overlaps the floor.
    sensor.SetRadius(0.4f);
    sensor.SetTrigger(true);
    Simulate(2);

    EXPECT_EQ(sensor.AttachedRigidbody(), &BodyOf(ball));
    EXPECT_EQ(log.Count("TriggerEnter", "ball"), 0) << "the sensor and the ball's own sphere never pair";
    EXPECT_EQ(log.Count("TriggerEnter", "floor"), 1) << "the larger sensor reaches the floor; the rigidbody's object hears it";
    EXPECT_EQ(log.Count("CollisionEnter", "floor"), 1);
    // A small box around the ball's resting centre. The sensor is searched for in the result
    // because other colliders may overlap the same place.
    const std::vector<Collider*> near = Physics::OverlapBox({0, 0.25f, 0}, {0.1f, 0.1f, 0.1f});
    EXPECT_NE(std::find(near.begin(), near.end(), &sensor), near.end()) << "it came down with the ball";

    // Removes only the component; the ball, its sphere and the sensor stay. The sensor then stops
    // being part of a moving body, which ends its pair with the floor.
    scene.Destroy(BodyOf(ball));
    Simulate(0.1);
    EXPECT_EQ(sensor.AttachedRigidbody(), nullptr) << "without the rigidbody it is a static trigger";
    EXPECT_EQ(log.Count("TriggerExit", "floor"), 1) << "a static trigger and the static floor do not pair";
}

struct CallbackChange {
    const char* Name;
    std::function<void(Scene&, GameObject& self, GameObject& other)> Change;
    bool SelfStays;   // the ball still collides afterwards
    // When this is false, the checks on the other balls and on the floor's exit count are skipped,
    // because the floor they refer to has been removed.
    bool OtherStays;  // the floor still exists afterwards
};
inline void PrintTo(const CallbackChange& c, std::ostream* os) { *os << c.Name; }


class ChangesInsideCallbacks : public PhysicsTestContext, public ::testing::WithParamInterface<CallbackChange> {};

TEST_P(ChangesInsideCallbacks, AreSafeAndKeepTheContractForEveryoneElse) {
    GameObject& floor = CreateFloor();
    auto& floorLog = floor.AddComponent<ContactRecorder>();
    // Several balls land in the same step; the first one changes the scene in its callback.
    std::vector<GameObject*> balls;
    for (int i = 0; i < 4; ++i) {
        // The balls stand at x = -1, -0.4, 0.2 and 0.8. The spacing of 0.6 exceeds their diameter
        // of 0.5, so they never touch each other, and the equal height makes them land together.
        GameObject& b = CreateBall("ball" + std::to_string(i), {i * 0.6f - 1, 0.5f, 0});
        b.AddComponent<ContactRecorder>();
        balls.push_back(&b);
    }
    bool ran = false;
    // Captures locals by reference, which is sound because the action can run only inside the
    // Simulate calls below.
    balls[0]->AddComponent<OnEnter>().Action = [&](GameObject& other) {
        ran = true;
        GetParam().Change(scene, *balls[0], other);
    };

    Simulate(0.5);
    EXPECT_TRUE(ran);
    // The first ball is left out, as its own change may have removed it. The others must each hear
    // one enter although the scene changed while the callbacks of that step were being delivered.
    if (GetParam().OtherStays) {
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(balls[i]->GetComponent<ContactRecorder>()->Count("CollisionEnter", "floor"), 1);
    }
    Simulate(0.5);  // the contract holds through the rest (checked by the recorders)
    // A ball taken out during its own enter callback must still give the floor exactly one
    // matching exit.
    if (GetParam().OtherStays && !GetParam().SelfStays) {
        EXPECT_EQ(floorLog.Count("CollisionExit", "ball0"), 1);
    }
}

// Each change acts on the ball itself, on the floor, or adds something new. Destroying only the
// rigidbody counts as SelfStays, because the sphere remains as a static collider, so the exit
// check is not applied to it.
INSTANTIATE_TEST_SUITE_P(
    Physics, ChangesInsideCallbacks,
    ::testing::Values(
        CallbackChange{"DestroySelf", [](Scene& s, GameObject& self, GameObject&) { s.Destroy(self); }, false, true},
        CallbackChange{"DeactivateSelf", [](Scene&, GameObject& self, GameObject&) { self.SetActive(false); }, false,
                       true},
        CallbackChange{"DisableOwnCollider",
                       [](Scene&, GameObject& self, GameObject&) { self.GetComponent<SphereCollider>()->SetEnabled(false); },
                       false, true},
        CallbackChange{"DestroyOwnRigidbody",
                       [](Scene& s, GameObject& self, GameObject&) { s.Destroy(*self.GetComponent<Rigidbody>()); },
                       true, true},
        CallbackChange{"DestroyTheFloor", [](Scene& s, GameObject&, GameObject& other) { s.Destroy(other); }, true,
                       false},
        CallbackChange{"DeactivateTheFloor", [](Scene&, GameObject&, GameObject& other) { other.SetActive(false); },
                       true, false},
        CallbackChange{"SpawnAnotherBall",
                       [](Scene& s, GameObject& self, GameObject&) {
                           // Creates a new object with collider and body while contacts are being
                           // reported, so the set of bodies grows in the middle of the callbacks
                           // instead of shrinking.
                           GameObject& go = s.CreateGameObject("spawned");
                           go.GetTransform().SetPosition(self.GetTransform().Position() + Vector3(0, 2, 0));
                           go.AddComponent<SphereCollider>();
                           go.AddComponent<Rigidbody>().SetVelocity({0, -1, 0});
                       },
                       true, true}),
    CaseName<CallbackChange>);
