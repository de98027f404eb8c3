/*
 * Checks the pose arithmetic of transforms, the search for a child by name, and the refusal of
 * numbers that are not finite. The fixture makes two root objects, one moved, turned and scaled,
 * so that reparenting the other gives different results with and without keeping the world pose.
 * The refusal test runs a table of setters against NaN and both infinities, and compares the pose
 * and the log after each call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

using namespace engine;

namespace {
// Compares each axis within 1e-4, since rotations through quaternions leave small float errors.
void expectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

struct TransformFixture : ::testing::Test {
    // Must stay the first member: the two references below are initialised from it, and members
    // are initialised in the order they are declared.
    Scene scene;
    Transform& parent = scene.CreateGameObject("parent").GetTransform();
    Transform& child = scene.CreateGameObject("child").GetTransform();
    TransformFixture() {
        parent.SetLocalPosition({10, 0, 0});
        parent.SetLocalEulerAngles({0, 90, 0});
        parent.SetLocalScale({2, 2, 2});
        child.SetLocalPosition({0, 0, 1});
    }
};
}  // namespace

TEST_F(TransformFixture, ReparentingKeepsWorldPoseWhenAsked) {
    child.SetParent(&parent, true);
    // The local values must change for this to hold. The world offset (-10, 0, 1) turned back by
    // 90 degrees and halved gives the local position (-0.5, 0, -5), and the local scale becomes
    // 0.5.
    expectNear(child.Position(), {0, 0, 1}, "world position stays");
    expectNear(child.LossyScale(), {1, 1, 1}, "world scale stays");
    // The child was never turned, so its world rotation must still be the identity, written with w
    // first.
    EXPECT_NEAR(Math::Angle(child.Rotation(), Quaternion(1, 0, 0, 0)), 0.0f, 1e-3f);
}

TEST_F(TransformFixture, ReparentingKeepsLocalValuesOtherwise) {
    child.SetParent(&parent, false);
    expectNear(child.LocalPosition(), {0, 0, 1}, "local position stays");
    // Yaw 90 turns local +Z into world +X (left-handed, Y up); scale 2 doubles the offset.
    expectNear(child.Position(), {12, 0, 0}, "world follows the parent");
    expectNear(child.Forward(), {1, 0, 0}, "forward turns with the parent");
}

TEST(MathTest, EulerAnglesRoundTrip) {
    // Values such as 350 and 270 must come back as they are, so an equal angle like -10 for 350
    // would fail.
    for (const Vector3 e : {Vector3{10, 20, 30}, Vector3{0, 270, 0}, Vector3{350, 45, 5}, Vector3{0, 0, 90}}) {
        const Vector3 back = Math::EulerAngles(Math::Euler(e));
        expectNear(back, e, "Euler -> rotation -> Euler");
    }
}

TEST(FindDeepChildTest, DirectChildBeforeDeeperMatchThenDepthFirst) {
    Scene scene;
    Transform& root = scene.CreateGameObject("root").GetTransform();
    Transform& a = scene.CreateGameObject("a", &root).GetTransform();
    Transform& deepTarget = scene.CreateGameObject("target", &a).GetTransform();
    Transform& b = scene.CreateGameObject("b", &root).GetTransform();
    Transform& bTarget = scene.CreateGameObject("x", &b).GetTransform();
    scene.CreateGameObject("x", &a);  // found first: a comes before b

    EXPECT_EQ(FindDeepChild(root, "target"), &deepTarget);
    // Both matches named "x" lie two levels down, so neither is a direct child of the root and the
    // order of the branches decides.
    EXPECT_NE(FindDeepChild(root, "x"), &bTarget) << "depth first through a before b";
    Transform& directTarget = scene.CreateGameObject("target", &root).GetTransform();
    EXPECT_EQ(FindDeepChild(root, "target"), &directTarget) << "a direct child wins over a deeper one";
    EXPECT_EQ(FindDeepChild(root, "missing"), nullptr);
}

namespace {
struct NotFiniteCase {
    const char* Setter;
    /// Gives `bad` (NaN or an infinity) to the setter in one of the value's numbers.
    void (*Apply)(Transform& t, float bad);
};

// Each row spoils a single number, at varying places, and leaves the rest finite. A setter that
// checks just its first number would be caught by some of them.
const NotFiniteCase k_NotFiniteCases[] = {
    {"SetLocalPosition", [](Transform& t, float bad) { t.SetLocalPosition({1, bad, 0}); }},
    {"SetLocalRotation", [](Transform& t, float bad) { t.SetLocalRotation(Quaternion(bad, 0, 0, 0)); }},
    {"SetLocalEulerAngles", [](Transform& t, float bad) { t.SetLocalEulerAngles({0, 0, bad}); }},
    {"SetLocalScale", [](Transform& t, float bad) { t.SetLocalScale({bad, 1, 1}); }},
    {"SetPosition", [](Transform& t, float bad) { t.SetPosition({bad, 0, 0}); }},
    {"SetRotation", [](Transform& t, float bad) { t.SetRotation(Quaternion(1, 0, bad, 0)); }},
    {"SetEulerAngles", [](Transform& t, float bad) { t.SetEulerAngles({bad, 0, 0}); }},
    {"Translate", [](Transform& t, float bad) { t.Translate({0, 0, bad}, Space::World); }},
    {"Rotate", [](Transform& t, float bad) { t.Rotate({0, bad, 0}); }},
    {"LookAt", [](Transform& t, float bad) { t.LookAt({bad, 0, 5}); }},
};
}  // namespace

TEST_F(TransformFixture, NaNOrInfinityIsRefusedByNameAndThePoseKept) {
    // A parent and a turn of its own give the child a pose in which world and local values differ,
    // so a partly applied call shows up.
    child.SetParent(&parent, false);
    child.SetLocalEulerAngles({0, 30, 0});
    CaptureSink logs;
    for (const NotFiniteCase& c : k_NotFiniteCases) {
        // Ten setters with three values each make 30 rounds.
        for (const float bad : {std::nanf(""), INFINITY, -INFINITY}) {
            // Taken again before each call and compared exactly, not within a tolerance, because a
            // refused call must not touch the pose at all.
            const Vector3 position = child.LocalPosition();
            const Quaternion rotation = child.LocalRotation();
            const Vector3 scale = child.LocalScale();
            // Cleared each round, so the check below also proves that one call logs exactly one
            // message. The message must carry the name of the setter called, not of another one it
            // may use inside.
            logs.Clear();
            c.Apply(child, bad);
            EXPECT_EQ(child.LocalPosition(), position) << c.Setter << " " << bad;
            EXPECT_EQ(child.LocalRotation(), rotation) << c.Setter << " " << bad;
            EXPECT_EQ(child.LocalScale(), scale) << c.Setter << " " << bad;
            EXPECT_EQ(logs.Texts(), std::vector<std::string>{"Transform 'child': " + std::string(c.Setter) +
                                                             ": NaN or infinity; the value is ignored"})
                << bad;
        }
    }
}
