/*
 * Builds scenes from JSON templates in the content fixture folder and checks the result against
 * values known from those files. A test loads a template through the store, instantiates it into a
 * scene and then walks the live tree, comparing poses, fields and references with the expected
 * ones. Wake order is checked through g_Calls, a global list that the recorder components append
 * to as they wake, so it must be empty before anything is instantiated. Captured log lines serve
 * as a second check that a template was read without complaints. The last tests use the type
 * registries directly, without a template.
 */
#include <gtest/gtest.h>

#include "TestTypes.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/Scene.h"

using namespace engine;
using namespace assettest;

namespace {

struct TemplateFixture : ::testing::Test {
    // Declared before the store, so it is constructed first and also captures what the store logs
    // while it is being built.
    QuietLog log;
    AssetStore store{FixtureRoot("content")};
    Scene scene;
    // g_Calls outlives a fixture, so calls from an earlier test in the same process would
    // otherwise show up in this one.
    TemplateFixture() { g_Calls.clear(); }

    // A failed load is only recorded here, because EXPECT_TRUE does not end the test. The returned
    // pointer can then be null, so callers assert it before they dereference it.
    std::shared_ptr<const Template> load(const char* path) {
        AssetResult<const Template> loaded = store.LoadTemplate(path);
        EXPECT_TRUE(loaded) << loaded.Error;
        return loaded.Value;
    }
};

// Looks up one name per call; deeper objects are reached by nesting, as in child(child(top,
// "Arm"), "Hand").
GameObject& child(const GameObject& parent, std::string_view name) {
    Transform* t = parent.GetTransform().Find(name);
    EXPECT_NE(t, nullptr) << "no child " << name << " under " << parent.Name();
    return t->GetGameObject();
}

// Compares each component within 1e-4, so that rounding in computed positions and angles does not
// fail a test.
void expectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

}  // namespace

TEST_F(TemplateFixture, BuildsTheTreeWithSettingsComponentsAndFields) {
    auto robot = load("templates/Robot.json");
    ASSERT_TRUE(robot);
    GameObject& top = Instantiate(scene, *robot);

    EXPECT_EQ(top.Name(), "Robot");
    EXPECT_EQ(top.Layer(), 11);
    EXPECT_EQ(top.Tag(), "Player");
    expectNear(top.GetTransform().LocalPosition(), {1, 2, 3});
    expectNear(top.GetTransform().LocalEulerAngles(), {0, 90, 0});
    expectNear(top.GetTransform().LocalScale(), {2, 2, 2});

    auto* mover = top.GetComponent<AssetTestMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_FLOAT_EQ(mover->Speed, 4.5f);
    expectNear(mover->Direction, {0, 0, 1});
    EXPECT_EQ(mover->Label, "walker");
    // The parentheses keep the commas of the braced list from being taken as separate macro
    // arguments.
    EXPECT_EQ(mover->Steps, (std::vector<int>{1, 2, 3}));

    std::vector<std::string> children;
    for (Transform* c : top.GetTransform().Children()) children.push_back(c->GetGameObject().Name());
    EXPECT_EQ(children, (std::vector<std::string>{"Arm", "Antenna", "Visor", "Badge"})) << "children keep their order";
    expectNear(child(child(top, "Arm"), "Hand").GetTransform().LocalPosition(), {0, 0, 0.5f});
    EXPECT_FALSE(child(top, "Antenna").ActiveSelf());
    EXPECT_FALSE(child(top, "Visor").GetComponent<AssetTestRecorder>()->Enabled());

    // GetTransform gives the base type, so only the cast shows which class was built. The pointer
    // form yields null for a plain Transform, which the next line can report.
    auto* panel = dynamic_cast<AssetTestPanel*>(&child(top, "Badge").GetTransform());
    ASSERT_NE(panel, nullptr) << "a node naming a transform type gets one";
    EXPECT_EQ(panel->Size, Vector2(100, 50)) << "the transform type reads its own fields";
    // AssetTestPanel's Describe names only its size, so this shows that a custom transform type
    // still gets the ordinary pose.
    expectNear(panel->LocalPosition(), {0, 1, 0});
    // The message is evaluated only when the check fails, and then there is at least one line for
    // front() to return.
    EXPECT_TRUE(log.Lines.Lines().empty()) << log.Lines.Texts().front();
}

