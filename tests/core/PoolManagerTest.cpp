/*
 * Checks how a pool prepares its objects on waking, hands them out, grows when empty and takes
 * them back. Build() sets up a pool while its object is inactive and then activates it, since the
 * preparation happens at that moment. From then on objects move between the available and the
 * active collection through Dequeue and Queue, or all at once through a game reset. Errors are
 * checked by their exact text, which differs between preparing and taking.
 */
#include <gtest/gtest.h>

#include "core/GameManagerBase.h"
#include "core/PoolManager.h"
#include "platform/assets/AssetStore.h"
#include "support/GameFixture.h"
#include "support/LogChecks.h"

using namespace TessalySDKSlim;

namespace {

class PoolManagerTest : public test::GameFixture {
protected:
    /// A pool manager on its own object with one pool of `quantity` coins (a list pool holds the
    /// coin twice and a missing entry); it wakes when the object activates.
    PoolManager& Build(int quantity, bool useList = false) {
        engine::GameObject& go = GetScene().CreateGameObject("Pool");
        // The object is switched off before the component is added, so the pool does not wake
        // until its definitions are filled in. Otherwise it would prepare from an empty list.
        go.SetActive(false);
        auto& pool = go.AddComponent<PoolManager>();
        // The pool type is left at its default. The helpers below look under PerProject, so they
        // depend on that default.
        PoolConfig config;
        config.InitialQuantity = quantity;
        config.UseList = useList;
        if (useList)
            config.PrefabList = {coin(), {}, coin()};
        else
            config.Prefab = coin();
        pool.PoolItemsDefinition.push_back(config);
        go.SetActive(true);
        return pool;
    }
    engine::TemplateRef coin() {
        auto loaded = m_Content.LoadTemplate("templates/ui/FlyingCoin.json");
        return {"templates/ui/FlyingCoin.json", loaded.Value};
    }
    static std::size_t Available(PoolManager& pool) { return pool.AvailableObjects[ePoolType::PerProject].size(); }
    static std::size_t Active(PoolManager& pool) { return pool.ActiveObjects[ePoolType::PerProject].size(); }
    static engine::Transform& Holder(PoolManager& pool) { return *pool.PoolHolderType[ePoolType::PerProject]; }

    engine::AssetStore m_Content{engine::AssetStore::DefaultRoot()};
};

TEST_F(PoolManagerTest, PreparesInactiveInstancesUnderTheTypesHolderAndSaysItShouldBePrebaked) {
    PoolManager& pool = Build(3);
    // The error is advice to prepare the pool in the scene ahead of time. It is logged even though
    // the preparation succeeds.
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Error, "Instantiating on Init. Please prebake to save some resources."));
    ASSERT_EQ(Available(pool), 3u);
    EXPECT_EQ(Holder(pool).Name(), "PerProject");
    EXPECT_EQ(Holder(pool).Parent(), pool.PoolHolder.Get());
    EXPECT_EQ(pool.PoolHolder->Name(), "Pool Holder");
    for (int i = 0; i < 3; ++i) {
        const engine::GameObject& made = *pool.AvailableObjects[ePoolType::PerProject][static_cast<std::size_t>(i)];
        EXPECT_EQ(made.Name(), "PerProject Pool " + std::to_string(i));
        EXPECT_FALSE(made.ActiveSelf());
        EXPECT_EQ(made.GetTransform().Parent(), &Holder(pool));
    }
}

TEST_F(PoolManagerTest, AListPoolMakesEachTemplateThatIsSetPerStep) {
    PoolManager& pool = Build(2, /*useList*/ true);
    // Quantity counts passes over the list and not objects: 2 passes times 2 templates that are
    // set make 4.
    EXPECT_EQ(Available(pool), 4u) << "two steps of the two coins; the missing entry is skipped";
}

TEST_F(PoolManagerTest, TakingHandsOutTheLastAvailableAndAnEmptyPoolGrowsByOne) {
    PoolManager& pool = Build(1);
    engine::GameObject* first = pool.Dequeue(ePoolType::PerProject, {1, 2, 3});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "PerProject Pool 0");
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(first->GetTransform().Position(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(Available(pool), 0u);

    // The pool held one object, so this second call finds it empty and makes a new one. A grown
    // object has no number in its name, unlike the prepared "PerProject Pool 0", and goes straight
    // to the active ones.
    engine::GameObject* grown = pool.Dequeue(ePoolType::PerProject);
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, first);
    EXPECT_EQ(grown->Name(), "PerProject Pool ");
    EXPECT_EQ(grown->GetTransform().Parent(), &Holder(pool));
    EXPECT_EQ(Active(pool), 2u);
}

TEST_F(PoolManagerTest, ReturningTwiceKeepsOneEntryAndPutsItBackAtTheHoldersOrigin) {
    PoolManager& pool = Build(1);
    engine::GameObject& taken = *pool.Dequeue(ePoolType::PerProject, {4, 5, 6});
    engine::GameObject& elsewhere = GetScene().CreateGameObject("Elsewhere");
    // The object is moved to another parent and away from the origin first, so the checks on
    // parent and position show that returning it undid both.
    taken.GetTransform().SetParent(&elsewhere.GetTransform());
    pool.Queue(ePoolType::PerProject, taken);
    // The second return must change nothing. A duplicate entry would let the pool hand the same
    // object to two users.
    pool.Queue(ePoolType::PerProject, taken);
    EXPECT_EQ(Available(pool), 1u);
    EXPECT_EQ(Active(pool), 0u);
    EXPECT_FALSE(taken.ActiveSelf());
    EXPECT_EQ(taken.GetTransform().Parent(), &Holder(pool));
    EXPECT_EQ(taken.GetTransform().LocalPosition(), engine::Vector3(0, 0, 0));
    // Returning also renames the object, so a prepared object loses its number and can no longer
    // be told from a grown one by name.
    EXPECT_EQ(taken.Name(), "PerProject Pool ");
}

