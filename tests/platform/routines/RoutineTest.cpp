/*
 * Coroutines started on a component are driven through the frames of a runtime, and the frame in
 * which each resumes is compared with what its wait asks for. A test starts a routine or a delayed
 * call through the host, advances the runtime with Step or RunFor, then reads the trace or a
 * counter. The routines hold pointers to those, so the values must outlive them. Stopping by
 * handle, by disabling or destroying the owner, from within the routine and by an exception is
 * covered too, as are fixed steps under a changed time scale.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/routines/Routine.h"
#include "platform/runtime/Runtime.h"

using namespace engine;

namespace {

class Host : public Component {};

/// Records when (in real and game time) each awaited step resumed.
struct Trace {
    std::vector<std::string> Steps;
    // The label is the frame number, so "frame@1" means resumed during frame 1.
    void Note(const std::string& what) { Steps.push_back(what + "@" + std::to_string(Time::FrameCount())); }
};

struct RoutineFixture : ::testing::Test {
    Runtime runtime;
    GameObject& go = runtime.GetScene().CreateGameObject("host");
    Host& host = go.AddComponent<Host>();
    Trace trace;
};

Routine frames(Trace* t) {
    t->Note("start");
    co_await NextFrame();
    t->Note("frame");
    co_await WaitForEndOfFrame();
    t->Note("end");
    co_await WaitForFixedStep();
    t->Note("fixed");
}

Routine timed(Trace* t, float seconds, bool real) {
    if (real)
        co_await WaitForSecondsRealtime(seconds);
    else
        co_await WaitForSeconds(seconds);
    t->Note(real ? "real" : "game");
}

Routine until(Trace* t, const bool* flag) {
    // ready is a local of the coroutine and so lives in its frame for as long as the wait may call
    // it.
    auto ready = [flag] { return *flag; };
    co_await WaitUntil(ready);
    t->Note("until");
}

Routine forever(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame();
    }
}

}  // namespace

TEST_F(RoutineFixture, StartRunsToFirstAwaitThenEachAwaitableResumesInItsPhase) {
    host.StartRoutine(frames(&trace));
    EXPECT_EQ(trace.Steps, std::vector<std::string>{"start@0"}) << "Start runs the routine at once";
    runtime.Step(0.02);  // frame 1: next frame, then end of frame
    runtime.Step(0.02);  // frame 2: the physics step comes before Update
    const std::vector<std::string> expected{"start@0", "frame@1", "end@1", "fixed@2"};
    EXPECT_EQ(trace.Steps, expected);
}

TEST_F(RoutineFixture, GameTimeWaitsFollowTheTimeScaleRealTimeWaitsDoNot) {
    Time::SetTimeScale(0.5f);
    host.StartRoutine(timed(&trace, 1.0f, false));
    host.StartRoutine(timed(&trace, 1.0f, true));
    // Ten frames of 0.1 real seconds advance game time by just 0.5, so the real wait ends at frame
    // 10 and the game wait needs 20.
    runtime.RunFor(1.0, 0.1);
    EXPECT_EQ(trace.Steps, std::vector<std::string>{"real@10"});
    runtime.RunFor(1.0, 0.1);
    EXPECT_EQ(trace.Steps, (std::vector<std::string>{"real@10", "game@20"}));
}

TEST_F(RoutineFixture, ConditionWaitResumesInTheFrameItHolds) {
    bool flag = false;
    host.StartRoutine(until(&trace, &flag));
    runtime.Step(0.1);
    EXPECT_TRUE(trace.Steps.empty());
    flag = true;
    runtime.Step(0.1);
    EXPECT_EQ(trace.Steps, std::vector<std::string>{"until@2"});
}

TEST_F(RoutineFixture, StopByHandleAndByOwner) {
    int a = 0, b = 0;
    RoutineHandle ha = host.StartRoutine(forever(&a));
    host.StartRoutine(forever(&b));
    runtime.Step(0.1);
    host.StopRoutine(ha);
    EXPECT_FALSE(ha) << "stopping clears the handle";
    runtime.Step(0.1);
    // a ran at the start and in one frame; b ran in the second frame too.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);

    host.SetEnabled(false);  // stops what the owner runs
    runtime.Step(0.1);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(runtime.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, DestroyedOwnerStopsRoutinesAndDelayedCalls) {
    int ticks = 0;
    bool called = false;
    host.StartRoutine(forever(&ticks));
    host.Invoke([&] { called = true; }, 0.5f);
    runtime.GetScene().Destroy(go);
    runtime.RunFor(1.0, 0.1);
    EXPECT_EQ(ticks, 2) << "the owner still runs in the frame it is marked, then stops";
    EXPECT_FALSE(called);
    EXPECT_EQ(runtime.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, DelayedCallRunsOnceAfterItsGameTimeAndCanBeCancelled) {
    int calls = 0;
    host.Invoke([&] { ++calls; }, 0.25f, "tick");
    // Adding 100 makes a call that escaped cancelling stand out from a second tick.
    host.Invoke([&] { calls += 100; }, 0.25f, "cancelled");
    host.CancelInvoke("cancelled");
    EXPECT_TRUE(host.IsInvoking("tick"));
    runtime.RunFor(0.2, 0.1);
    EXPECT_EQ(calls, 0);
    runtime.RunFor(0.2, 0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(host.IsInvoking());
}

namespace {
Routine selfStopping(Host* host, RoutineHandle* self, int* steps) {
    ++*steps;
    co_await NextFrame();
    host->StopRoutine(*self);  // stopping the running frame defers its destruction
    ++*steps;
    co_await NextFrame();
    ++*steps;  // never reached
}

Routine throwing() {
    // Waiting first means the exception is thrown when the runtime resumes the routine, not inside
    // StartRoutine.
    co_await NextFrame();
    throw std::runtime_error("boom");
}
}  // namespace

TEST_F(RoutineFixture, SelfStopEndsAtTheNextSuspensionAndExceptionsAreLogged) {
    int steps = 0;
    RoutineHandle self;
    // self is assigned after the routine has run up to its first wait; the routine reads it only
    // after that wait, when the handle is in place.
    self = host.StartRoutine(selfStopping(&host, &self, &steps));
    CaptureSink capture;
    host.StartRoutine(throwing());
    runtime.RunFor(0.5, 0.1);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Routine stopped by an exception: boom"));
    EXPECT_EQ(runtime.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, FixedStepsFollowScaledTimeAndTheStepLength) {
    struct Counter : Component {
        int Steps = 0;
        void FixedUpdate() override { ++Steps; }
    };
    auto& counter = go.AddComponent<Counter>();
    runtime.RunFor(1.0, 0.02);
    EXPECT_EQ(counter.Steps, 50);
    Time::SetTimeScale(0.1f);
    Time::SetFixedDeltaTime(0.002f);  // slow motion: about one step per real 20 ms
    // One second at scale 0.1 is 0.1 game seconds, or 50 steps of 0.002, on top of the 50 already
    // counted; rounding may shift it by one.
    runtime.RunFor(1.0, 0.02);
    EXPECT_NEAR(counter.Steps, 100, 1);
}

TEST_F(RoutineFixture, ShortWaitResumesInTheFrameItsTimeIsReached) {
    host.StartRoutine(timed(&trace, 0.1f, false));
    runtime.RunFor(0.1, 0.02);  // five float frame times sum to just under 0.1
    // A strict comparison of the summed time with 0.1 would let the wait run on to frame 6.
    EXPECT_EQ(trace.Steps, std::vector<std::string>{"game@5"});
}