TEST_F(TemplateFixture, ReferencesResolveInsideTheTreeAndToOtherTemplates) {
    auto robot = load("templates/Robot.json");
    ASSERT_TRUE(robot);
    GameObject& top = Instantiate(scene, *robot);
    GameObject& arm = child(top, "Arm");
    auto* mover = top.GetComponent<AssetTestMover>();

    EXPECT_EQ(mover->Target.Get(), &child(arm, "Hand")) << "a path goes down from the template's top";
    EXPECT_EQ(mover->Peer.Get(), arm.GetComponent<AssetTestRecorder>()) << "a component reference takes that component";
    EXPECT_EQ(arm.GetComponent<AssetTestRecorder>()->Target.Get(), &top) << "\".\" is the top itself";
    // Compares pointers, not contents: a second load of the same path must return the object that
    // the reference already holds.
    EXPECT_EQ(mover->Spawn.Target, store.LoadTemplate("templates/Ball.json").Value)
        << "a template reference is the store's loaded template";
}

// The "->Robot" suffix is the evidence here: note() adds it only when Target is already set, so
// seeing it on Awake proves that references were resolved first. Visor's entry has no suffix
// because its Target is empty.
TEST_F(TemplateFixture, FieldsAreReadBeforeAnythingWakesAndOnlyActiveEnabledPartsRun) {
    auto robot = load("templates/Robot.json");
    ASSERT_TRUE(robot);
    Instantiate(scene, *robot);
    const std::vector<std::string> expected{"Arm/AssetTestRecorder.Awake->Robot",
                                            "Arm/AssetTestRecorder.OnEnable->Robot", "Visor/AssetTestRecorder.Awake"};
    EXPECT_EQ(g_Calls, expected) << "the inactive Antenna does not wake; the disabled Visor wakes but is not enabled";
}

TEST_F(TemplateFixture, EachInstanceIsAFreshTreeWithItsOwnReferences) {
    auto robot = load("templates/Robot.json");
    ASSERT_TRUE(robot);
    GameObject& first = Instantiate(scene, *robot);
    // The first instance is changed before the second is built. If they shared state with the
    // template, the second would show a speed of 100 and a position of (9, 9, 9).
    first.GetComponent<AssetTestMover>()->Speed = 100;
    first.GetTransform().SetLocalPosition({9, 9, 9});
    GameObject& second = Instantiate(scene, *robot);

    EXPECT_NE(&first, &second);
    EXPECT_FLOAT_EQ(second.GetComponent<AssetTestMover>()->Speed, 4.5f) << "the template is not changed by an instance";
    expectNear(second.GetTransform().LocalPosition(), {1, 2, 3});
    // Both trees have an Arm/Hand, so comparing addresses is what tells the second instance's Hand
    // from the first's.
    EXPECT_EQ(second.GetComponent<AssetTestMover>()->Target.Get(), &child(child(second, "Arm"), "Hand"))
        << "references point into their own instance";
}