TEST_F(PoolManagerTest, AGameResetReturnsEveryActiveObjectDeactivated) {
    PoolManager& pool = Build(2);
    // Three are taken from a pool of two, so the last one is grown. After the reset all three are
    // available, which means grown objects stay in the pool.
    std::vector<engine::GameObject*> taken{pool.Dequeue(ePoolType::PerProject), pool.Dequeue(ePoolType::PerProject),
                                           pool.Dequeue(ePoolType::PerProject)};
    GameManagerV1::GameManagerBase::OnGameReset.Raise();
    EXPECT_EQ(Active(pool), 0u);
    EXPECT_EQ(Available(pool), 3u);
    for (engine::GameObject* object : taken) {
        EXPECT_FALSE(object->ActiveSelf());
        EXPECT_EQ(object->GetTransform().Parent(), &Holder(pool));
    }
    pool.GetGameObject().SetActive(false);
    // Taking still works on a disabled pool because it is a direct call. Just the reset event no
    // longer reaches it, so this object stays active.
    pool.Dequeue(ePoolType::PerProject);
    GameManagerV1::GameManagerBase::OnGameReset.Raise();
    EXPECT_EQ(Active(pool), 1u) << "a disabled pool no longer listens to resets";
}

TEST_F(PoolManagerTest, AMissingTemplateIsAnErrorAndTakesNothing) {
    PoolManager& pool = Build(2);
    // The template is removed after two objects were prepared. Those two can still be taken, and
    // the error appears at the third call, when the pool would have to grow.
    pool.PoolItemsDefinition[0].Prefab = {};
    pool.Dequeue(ePoolType::PerProject);
    pool.Dequeue(ePoolType::PerProject);
    Logs.Clear();
    EXPECT_EQ(pool.Dequeue(ePoolType::PerProject), nullptr);
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Error, "Prefab is Null. Check Pool Manager dictionary -PerProject entry."));
    EXPECT_EQ(Active(pool), 2u);
}

TEST_F(PoolManagerTest, AnEmptyListPoolIsAnErrorAndTakesNothing) {
    // A quantity of 0 prepares nothing, so the very first take has to grow from the list that is
    // emptied below.
    PoolManager& pool = Build(0, /*useList*/ true);
    pool.PoolItemsDefinition[0].PrefabList.clear();
    EXPECT_EQ(pool.Dequeue(ePoolType::PerProject), nullptr);
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Error,
                              "Prefab List value is Null. Check Pool Manager dictionary -PerProject entry."));
}

TEST_F(PoolManagerTest, PreparingWithoutATemplateSaysSoForEachInstance) {
    engine::GameObject& go = GetScene().CreateGameObject("Pool");
    go.SetActive(false);
    auto& pool = go.AddComponent<PoolManager>();
    // The new definition has a quantity but no template. The general notice comes once, then one
    // error for each of the 2 instances that could not be made.
    pool.PoolItemsDefinition.emplace_back().InitialQuantity = 2;
    go.SetActive(true);
    const std::vector<std::string> expected{"Instantiating on Init. Please prebake to save some resources.",
                                            "Prefab is Null. Check Pool Manager dictionary PerProject prefab.",
                                            "Prefab is Null. Check Pool Manager dictionary PerProject prefab."};
    EXPECT_EQ(test::Errors(Logs), expected);
    EXPECT_EQ(Available(pool), 0u);
}

TEST_F(PoolManagerTest, APreparedPoolInTheSceneIsAdoptedAsItIs) {
    engine::GameObject& go = GetScene().CreateGameObject("Pool");
    go.SetActive(false);
    auto& pool = go.AddComponent<PoolManager>();
    // This definition has no template, so the two available objects can only be the ones placed in
    // the scene below.
    pool.PoolItemsDefinition.push_back({});
    // The pool recognises a prepared hierarchy of Pool, Pool Holder, type name and instances. It
    // has to be complete before the object is activated, because adoption takes place on waking.
    engine::GameObject& holder = GetScene().CreateGameObject("Pool Holder", &go.GetTransform());
    engine::GameObject& type = GetScene().CreateGameObject("PerProject", &holder.GetTransform());
    GetScene().CreateGameObject("PerProject Pool 0", &type.GetTransform()).SetActive(false);
    GetScene().CreateGameObject("PerProject Pool 1", &type.GetTransform()).SetActive(false);
    go.SetActive(true);
    EXPECT_FALSE(Logs.Contains(engine::LogLevel::Error, "Instantiating on Init. Please prebake to save some resources."));
    EXPECT_EQ(Available(pool), 2u);
    EXPECT_EQ(&Holder(pool), &type.GetTransform());
    // Objects are taken from the end of the collection, so of 0 and 1 the later one comes first.
    EXPECT_EQ(pool.Dequeue(ePoolType::PerProject)->Name(), "PerProject Pool 1");
}

}  // namespace
