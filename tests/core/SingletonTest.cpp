/*
 * Checks that a singleton manager keeps one live instance whichever comes first, its own waking or
 * a lookup from elsewhere. Counted records how often its hooks ran, and EarlyUser looks it up
 * before it has woken. The tests cover duplicates, creation on demand, quitting and scene reloads,
 * then the name-based DontDestroyOnLoad component and the null-clearing helpers. Destruction and
 * reloads take effect during Step(), so several checks depend on how many frames have run.
 */
#include <gtest/gtest.h>

#include "core/DontDestroyOnLoad.h"
#include "core/Singleton.h"
#include "core/Utils.h"
#include "support/GameFixture.h"

using namespace TessalySDKSlim;

namespace {

/// A manager that counts its initialisations.
class Counted : public Singleton<Counted> {
    DEFLECT_COMPONENT(Counted)
public:
    int AwakeEvents = 0;
    int Enables = 0;
    int Starts = 0;
    void OnAwakeEvent() override {
        // The base version runs first, so the count rises after the base class has done its own
        // part.
        Singleton::OnAwakeEvent();
        ++AwakeEvents;
    }
    void OnEnable() override { ++Enables; }
    void Start() override { ++Starts; }
};

/// Wakes at order -70 and uses Counted (order 0) from its own creation.
class EarlyUser : public engine::Component {
public:
    // Lower orders wake first, so this component runs ahead of Counted even when both belong to
    // the same batch.
    static constexpr int k_ExecutionOrder = -70;
    Counted* Seen = nullptr;
    bool SeenBeforeItsAwake = false;
    void Awake() override {
        Seen = Counted::Instance();
        // A count of 0 at this point proves that the lookup returned the instance before its own
        // initialisation. The test on Seen guards the read when nothing was found.
        SeenBeforeItsAwake = Seen && Seen->AwakeEvents == 0;
    }
};

using SingletonTest = test::GameFixture;

}  // namespace

TEST_F(SingletonTest, SecondCopyDestroysItsObjectAndNeverInitialises) {
    Counted& first = GetScene().CreateGameObject("First").AddComponent<Counted>();
    engine::GameObject& secondObject = GetScene().CreateGameObject("Second");
    Counted& second = secondObject.AddComponent<Counted>();
    // The reference compares equal to null once the object is gone, so it can be checked after the
    // frame in which the object and its component are removed.
    const engine::Ref<engine::GameObject> secondRef(secondObject);

    EXPECT_EQ(Counted::Instance(), &first);
    EXPECT_EQ(first.AwakeEvents, 1);
    EXPECT_FALSE(first.IsDestroyed());
    // The duplicate is marked destroyed at once, while its object stays until the end of the
    // frame. That is why its counters can still be read here, before Step().
    EXPECT_TRUE(second.IsDestroyed());
    EXPECT_EQ(second.AwakeEvents, 0);
    EXPECT_EQ(second.Enables, 0) << "a duplicate runs none of its hooks";
    Step();
    EXPECT_EQ(secondRef, nullptr) << "its whole object goes at the end of the frame";
    EXPECT_EQ(first.Starts, 1);
}

TEST_F(SingletonTest, DuplicateOnTheInstancesOwnObjectGoesAlone) {
    engine::GameObject& go = GetScene().CreateGameObject("Both");
    Counted& first = go.AddComponent<Counted>();
    Counted& second = go.AddComponent<Counted>();
    EXPECT_TRUE(second.IsDestroyed());
    // Destroying the whole object, as for a duplicate elsewhere, would take the live instance with
    // it. Here just the second component may go.
    Step();
    ASSERT_EQ(Counted::Instance(), &first) << "the live instance and its object survive";
    EXPECT_EQ(go.GetComponents<Counted>().size(), 1u);
}

TEST_F(SingletonTest, LookupBeforeCreationFindsTheSceneComponentWhichThenStays) {
    engine::GameObject* holder = nullptr;
    EarlyUser* user = nullptr;
    {
        // Waking is held back while this block is open, so both objects are in place before either
        // one runs. The block must close before WakeTrees is called.
        engine::Scene::AwakeSuspension suspension(GetScene());
        holder = &GetScene().CreateGameObject("Holder");
        holder->AddComponent<Counted>();
        user = &GetScene().CreateGameObject("User").AddComponent<EarlyUser>();
        EXPECT_TRUE(Counted::IsInstanceNull()) << "in the scene, but neither looked up nor awoken";
    }
    // The holder is listed first on purpose: EarlyUser still wakes before Counted because order
    // -70 beats 0, not because of its place in the list.
    GetScene().WakeTrees({holder, &user->GetGameObject()});

    Counted* counted = holder->GetComponent<Counted>();
    EXPECT_EQ(user->Seen, counted);
    EXPECT_TRUE(user->SeenBeforeItsAwake) << "found by the scene search before its own creation ran";
    EXPECT_TRUE(Logs.Contains("[Singleton] Found instance of 'Counted': Holder"));
    EXPECT_FALSE(counted->IsDestroyed()) << "its own creation finds itself registered";
    EXPECT_EQ(counted->AwakeEvents, 1);
    EXPECT_FALSE(Counted::IsInstanceNull());
}

