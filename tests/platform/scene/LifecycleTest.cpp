/*
 * Checks when a scene calls the lifecycle callbacks of its components, and in which order.
 * Recorder components append "<object>.<callback>" to one global list, and the tests compare that
 * list with the exact sequence expected. The fixture empties the list for each test and plays a
 * whole frame in the order starts, update, late update, end of frame. Destruction and reload are
 * requested at one point and checked after the end of the frame, where Ref handles show whether
 * the object is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.h"

using namespace engine;

namespace {

// A global, because the scene creates the recorders and they have no link to the test. It outlives
// each test, so the fixture's constructor clears it.
std::vector<std::string> g_Calls;

/// Records every lifecycle callback as "<object>.<callback>".
template <int Order>
class Recorder : public Component {
public:
    // Each Order gives a distinct component type, which lets a test compare execution order across
    // types and not just between objects.
    static constexpr int k_ExecutionOrder = Order;
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { note(paused ? "Paused" : "Resumed"); }

private:
    void note(const char* what) { g_Calls.push_back(Name() + "." + what); }
};

class NoUpdate : public Component {};

struct SceneFixture : ::testing::Test {
    Scene scene;
    SceneFixture() { g_Calls.clear(); }
    // Starts come before the update pass, so a component has its Start before its first Update.
    // EndOfFrame comes last because it carries out pending destructions. The 0 is the game time,
    // so delays never run out here.
    void frame() {
        scene.RunStarts();
        scene.RunUpdate();
        scene.RunLateUpdate();
        scene.EndOfFrame(0);
    }
};

}  // namespace

TEST_F(SceneFixture, CreationEnableStartUpdateDisableDestroyInOrder) {
    GameObject& a = scene.CreateGameObject("a");
    a.AddComponent<Recorder<0>>();
    frame();
    a.SetActive(false);
    a.SetActive(true);
    scene.Destroy(a);
    // The six are Awake, OnEnable, Start, Update, then OnDisable and OnEnable from the toggle.
    // Destroy itself has added nothing.
    EXPECT_EQ(g_Calls.size(), 6u) << "destruction waits for the end of the frame";
    // The object is already marked but still gets this frame's Update. It gets no second Start,
    // since switching off and on does not reset that.
    frame();

    const std::vector<std::string> expected{"a.Awake",     "a.OnEnable", "a.Start",     "a.Update", "a.OnDisable",
                                            "a.OnEnable",  "a.Update",   "a.OnDisable", "a.OnDestroy"};
    EXPECT_EQ(g_Calls, expected);
}

TEST_F(SceneFixture, StartAndUpdateFollowExecutionOrderAcrossTypes) {
    GameObject& late = scene.CreateGameObject("late");
    GameObject& early = scene.CreateGameObject("early");
    GameObject& mid = scene.CreateGameObject("mid");
    {
        // Without the suspension each AddComponent would wake its component at once, and "late"
        // would come first. The inner scope ends it before WakeTrees is called.
        Scene::AwakeSuspension suspension(scene);  // wake together, as a template instantiation does
        late.AddComponent<Recorder<100>>();
        early.AddComponent<Recorder<-70>>();
        mid.AddComponent<Recorder<0>>();
    }
    // The objects are handed over with "late" first, so "early.Awake" in front shows that
    // execution order decides and not the order of this list.
    scene.WakeTrees({&late, &early, &mid});
    EXPECT_EQ(g_Calls[0], "early.Awake");
    g_Calls.clear();
    frame();
    const std::vector<std::string> expected{"early.Start",  "mid.Start",  "late.Start",
                                            "early.Update", "mid.Update", "late.Update"};
    EXPECT_EQ(g_Calls, expected);
}

TEST_F(SceneFixture, InactiveObjectDefersCreationUntilFirstActivation) {
    GameObject& parent = scene.CreateGameObject("parent");
    GameObject& child = scene.CreateGameObject("child", &parent.GetTransform());
    // Only the parent is switched off. The child stays active itself, but what counts is the state
    // of the whole chain above it.
    parent.SetActive(false);
    child.AddComponent<Recorder<0>>();
    frame();
    EXPECT_TRUE(g_Calls.empty()) << "nothing runs beneath an inactive parent";

    parent.SetActive(true);
    frame();
    const std::vector<std::string> expected{"child.Awake", "child.OnEnable", "child.Start", "child.Update"};
    EXPECT_EQ(g_Calls, expected);
}

TEST_F(SceneFixture, DisabledComponentWakesButDoesNotRun) {
    GameObject& go = scene.CreateGameObject("go");
    go.SetActive(false);
    auto& r = go.AddComponent<Recorder<0>>();
    // Disabled while its object is still inactive, so the activation below brings Awake alone.
    // OnEnable and Start wait until the component is enabled.
    r.SetEnabled(false);
    go.SetActive(true);
    frame();
    EXPECT_EQ(g_Calls, std::vector<std::string>{"go.Awake"});
    r.SetEnabled(true);
    frame();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"go.Awake", "go.OnEnable", "go.Start", "go.Update"}));
}

TEST_F(SceneFixture, ApplicationPauseReachesRunningComponentsOnly) {
    GameObject& parent = scene.CreateGameObject("parent");
    // The child's recorder is added before the parent's and is expected to be called first,
    // although the parent stands above it in the hierarchy.
    scene.CreateGameObject("child", &parent.GetTransform()).AddComponent<Recorder<0>>();
    parent.AddComponent<Recorder<0>>();
    scene.CreateGameObject("off").AddComponent<Recorder<0>>().SetEnabled(false);
    GameObject& hidden = scene.CreateGameObject("hidden");
    hidden.AddComponent<Recorder<0>>();
    hidden.SetActive(false);
    // Drops the wake, enable and disable calls of the setup, so only the pause calls are compared.
    g_Calls.clear();
    scene.SendApplicationPause(true);
    scene.SendApplicationPause(false);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"child.Paused", "parent.Paused", "child.Resumed", "parent.Resumed"}));
}

namespace {
/// Destroys a victim from its Update, and itself too.
class Destroyer : public Component {
public:
    Ref<GameObject> Victim;
    // Both requests are made while the update pass is running, so the scene must not remove
    // anything until the pass is over. Victim is tested first because a Ref turns none once its
    // object is gone.
    void Update() override {
        g_Calls.push_back("destroyer.Update");
        if (Victim) GetGameObject().GetScene().Destroy(*Victim);
        GetGameObject().GetScene().Destroy(GetGameObject());
    }
};
}  // namespace

TEST_F(SceneFixture, DestructionDuringIterationWaitsForEndOfFrame) {
    GameObject& d = scene.CreateGameObject("destroyer");
    GameObject& victim = scene.CreateGameObject("victim");
    // Order 10 puts the victim after the destroyer in the update pass, so it is already marked
    // when its own Update is due.
    victim.AddComponent<Recorder<10>>();
    d.AddComponent<Destroyer>().Victim = &victim;
    Ref<GameObject> victimRef(victim);
    Ref<GameObject> destroyerRef(d);
    g_Calls.clear();

    frame();
    const std::vector<std::string> expected{"victim.Start", "destroyer.Update", "victim.Update", "victim.OnDisable",
                                            "victim.OnDestroy"};
    EXPECT_EQ(g_Calls, expected) << "the victim still updates in the frame it was marked";
    EXPECT_TRUE(victimRef == nullptr);
    EXPECT_TRUE(destroyerRef == nullptr);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(SceneFixture, DestroyChildrenFirstAndRefsTurnNone) {
    GameObject& parent = scene.CreateGameObject("parent");
    GameObject& child = scene.CreateGameObject("child", &parent.GetTransform());
    parent.AddComponent<Recorder<0>>();
    auto& childRecorder = child.AddComponent<Recorder<0>>();
    Ref<Component> childRef(childRecorder);
    g_Calls.clear();

    scene.Destroy(parent);
    scene.Destroy(parent);  // a second request does nothing
    scene.EndOfFrame(0);
    // Two passes over the tree: everything is disabled before the first OnDestroy, and in both
    // passes the child goes before its parent.
    const std::vector<std::string> expected{"child.OnDisable", "parent.OnDisable", "child.OnDestroy",
                                            "parent.OnDestroy"};
    EXPECT_EQ(g_Calls, expected);
    EXPECT_TRUE(childRef == nullptr);
    EXPECT_FALSE(childRef);
}

TEST_F(SceneFixture, DelayedDestroyWaitsForItsTime) {
    GameObject& go = scene.CreateGameObject("go");
    Ref<GameObject> ref(go);
    scene.Destroy(go, 1.0f);  // game time now is 0
    // Half of the delay has passed, so the object stays. At exactly 1.0 it goes, so the due time
    // itself counts as reached.
    scene.EndOfFrame(0.5);
    EXPECT_TRUE(ref);
    scene.EndOfFrame(1.0);
    EXPECT_FALSE(ref);
}

TEST_F(SceneFixture, OnlyOverridingTypesJoinTheUpdatePass) {
    GameObject& go = scene.CreateGameObject("go");
    go.AddComponent<NoUpdate>();
    // The mask reports per-frame passes. Recorder also overrides Awake, Start and others, yet just
    // the update bit is set.
    EXPECT_EQ(OverriddenCallbacks<NoUpdate>(), 0u);
    EXPECT_EQ(OverriddenCallbacks<Recorder<0>>(), Component::k_Update);
}

TEST_F(SceneFixture, ReloadKeepsPersistentRootsAndRebuilds) {
    int builds = 0;
    // Load runs the builder once and the reload runs it again, hence two builds.
    scene.SetBuilder([&](Scene& s) {
        ++builds;
        s.CreateGameObject("level");
    });
    scene.Load();
    GameObject& kept = scene.CreateGameObject("kept");
    scene.KeepAcrossReload(kept);
    Ref<GameObject> keptRef(kept);
    // "level" was created by Load before "kept", so it is the first root at this point.
    Ref<GameObject> levelRef(scene.Roots().front()->GetGameObject());

    scene.ReloadScene();
    scene.EndOfFrame(0);
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(levelRef);
    // The two roots are the kept object and the newly built "level"; the old "level" is gone.
    EXPECT_EQ(scene.Roots().size(), 2u);
}
