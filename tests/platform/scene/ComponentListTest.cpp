// Listed components: the scene keeps the running ones of a type in hierarchy order, through every
// lifecycle step, without anyone walking the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.h"

using namespace engine;

namespace {

// ListedAs names the type whose list a component joins. SpecialMarker inherits the alias, so it
// lands in the Marker list and has none of its own.
class Marker : public Component {
public:
    using ListedAs = Marker;
};
class SpecialMarker : public Marker {};

using Names = std::vector<std::string>;

/// While being destroyed, starts a marker of its object running again.
class Reviver : public Component {
public:
    // Switching the marker off and on makes it run again in the middle of its object's
    // destruction, so it would rejoin the list at the worst moment. The object must carry a
    // Marker.
    void OnDestroy() override {
        auto* marker = GetGameObject().GetComponent<Marker>();
        marker->SetEnabled(false);
        marker->SetEnabled(true);
    }
};

struct ListedFixture : ::testing::Test {
    Scene scene;

    GameObject& Marked(const char* name, Transform* parent = nullptr) {
        GameObject& go = scene.CreateGameObject(name, parent);
        go.AddComponent<Marker>();
        return go;
    }
    // Copies the names in list order, so a test compares membership and order at once.
    Names Listed() {
        Names names;
        for (const Marker* m : scene.Listed<Marker>()) names.push_back(m->Name());
        return names;
    }
};

}  // namespace

TEST_F(ListedFixture, OrderIsTheHierarchyOrderWhateverTheOrderOfJoining) {
    GameObject& a = Marked("a");
    GameObject& b = Marked("b");
    Marked("a1", &a.GetTransform());  // joins after b, sits before it
    GameObject& a0 = scene.CreateGameObject("a0", &a.GetTransform());
    // a0 moves in front of a1 before it has a marker, so its marker joins last yet must be placed
    // between a and a1.
    a0.GetTransform().SetSiblingIndex(0);
    a0.AddComponent<SpecialMarker>();  // listed under the type that declares the list
    EXPECT_EQ(Listed(), (Names{"a", "a0", "a1", "b"}));

    a.GetComponent<Marker>()->SetEnabled(false);
    a.GetComponent<Marker>()->SetEnabled(true);
    EXPECT_EQ(Listed(), (Names{"a", "a0", "a1", "b"})) << "enabled again, it keeps its place";

    // Depth first, b now follows its new parent a0 and comes before a1.
    b.GetTransform().SetParent(&a0.GetTransform());
    EXPECT_EQ(Listed(), (Names{"a", "a0", "b", "a1"}));
    // Moving a0 behind a1 carries its child b along, although b itself was not touched.
    a0.GetTransform().SetSiblingIndex(1);
    EXPECT_EQ(Listed(), (Names{"a", "a1", "a0", "b"}));
}

TEST_F(ListedFixture, OnlyRunningComponentsAreListedAndTheDestroyedLeave) {
    GameObject& parent = Marked("parent");
    GameObject& child = Marked("child", &parent.GetTransform());
    Marked("other");
    scene.CreateGameObject("disabled").AddComponent<Marker>().SetEnabled(false);
    GameObject& asleep = scene.CreateGameObject("asleep");
    // The object is inactive before the marker is added, so this marker has not run until the
    // activation further down.
    asleep.SetActive(false);
    asleep.AddComponent<Marker>();
    EXPECT_EQ(Listed(), (Names{"parent", "child", "other"}));

    parent.SetActive(false);
    EXPECT_EQ(Listed(), (Names{"other"})) << "deactivating an object stops what is beneath it";
    parent.SetActive(true);
    asleep.SetActive(true);
    EXPECT_EQ(Listed(), (Names{"parent", "child", "other", "asleep"}));

    // The child's marker is covered twice, by its own request and by its parent's. It must still
    // leave just once.
    scene.Destroy(*child.GetComponent<Marker>());
    scene.Destroy(parent);
    EXPECT_EQ(Listed().size(), 4u) << "listed until the end of the frame";
    scene.EndOfFrame(0);
    EXPECT_EQ(Listed(), (Names{"other", "asleep"}));
    scene.DestroyAll();
    EXPECT_TRUE(Listed().empty());
}

TEST_F(ListedFixture, AComponentStartedAgainDuringItsDestructionLeavesWithIt) {
    // The Reviver is added before the marker it will restart.
    GameObject& go = scene.CreateGameObject("revived");
    go.AddComponent<Reviver>();
    go.AddComponent<Marker>();
    scene.Destroy(go);
    scene.EndOfFrame(0);
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_TRUE(Listed().empty());
}