TEST_F(TemplateFixture, NestedInstancesTakeOverridesAndResolveFromTheirOwnTop) {
    auto level = load("templates/Level.json");
    ASSERT_TRUE(level);
    GameObject& top = Instantiate(scene, *level);
    GameObject& firstBall = child(top, "FirstBall");
    GameObject& secondBall = child(top, "SecondBall");

    expectNear(firstBall.GetTransform().LocalPosition(), {1, 0, 0});
    EXPECT_EQ(firstBall.Layer(), 10) << "the instance keeps its template's layer, given by name";
    EXPECT_EQ(firstBall.GetComponent<AssetTestMover>()->Target.Get(), &firstBall)
        << "references inside the instance are relative to the instance's top";
    EXPECT_FLOAT_EQ(secondBall.GetComponent<AssetTestMover>()->Speed, 9.0f);
    EXPECT_FALSE(secondBall.ActiveSelf());

    auto* added = secondBall.GetComponent<AssetTestRecorder>();
    ASSERT_NE(added, nullptr) << "components given with an instance are added to it";
    EXPECT_EQ(added->Target.Get(), &firstBall);
    auto* shooter = child(top, "Shooter").GetComponent<AssetTestMover>();
    EXPECT_EQ(shooter->Target.Get(), &secondBall);
    // The peer is a recorder that the SecondBall instance adds, so references have to be resolved
    // after such added components exist.
    EXPECT_EQ(shooter->Peer.Get(), added);
    EXPECT_TRUE(g_Calls.empty()) << "nothing under the inactive instance wakes";
}

TEST_F(TemplateFixture, AnInstanceSetsThePoseActivityAndNamedFieldsOfObjectsInsideIt) {
    auto workshop = load("templates/Workshop.json");
    ASSERT_TRUE(workshop);
    GameObject& top = Instantiate(scene, *workshop);
    GameObject& robot = child(top, "Robot");
    GameObject& arm = child(robot, "Arm");

    auto* mover = robot.GetComponent<AssetTestMover>();
    // Robot.json gives 4.5, as the other Robot tests show, so 7 can only come from the instance.
    EXPECT_FLOAT_EQ(mover->Speed, 7);
    EXPECT_EQ(mover->Label, "walker") << "fields the instance leaves out keep the template's values";
    EXPECT_EQ(mover->Target.Get(), &child(top, "Bench")) << "a reference set by an instance is a path from its file's top";
    expectNear(child(arm, "Hand").GetTransform().LocalPosition(), {0, 0, 2});
    EXPECT_TRUE(child(robot, "Antenna").ActiveSelf());
    // In a plain Robot this reference points at the top, so null means that the instance cleared
    // it.
    EXPECT_EQ(arm.GetComponent<AssetTestRecorder>()->Target.Get(), nullptr);

    // A second Robot in the same file acts as the control: its speed stays 4.5 and its Hand stays
    // at z 0.5, where the changed one has 7 and 2.
    GameObject& untouched = child(top, "Untouched");
    EXPECT_FLOAT_EQ(untouched.GetComponent<AssetTestMover>()->Speed, 4.5f) << "the template itself is not changed";
    expectNear(child(child(untouched, "Arm"), "Hand").GetTransform().LocalPosition(), {0, 0, 0.5f});
    EXPECT_TRUE(log.Lines.Lines().empty()) << log.Lines.Texts().front();
}

TEST_F(TemplateFixture, WithoutASceneAnInstanceGoesToItsParentsSceneElseTheRunningGames) {
    auto ball = load("templates/Ball.json");
    ASSERT_TRUE(ball);
    // Must exist before the call without a scene or parent, which falls back to this runtime's
    // scene. The fixture's own scene is a different one, so the two cases can be told apart.
    Runtime runtime;
    EXPECT_EQ(&Instantiate(*ball).GetScene(), &runtime.GetScene());
    GameObject& holder = scene.CreateGameObject("Holder");
    EXPECT_EQ(&Instantiate(*ball, &holder.GetTransform()).GetScene(), &scene);
}

