/*
 * Tests single tweens and the engine that owns them: loops, delays, jumps, callbacks, ids, kills
 * and the lifetime of handles. Most tests start a linear tween on a local variable, advance the
 * engine by steps, and compare the value with one worked out by hand. Where a callback records the
 * time, the fixture's Step or RunUntil must drive the engine, because a direct Update leaves `now`
 * unchanged. Lambdas refer to locals, so loops that reuse the engine kill leftover tweens before
 * those locals go out of scope.
 */
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "TweenFixture.h"

using namespace engine;

namespace {

// `time` is measured from the start of the first pass, and `expected` is the value after it.
struct LoopCase {
    LoopType type;
    double time;
    float expected;
};

}  // namespace

// 0 to 1 over 1 s, linear, three passes.
TEST_F(TweenTest, LoopTypesGiveTheirValuesWhetherReachedInOneStepOrMany) {
    // At 1.25 s the second pass is a quarter through: Restart gives 0.25, Yoyo 1 - 0.25 = 0.75,
    // and Incremental 1 + 0.25 = 1.25. At 9 s all three passes are over and the final value stays.
    const LoopCase cases[] = {
        {LoopType::Restart, 0.5, 0.5f},     {LoopType::Restart, 1.25, 0.25f},     {LoopType::Restart, 2.75, 0.75f},
        {LoopType::Restart, 9, 1.0f},       {LoopType::Yoyo, 1.25, 0.75f},        {LoopType::Yoyo, 2.25, 0.25f},
        {LoopType::Yoyo, 9, 1.0f},          {LoopType::Incremental, 1.25, 1.25f}, {LoopType::Incremental, 2.5, 2.5f},
        {LoopType::Incremental, 9, 3.0f},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop type " << static_cast<int>(c.type) << " at " << c.time);
        float big = 0, small = 0;
        LinearTo(big, 1, 1).SetLoops(3, c.type);
        tweens.Update(static_cast<float>(c.time), 0);  // one step across the pass boundaries
        EXPECT_NEAR(big, c.expected, 1e-5f);
        // Cases that stop before 3 s leave a live tween that still writes to `big`, so it has to
        // go before the next run.
        tweens.KillAll();
        LinearTo(small, 1, 1).SetLoops(3, c.type);
        // The times are multiples of 1/64 s, so the cast loses nothing: 1.25 s is exactly 80
        // steps.
        for (int i = 0; i < static_cast<int>(c.time * 64); ++i) tweens.Update(k_Step, 0);
        EXPECT_NEAR(small, c.expected, 1e-5f);
        tweens.KillAll();
    }
}

TEST_F(TweenTest, FinitePassesCompleteOnceAtTheirEnd) {
    float value = 0;
    std::vector<double> completions;
    // Two passes of 0.5 s make one completion at 1 s, not one per pass.
    LinearTo(value, 1, 0.5f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { completions.push_back(now); });
    RunUntil(2);
    EXPECT_EQ(completions, std::vector<double>{1.0});
    EXPECT_EQ(value, 0.0f);  // an even number of yoyo passes ends where it began
    EXPECT_EQ(tweens.LiveCount(), 0);
}

TEST_F(TweenTest, EndlessLoopsNeverCompleteAndKillWithCompleteLeavesThemWhereTheyAre) {
    float value = 0;
    bool completed = false, killed = false;
    auto endless = LinearTo(value, 1, 1).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; }).OnKill([&] {
        killed = true;
    });
    tweens.Update(101.25f, 0);
    EXPECT_TRUE(endless.IsActive());
    EXPECT_NEAR(value, 0.75f, 1e-3f);  // pass 101 runs backwards
    // An endless tween has no end to jump to, so Complete leaves it running.
    endless.Complete();
    EXPECT_TRUE(endless.IsActive());
    // The request to complete is dropped for the same reason: the value stays and OnComplete is
    // skipped, but the tween ends and OnKill still runs.
    endless.Kill(true);
    EXPECT_FALSE(endless.IsActive());
    EXPECT_TRUE(killed);
    EXPECT_FALSE(completed);
    EXPECT_NEAR(value, 0.75f, 1e-3f);
}