TEST_F(SingletonTest, LookupWithNothingInTheSceneCreatesTheManager) {
    // With no instance in the scene, the lookup creates an object named after the type and wakes
    // it before returning, so AwakeEvents is already 1.
    Counted* created = Counted::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Name(), "[Singleton] Counted");
    EXPECT_EQ(created->AwakeEvents, 1) << "registered before it woke, so it is not its own duplicate";
    EXPECT_TRUE(Logs.Contains("[Singleton] An instance of 'Counted' was created: [Singleton] Counted"));
    EXPECT_EQ(Counted::Instance(), created);
}

TEST_F(SingletonTest, DestroyedInstanceIsLookedUpAgain) {
    Counted& first = GetScene().CreateGameObject("First").AddComponent<Counted>();
    GetScene().Destroy(first.GetGameObject());
    // The frame has to finish before the check, as the object is removed at its end. After that
    // the slot is free and the replacement registers as the instance instead of being treated as a
    // duplicate.
    Step();
    EXPECT_TRUE(Counted::IsInstanceNull());
    Counted& replacement = GetScene().CreateGameObject("Replacement").AddComponent<Counted>();
    EXPECT_EQ(Counted::Instance(), &replacement);
    EXPECT_FALSE(replacement.IsDestroyed());
}

TEST_F(SingletonTest, WhileQuittingALookupThatFindsNothingReturnsNone) {
    // The flag is set before the first lookup, since that lookup would otherwise create a manager,
    // as the test above shows.
    SingletonLifetime::SetApplicationIsQuitting(true);
    EXPECT_EQ(Counted::Instance(), nullptr);
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Warning, "[Singleton] IsQuitting Instance 'Counted' is null, returning."));
    EXPECT_EQ(GetScene().ObjectCount(), 0u) << "nothing is created";
}

TEST_F(SingletonTest, KeptInstanceSurvivesAReloadAndTheReloadedCopyGoes) {
    // The scene holds the manager beneath a parent, with DontDestroyLoad authored on it.
    GetScene().SetBuilder([](engine::Scene& scene) {
        engine::GameObject* parent = nullptr;
        {
            // Waking is suspended so that DontDestroyLoad is already set when the component wakes.
            // The builder runs again on reload and so produces a second copy.
            engine::Scene::AwakeSuspension suspension(scene);
            parent = &scene.CreateGameObject("Parent");
            scene.CreateGameObject("Kept", &parent->GetTransform()).AddComponent<Counted>().DontDestroyLoad = true;
        }
        scene.WakeTree(*parent);
    });
    GetScene().Load();
    Counted* kept = Counted::Instance();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetTransform().Parent(), nullptr) << "moved to the scene root";

    GetScene().ReloadScene();
    // This frame performs the reload. The new copy finds the kept instance and disables itself, so
    // a search without inactive objects finds one.
    Step();
    EXPECT_EQ(Counted::Instance(), kept);
    EXPECT_EQ(kept->AwakeEvents, 1);
    EXPECT_EQ(GetScene().FindObjectsOfType<Counted>().size(), 1u) << "the reloaded copy disabled itself";
    Step();
    // Passing true includes inactive objects, so this shows that the copy has really been removed
    // and not just hidden.
    EXPECT_EQ(GetScene().FindObjectsOfType<Counted>(true).size(), 1u) << "and its object is gone";
}

TEST_F(SingletonTest, DontDestroyOnLoadKeepsOneCopyPerNameAndIndex) {
    GetScene().SetBuilder([](engine::Scene& scene) {
        // This object takes index 0, which puts Audio at index 1 and gives it the key "Audio_1"
        // checked below.
        scene.CreateGameObject("Other");
        scene.CreateGameObject("Audio").AddComponent<DontDestroyOnLoad>();
    });
    GetScene().Load();
    auto audioCount = [this] {
        int audio = 0;
        // The comparison adds 1 for each root with that name and 0 otherwise.
        for (engine::Transform* root : GetScene().Roots()) audio += root->GetGameObject().Name() == "Audio";
        return audio;
    };
    for (int reload = 0; reload < 2; ++reload) {
        GetScene().ReloadScene();
        Step();  // the reload
        Step();  // the copy's destruction
        EXPECT_EQ(audioCount(), 1) << "reload " << reload;
    }
    // Two reloads leave a single key, so the copies were recognised by name and index and did not
    // register again.
    EXPECT_EQ(DontDestroyOnLoad::PersistentGameObjects, (std::set<std::string, std::less<>>{"Audio_1"}));
    DontDestroyOnLoad::OnApplicationQuit();
    EXPECT_TRUE(DontDestroyOnLoad::PersistentGameObjects.empty());
}

TEST(UtilsTest, ClearNullHelpersDropOnlyNone) {
    int a = 1, b = 2;
    // Null entries sit between valid ones here and at the start, middle and end of the list below,
    // so removal while iterating must not skip a neighbour or change the order.
    std::map<std::string, int*> map{{"a", &a}, {"gone", nullptr}, {"b", &b}};
    Utils::ClearNullInDic(map);
    EXPECT_EQ(map, (std::map<std::string, int*>{{"a", &a}, {"b", &b}}));

    std::vector<int*> list{nullptr, &a, nullptr, &b, nullptr};
    Utils::ClearNullInList(list);
    EXPECT_EQ(list, (std::vector<int*>{&a, &b}));

    std::unique_ptr<std::map<int, int>> sorted;
    // The first call has to create the map because the pointer is empty. The second finds an
    // existing map with one entry and empties it.
    Utils::InitAndClearDic(sorted);
    ASSERT_NE(sorted, nullptr);
    (*sorted)[3] = 4;
    Utils::InitAndClearDic(sorted);
    EXPECT_TRUE(sorted->empty());
}