TEST_F(TemplateFixture, PlacementIsInPlaceBeforeAwake) {
    auto robot = load("templates/Robot.json");
    ASSERT_TRUE(robot);
    GameObject& holder = scene.CreateGameObject("Holder");
    holder.GetTransform().SetPosition({0, 0, 10});
    // The position is in world space. Taken as local to the holder at z 10, it would end up at (5,
    // 0, 10) instead of (5, 0, 0).
    GameObject& top = Instantiate(scene, *robot, {5, 0, 0}, Math::Euler({0, 0, 0}), &holder.GetTransform());

    EXPECT_EQ(top.GetTransform().Parent(), &holder.GetTransform());
    expectNear(top.GetTransform().Position(), {5, 0, 0});
    // AwakePosition is stored during Awake, so this fails if the instance wakes at the template's
    // own position and is moved afterwards.
    expectNear(child(top, "Arm").GetComponent<AssetTestRecorder>()->AwakePosition, {5, 0, 0});
}

TEST_F(TemplateFixture, SceneRootsWakeTogetherInExecutionOrder) {
    auto main = load("scenes/main.json");
    ASSERT_TRUE(main);
    const std::vector<GameObject*> roots = InstantiateScene(scene, *main);

    ASSERT_EQ(roots.size(), 3u);
    std::vector<std::string> names;
    for (Transform* r : scene.Roots()) names.push_back(r->GetGameObject().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Managers", "Camera", "Level"}));
    // The Early type has order -70 and the Late type 100, with the plain recorder in between.
    // Input comes before Camera because Managers is the earlier root, yet both precede the
    // recorder on Managers itself. Each component gets Awake and OnEnable back to back. The
    // "->Camera" on Managers shows that references between roots are set before the first of them
    // wakes.
    const std::vector<std::string> expected{"Input/AssetTestEarly.Awake",
                                            "Input/AssetTestEarly.OnEnable",
                                            "Camera/AssetTestEarly.Awake",
                                            "Camera/AssetTestEarly.OnEnable",
                                            "Managers/AssetTestRecorder.Awake->Camera",
                                            "Managers/AssetTestRecorder.OnEnable->Camera",
                                            "Goal/AssetTestRecorder.Awake->Input",
                                            "Goal/AssetTestRecorder.OnEnable->Input",
                                            "Camera/AssetTestLate.Awake",
                                            "Camera/AssetTestLate.OnEnable"};
    EXPECT_EQ(g_Calls, expected) << "one pass over all roots: lower execution order first, hierarchy order within";
}

TEST_F(TemplateFixture, RegisteredFactoriesAddComponentsThatRunPerFrame) {
    GameObject& go = scene.CreateGameObject("Ticking");
    Component* created = ComponentRegistry::Create("AssetTestTicker", go);
    ASSERT_NE(created, nullptr);
    // Starts run before the updates, in the order of a frame; each of the two RunUpdate calls then
    // has to reach the ticker once.
    scene.RunStarts();
    scene.RunUpdate();
    scene.RunUpdate();
    EXPECT_EQ(static_cast<AssetTestTicker*>(created)->Updates, 2)
        << "the factory's AddComponent set its update callback";
    // An unknown name gives null instead of throwing, for components and transforms alike.
    EXPECT_EQ(ComponentRegistry::Create("NoSuchComponent", go), nullptr);
    EXPECT_EQ(TransformRegistry::Create("NoSuchTransform", scene, "x", nullptr), nullptr);
}

TEST_F(TemplateFixture, ANameRegisteredTwiceKeepsTheFirstTypeAndSaysSo) {
    // Kept for comparison, since the registry is shared: a replaced factory would make later tests
    // build recorders where they expect movers.
    const ComponentFactory original = ComponentRegistry::Find("AssetTestMover");
    EXPECT_FALSE(ComponentRegistry::Register(
        "AssetTestMover", [](GameObject& owner) -> Component& { return owner.AddComponent<AssetTestRecorder>(); }));
    EXPECT_EQ(ComponentRegistry::Find("AssetTestMover"), original);
    EXPECT_TRUE(
        log.Lines.Contains(LogLevel::Error, "two types are registered as 'AssetTestMover'; the first one is used"));
}