TEST_F(TweenTest, RealTimeTweensIgnoreTheTimeScale) {
    float game = 0, real = 0;
    bool called = false;
    LinearTo(game, 1, 1);
    LinearTo(real, 1, 1).SetUpdate(true);
    Tweens::DelayedCall(0.5f, [&] { called = true; }, /*realTime*/ true);
    // The first argument is game time and the second real time. The delayed call is due at 0.5 s
    // of real time, so it fires in this very update.
    tweens.Update(0.05f, 0.5f);  // time scale 0.1
    EXPECT_FLOAT_EQ(game, 0.05f);
    EXPECT_FLOAT_EQ(real, 0.5f);
    EXPECT_TRUE(called);
}

TEST_F(TweenTest, ATweenStartsOnTheNextUpdateAndReadsItsStartAfterTheDelay) {
    float value = 0;
    std::vector<double> starts;
    LinearTo(value, 10, 1).SetDelay(1).OnStart([&] { starts.push_back(now); });
    RunUntil(0.5);
    // The start is read when the delay ends, so halfway through the value is 4 + (10 - 4) / 2 = 7;
    // reading it at creation would have given 5.
    value = 4;  // changed while the tween waits
    RunUntil(1);
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(starts, std::vector<double>{1.0});
    RunUntil(1.5);
    EXPECT_FLOAT_EQ(value, 7.0f);
}

TEST_F(TweenTest, AZeroSecondTweenSetsItsValueOnTheNextUpdate) {
    float value = 0;
    bool completed = false;
    LinearTo(value, 1, 0).OnComplete([&] { completed = true; });
    EXPECT_EQ(value, 0.0f);
    // An update is needed even for a zero duration, but it may itself be of zero length.
    tweens.Update(0, 0);
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, RelativeEndsAreOffsetsAndFromShowsTheStartAtOnce) {
    float offset = 2, from = 5;
    // A relative end is added to the start: 2 + 3 = 5, passing 3.5 halfway.
    LinearTo(offset, 3, 1).SetRelative();
    // From writes 0.25 straight away, replacing the 5, so the first frame already shows the right
    // start.
    LinearTo(from, 1, 1).From(0.25f);
    EXPECT_EQ(from, 0.25f);
    RunUntil(0.5);
    EXPECT_FLOAT_EQ(offset, 3.5f);
    EXPECT_FLOAT_EQ(from, 0.625f);
    RunUntil(1);
    EXPECT_EQ(offset, 5.0f);
    EXPECT_EQ(from, 1.0f);
}

TEST_F(TweenTest, GotoJumpsAndPausesUnlessAskedToPlay) {
    float value = 0;
    int completions = 0;
    auto tween = LinearTo(value, 10, 2).OnComplete([&] { ++completions; });
    value = 2;  // the start is read when the tween first moves, here at the jump
    // Halfway through the 2 s between 2 and 10 gives 6, and the step that follows changes nothing
    // because the jump paused the tween.
    tween.Goto(1);
    EXPECT_FLOAT_EQ(value, 6.0f);
    EXPECT_FALSE(tween.IsPlaying());
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 6.0f);
    // With the second argument the tween plays on: 0.5 s plus the next step reaches 1 s and the
    // value 6 again.
    tween.Goto(0.5f, true);
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 6.0f);
    // A target time past the end stops at the end and completes the tween, which then leaves the
    // engine even though this jump does not ask it to play.
    tween.Goto(5);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, ATweenKilledInItsOwnCallbackStopsAtOnce) {
    float value = 0;
    int updates = 0, kills = 0;
    bool completed = false;
    // Declared on its own first so that the callback can capture it; it is assigned before any
    // update could run that callback.
    TweenHandle self;
    self = LinearTo(value, 1, 1)
               .OnUpdate([&] {
                   if (++updates == 2) self.Kill();
               })
               .OnComplete([&] { completed = true; })
               .OnKill([&] { ++kills; });
    RunUntil(2);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(completed);
    // The second update had already written its value before OnUpdate killed the tween, so two
    // steps of movement remain.
    EXPECT_FLOAT_EQ(value, 2 * k_Step);
}

