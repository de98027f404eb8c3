/*
 * Checks the order, removal and lifetime rules of the callback list. Subscribers are called in the
 * order they joined, and a raise works on the list as it stood at its start, so changes made by a
 * callback count from the next raise. A callback is removed by its token, or together with the
 * others of its owner, and it also falls away when that owner is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CallbackList.h"
#include "support/GameFixture.h"

using TessalySDKSlim::CallbackList;

namespace {
class Listener : public engine::Component {};
using CallbackListTest = test::GameFixture;
}  // namespace

TEST(CallbackListBasics, StartsWithOneEmptyEntryAndCallsInSubscriptionOrder) {
    CallbackList<int> list;
    // The count includes the empty entry, so it is one more than the number of subscribers.
    EXPECT_EQ(list.Count(), 1u);
    list.Raise(0);  // the empty entry alone: nothing happens

    std::vector<std::string> calls;
    const auto a = list.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    list.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    list.Subscribe([&](int v) { calls.push_back("a-again" + std::to_string(v)); });
    list.Raise(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b7", "a-again7"}));

    list.Unsubscribe(a);
    list.Unsubscribe(a);  // a second removal is harmless
    calls.clear();
    list.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b1", "a-again1"}));
    // The empty entry, "b" and "a-again" remain; the repeated removal took nothing else away.
    EXPECT_EQ(list.Count(), 3u);
}

TEST(CallbackListBasics, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    CallbackList<> list;
    std::vector<std::string> calls;
    // Declared up front because the first callback captures both by reference; second gets its
    // token before the first raise.
    CallbackList<>::Token second = 0, added = 0;
    list.Subscribe([&] {
        calls.push_back("first");
        list.Unsubscribe(second);  // a later subscriber leaves mid-raise
        // Zero stands for "not yet added". Without this guard each raise would add one more
        // subscriber.
        if (!added) added = list.Subscribe([&] { calls.push_back("added"); });
    });
    second = list.Subscribe([&] { calls.push_back("second"); });
    const CallbackList<>::Token self = list.Subscribe([&] { calls.push_back("third"); });
    // Removes an entry that was already called in this raise, the counterpart to the removal of a
    // later one above.
    list.Subscribe([&] { list.Unsubscribe(self); });

    list.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"})) << "the raise reads the list once";
    calls.clear();
    list.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST_F(CallbackListTest, OwnedCallbacksStopWhenTheOwnerIsDestroyed) {
    CallbackList<> list;
    int calls = 0;
    engine::GameObject& go = GetScene().CreateGameObject("Listener");
    Listener& owner = go.AddComponent<Listener>();
    list.Subscribe(owner, [&] { ++calls; });
    list.Raise();
    EXPECT_EQ(calls, 1);

    GetScene().Destroy(go);
    // Lets a frame pass after the destroy request before the list is raised again.
    Step();
    list.Raise();
    EXPECT_EQ(calls, 1) << "a subscriber that forgot to leave is never called after its owner is gone";
    // Back to the empty entry alone.
    EXPECT_EQ(list.Count(), 1u) << "and its entry is dropped";
}

TEST_F(CallbackListTest, UnsubscribingAnOwnerRemovesAllItsCallbacksOnly) {
    CallbackList<> list;
    std::vector<std::string> calls;
    Listener& a = GetScene().CreateGameObject("A").AddComponent<Listener>();
    Listener& b = GetScene().CreateGameObject("B").AddComponent<Listener>();
    list.Subscribe(a, [&] { calls.push_back("a1"); });
    list.Subscribe(b, [&] { calls.push_back("b"); });
    // Placed after the callback of b, so the removal has to reach both sides of an entry that
    // stays.
    list.Subscribe(a, [&] { calls.push_back("a2"); });
    list.Unsubscribe(a);
    list.Raise();
    EXPECT_EQ(calls, std::vector<std::string>{"b"});
}