TEST_F(TweenTest, KillAllInsideACallbackSparesTweensMadeAfterIt) {
    float first = 0, second = 0, made = 0;
    // The tween lasts exactly one step, so its OnComplete runs while the engine is still going
    // through its tweens. Killing and creating tweens at that moment must not disturb the rest of
    // the update.
    LinearTo(first, 1, k_Step).OnComplete([&] {
        EXPECT_EQ(tweens.KillAll(), 2);  // `second`, and `first` itself, still live in its OnComplete
        LinearTo(made, 1, 1);
    });
    LinearTo(second, 1, 1);
    Step(k_Step);
    EXPECT_EQ(first, 1.0f);
    EXPECT_EQ(second, 0.0f);  // killed before its turn in this update
    EXPECT_EQ(made, 0.0f);    // made during the update: moves from the next one
    EXPECT_EQ(tweens.LiveCount(), 1);
    Step(0.5f);
    EXPECT_FLOAT_EQ(made, 0.5f);
}

namespace {

// The four tweens of the kill test: bit i stands for tween i.
enum Which : unsigned { k_ByText = 1, k_ByNumber = 2, k_ByObject = 4, k_ByTarget = 8, k_All = 15 };

struct Thing final : Object {};  // a plain object to serve as id and as target

// All the kill functions share one signature and ignore the arguments they don't need, so a single
// loop can run them. `killed` is the mask of tweens that should end.
struct KillCase {
    const char* name;
    std::function<int(TweenEngine&, Object& id, Object& target, bool complete)> kill;
    unsigned killed;
};

}  // namespace

TEST_F(TweenTest, KillsFindTweensByIdByTargetOrAllWithOrWithoutCompleting) {
    const KillCase cases[] = {
        {"text id", [](TweenEngine& e, Object&, Object&, bool complete) { return e.Kill("fade", complete); }, k_ByText},
        {"number id", [](TweenEngine& e, Object&, Object&, bool complete) { return e.Kill(42, complete); }, k_ByNumber},
        {"object id", [](TweenEngine& e, Object& id, Object&, bool complete) { return e.Kill(id, complete); }, k_ByObject},
        {"target", [](TweenEngine& e, Object&, Object& target, bool complete) { return e.KillTarget(target, complete); },
         k_ByTarget},
        {"all", [](TweenEngine& e, Object&, Object&, bool complete) { return e.KillAll(complete); }, k_All},
    };
    for (const bool complete : {false, true}) {
        for (const KillCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (complete ? ", completing" : ""));
            Thing idObject, target;
            float values[4] = {};
            unsigned completed = 0, killed = 0;
            // Tweens 0 to 2 carry a text, number and object id; tween 3 has an empty id and is
            // given a target instead, so each selective kill should match exactly one.
            const TweenId ids[4] = {"fade", 42, idObject, {}};
            for (unsigned i = 0; i < 4; ++i) {
                auto tween = LinearTo(values[i], 1, 1)
                                 .SetId(ids[i])
                                 .OnComplete([&, i] { completed |= 1u << i; })
                                 .OnKill([&, i] { killed |= 1u << i; });
                if (i == 3) tween.SetTarget(target);
            }
            // Brings the four values to 0.5, which tells a tween that was stopped apart from one
            // that was completed to 1.
            Step(0.5f);
            // The return value is the number of tweens ended: k_ByNumber has one bit set and
            // expects 1, k_All expects 4.
            EXPECT_EQ(c.kill(tweens, idObject, target, complete), std::popcount(c.killed));
            EXPECT_EQ(killed, c.killed);
            EXPECT_EQ(completed, complete ? c.killed : 0u);
            for (unsigned i = 0; i < 4; ++i) {
                // Picks out bit i of the mask: for k_ByObject, 4 >> 2 & 1 is 1, so tween 2 jumps
                // to its end when completing.
                const bool jumped = complete && (c.killed >> i & 1u);
                EXPECT_EQ(values[i], jumped ? 1.0f : 0.5f) << "tween " << i;
            }
            EXPECT_EQ(tweens.LiveCount(), 4 - std::popcount(c.killed));
            // Ends the survivors while the variables captured by their OnKill still exist; it
            // would also upset the next case's counts to leave them.
            tweens.KillAll();
        }
    }
}

TEST_F(TweenTest, IsTweeningAnswersForLiveIdsOnly) {
    float value = 0;
    auto tween = LinearTo(value, 1, 1).SetId(7);
    EXPECT_TRUE(tweens.IsTweening(7));
    // The number 7 and the text "7" are different ids, and an empty id matches nothing.
    EXPECT_FALSE(tweens.IsTweening("7"));
    EXPECT_FALSE(tweens.IsTweening({}));
    tween.Kill();
    EXPECT_FALSE(tweens.IsTweening(7));
}

TEST_F(TweenTest, ADelayedCallDiesWithAKillAll) {
    int calls = 0;
    Tweens::DelayedCall(1, [&] { ++calls; }, /*realTime*/ true);
    RunUntil(0.5);
    tweens.KillAll();
    // Passes the time at which the call was due, to show that it was really dropped.
    RunUntil(2);
    EXPECT_EQ(calls, 0);
    Tweens::DelayedCall(1, [&] { ++calls; });
    // The second call was made at 2 s, so its one-second delay ends exactly at this limit.
    RunUntil(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, HandlesTurnNoneAndIgnoreCallsOnceTheTweenIsGone) {
    float value = 0;
    auto tween = LinearTo(value, 1, 0.5f);
    RunUntil(1);
    EXPECT_FALSE(tween);
    // Calls on a handle whose tween is gone do nothing but can still be chained, so callers need
    // not check first.
    tween.SetLoops(3).Goto(0.25f);
    tween.Kill(true);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(TweenHandle().Elapsed(), 0.0f);
}

TEST_F(TweenTest, DestroyingTheEngineFreesItsTweensWithoutCallbacks) {
    bool called = false;
    // Declared outside the block so that it outlives the engine and can be asked about a tween
    // that was freed with it.
    TweenHandle handle;
    {
        // The local engine becomes the current one, so the delayed call below belongs to it and
        // not to the fixture's engine. Leaving the block destroys it with the call still waiting;
        // neither the call nor OnKill may run.
        TweenEngine local;
        TweenEngine::SetCurrent(&local);
        handle = Tweens::DelayedCall(1, [&] { called = true; }).OnKill([&] { called = true; });
    }
    EXPECT_FALSE(handle.IsActive());
    EXPECT_FALSE(called);
}

TEST_F(TweenTest, ColoursAndVectorsMoveEveryChannelAndEndExactly) {
    Color colour{0.5f, 0.5f, 0.5f, 1};
    Vector2 point{0, 0};
    Tweens::To<Color>([&] { return colour; }, [&](const Color& c) { colour = c; }, Color{1, 0, 0.25f, 0}, 1)
        .SetEase(Ease::Linear);
    // The second pass runs from (3, -1) to (6, -2), so at 1.5 s the point is at (4.5, -1.5).
    Tweens::To<Vector2>([&] { return point; }, [&](const Vector2& p) { point = p; }, Vector2{3, -1}, 1)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Incremental);
    RunUntil(0.5);
    EXPECT_FLOAT_EQ(colour.r, 0.75f);
    EXPECT_FLOAT_EQ(colour.g, 0.25f);
    EXPECT_FLOAT_EQ(colour.b, 0.375f);
    EXPECT_FLOAT_EQ(colour.a, 0.5f);
    RunUntil(1.5);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(colour, (Color{1, 0, 0.25f, 0}));
    EXPECT_FLOAT_EQ(point.x, 4.5f);
    EXPECT_FLOAT_EQ(point.y, -1.5f);
}
