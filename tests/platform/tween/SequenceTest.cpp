/*
 * Tests how sequences place children and callbacks on one timeline and play them. Splash builds a
 * realistic sequence and records each callback with the test clock, so order and timing can be
 * compared afterwards. The other tests each isolate one rule: extension by late callbacks, time
 * carried between children, jumps, loops, and ownership of child tweens. The fixture supplies the
 * engine and the clock, which moves before the callbacks of a step run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "TweenFixture.h"

using namespace engine;

namespace {

// The splash: a logo and a background faded off screen, with the authored defaults.
struct Splash {
    static constexpr float k_LogoFadeDuration = 1.75f, k_LogoFadeDelay = 1.0f;
    static constexpr float k_BackgroundFadeDuration = 1.25f, k_BackgroundFadeDelay = 0;

    float logo = 1, background = 1;
    std::vector<std::pair<std::string, double>> events;

    // The callbacks and fades hold references to this Splash and to the clock, so both must
    // outlive the sequence. Appending starts at the current end: the first callback makes that
    // 0.025, the interval moves it to 1.025, and the logo fades until 2.775. The callback inserted
    // at 3.375 moves the end again, so the background fades from 3.375 to 4.625.
    SequenceHandle Build(const double& clock) {
        auto note = [this, &clock](std::string name) {
            return [this, &clock, name] { events.emplace_back(name, clock); };
        };
        auto fade = [](float& alpha, float duration) {
            return Tweens::To<float>([&alpha] { return alpha; }, [&alpha](float a) { alpha = a; }, 0.0f, duration);
        };
        return Tweens::Sequence()
            .InsertCallback(0.025f, note("shown start"))
            .AppendInterval(k_LogoFadeDelay)
            .Append(fade(logo, k_LogoFadeDuration).OnComplete(note("logo faded")))
            .AppendInterval(k_BackgroundFadeDelay)
            .InsertCallback(k_LogoFadeDelay + k_LogoFadeDuration + k_BackgroundFadeDelay + 0.5f * k_BackgroundFadeDuration,
                            note("finished"))
            .Append(fade(background, k_BackgroundFadeDuration))
            .OnComplete(note("complete"))
            .OnKill(note("ended"));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.first);
        return names;
    }
    // Returns the first match, or -1 for a callback that did not fire, which fails the lower bound
    // in the timing check.
    double TimeOf(const std::string& name) const {
        for (const auto& e : events)
            if (e.first == name) return e.second;
        return -1;
    }
};

// Alpha of a fade to 0 with the default ease (OutQuad) that runs from `start` for `duration`.
float FadeAlpha(double now, double start, double duration) {
    // OutQuad progress is 1 - rest^2, so a fade from 1 to 0 leaves rest^2: halfway through, alpha
    // is 0.25. The clamp holds alpha at 1 before the start and at 0 after the end.
    const double rest = 1 - std::clamp((now - start) / duration, 0.0, 1.0);
    return static_cast<float>(rest * rest);
}

}  // namespace

TEST_F(TweenTest, SplashSequenceKeepsItsTimings) {
    Splash splash;
    const auto sequence = splash.Build(now);
    EXPECT_FLOAT_EQ(sequence.Duration(), 4.625f);  // the callback at 3.375 s pushed the background back

    // Runs past the end at 4.625 so that the final alphas are checked after completion too.
    while (now < 5) {
        Step(k_Step);
        SCOPED_TRACE(testing::Message() << "at " << now);
        EXPECT_NEAR(splash.logo, FadeAlpha(now, 1.025, 1.75), 1e-5f);
        EXPECT_NEAR(splash.background, FadeAlpha(now, 3.375, 1.25), 1e-5f);
    }
    const std::vector<std::string> order = {"shown start", "logo faded", "finished", "complete", "ended"};
    EXPECT_EQ(splash.Names(), order);
    // Each fired in the step that crossed its time.
    const std::map<std::string, double> times = {
        {"shown start", 0.025}, {"logo faded", 2.775}, {"finished", 3.375}, {"complete", 4.625}, {"ended", 4.625}};
    for (const auto& [name, time] : times) {
        // Together the two bounds allow one step of lateness. The callback at 0.025 is still ahead
        // after one step (0.015625) and fires on the second, at 0.03125. The small margin absorbs
        // float rounding in the authored times.
        EXPECT_GE(splash.TimeOf(name), time - 1e-6) << name;
        EXPECT_LT(splash.TimeOf(name) - k_Step, time) << name;
    }
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(tweens.LiveCount(), 0);
}

TEST_F(TweenTest, KillingTheSplashEndsItWithOrWithoutPlayingTheRest) {
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "completing" : "not completing");
        Splash splash;
        splash.Build(now);
        // At 2 s the logo is partway through its fade and the background has not begun, so a plain
        // kill leaves one above 0 and the other at 1.
        RunUntil(2);
        // Completing plays what is left in timeline order, then ends; a plain kill skips straight
        // to OnKill.
        tweens.KillAll(complete);
        const std::vector<std::string> killed = {"shown start", "ended"};
        const std::vector<std::string> completed = {"shown start", "logo faded", "finished", "complete", "ended"};
        EXPECT_EQ(splash.Names(), complete ? completed : killed);
        EXPECT_EQ(splash.background, complete ? 0.0f : 1.0f);
        EXPECT_EQ(splash.logo > 0, !complete);
        // RunUntil measures from `now`; without the reset the second pass would already be at 2 s
        // and would take no steps.
        now = 0;
    }
}

TEST_F(TweenTest, ACallbackInsertedBeyondTheEndExtendsTheSequence) {
    float value = 0;
    std::vector<std::pair<std::string, double>> events;
    auto sequence = Tweens::Sequence()
                        .Append(LinearTo(value, 1, 1))
                        .InsertCallback(3, [&] { events.emplace_back("late", now); })
                        .OnComplete([&] { events.emplace_back("complete", now); });
    EXPECT_FLOAT_EQ(sequence.Duration(), 3.0f);
    // The last whole step before 2.9 ends at 2.890625: the tween finished at 1 s, but the sequence
    // is still waiting for its callback.
    RunUntil(2.9);
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(events.empty());
    RunUntil(3);
    const std::vector<std::pair<std::string, double>> expected = {{"late", 3.0}, {"complete", 3.0}};
    EXPECT_EQ(events, expected);
}

TEST_F(TweenTest, ChainedStepsOnOneValueDoNotDriftWithUnevenFrames) {
    float value = 0;
    double completedAt = -1;
    auto sequence = Tweens::Sequence().OnComplete([&] { completedAt = now; });
    // Each quarter-second child raises the value by 1. The first 0.3 s step ends child one and
    // passes the remaining 0.05 s to child two, a fifth of its length, hence 1.2. Dropping that
    // remainder would make the values lag.
    for (int i = 1; i <= 4; ++i) sequence.Append(LinearTo(value, static_cast<float>(i), 0.25f));
    const float expected[] = {1.2f, 2.4f, 3.6f, 4.0f};  // each step starts where the last one ended
    for (const float e : expected) {
        Step(0.3f);
        EXPECT_NEAR(value, e, 1e-5f) << "at " << now;
    }
    // The children end at 1.0 s, but the callback sees the clock at the end of the fourth step.
    EXPECT_NEAR(completedAt, 1.2, 1e-6);
}

TEST_F(TweenTest, OneBigStepPlaysEveryChildInOrder) {
    float value = 0, other = 0;
    std::vector<std::string> order;
    Tweens::Sequence()
        .Append(LinearTo(value, 2, 1).OnComplete([&] { order.push_back("first"); }))
        .AppendCallback([&] { order.push_back("between"); })
        .Append(LinearTo(value, 3, 1).OnStart([&] { order.push_back("second starts"); }))
        .Join(LinearTo(other, 1, 0.5f).OnComplete([&] { order.push_back("joined"); }));
    // One step covers the first tween, the callback at 1 s, half of the second tween and the whole
    // of the joined one, which starts with the second.
    Step(1.5f);
    const std::vector<std::string> expected = {"first", "between", "second starts", "joined"};
    EXPECT_EQ(order, expected);
    EXPECT_FLOAT_EQ(value, 2.5f);  // the second step started from the first one's end
    EXPECT_EQ(other, 1.0f);
}

TEST_F(TweenTest, GotoBackRearmsCallbacksAndJumpsFireNothing) {
    int calls = 0;
    auto sequence = Tweens::Sequence().InsertCallback(1, [&] { ++calls; }).AppendInterval(2);
    RunUntil(1.5);
    EXPECT_EQ(calls, 1);
    // Goes back before the callback at 1 s and keeps playing; the next 0.75 s brings the sequence
    // to 1.25 and fires it again.
    sequence.Goto(0.5f, true);
    RunUntil(2.25);  // passes 1 s of the sequence again
    EXPECT_EQ(calls, 2);
    sequence.Goto(0.25f);
    sequence.Goto(1.75f, true);  // jumps over the callback
    EXPECT_EQ(calls, 2);
}

TEST_F(TweenTest, RestartingSequencesReplayTheirChildrenAndCallbacks) {
    float value = 0;
    int starts = 0;
    Tweens::Sequence()
        .InsertCallback(0, [&] { ++starts; })
        .Append(LinearTo(value, 1, 1))
        .SetLoops(3);
    RunUntil(1.5);
    EXPECT_EQ(starts, 2);
    EXPECT_FLOAT_EQ(value, 0.5f);
    RunUntil(10);
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, YoyoSequencesPlayBackwardsWithoutFiringCallbacks) {
    float value = 0;
    int calls = 0;
    // The second pass runs from 1 back to 0 and the third forwards again, so the callback at the
    // end of the timeline fires at 1 s and 3 s.
    Tweens::Sequence().Append(LinearTo(value, 1, 1)).AppendCallback([&] { ++calls; }).SetLoops(3, LoopType::Yoyo);
    RunUntil(1.25);
    EXPECT_FLOAT_EQ(value, 0.75f);
    EXPECT_EQ(calls, 1);
    RunUntil(2.5);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(calls, 1);
    RunUntil(3);
    EXPECT_EQ(calls, 2);
}

TEST_F(TweenTest, ATweenThatAlreadyRanCannotJoinASequenceAndCarriesOn) {
    CaptureSink log;
    float value = 0;
    auto running = LinearTo(value, 1, 1);
    // This update starts the tween, after which a sequence no longer accepts it; the sequence
    // stays empty and the tween finishes under the engine's control.
    Step(0.25f);
    auto sequence = Tweens::Sequence().Append(running);
    EXPECT_TRUE(log.ContainsPrefix("Tween: only a fresh tween"));
    EXPECT_EQ(sequence.Duration(), 0.0f);
    RunUntil(1.25);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, TweensInsideASequenceAreControlledThroughIt) {
    CaptureSink log;
    float value = 0;
    auto child = LinearTo(value, 1, 1);
    auto sequence = Tweens::Sequence().Append(child);
    // The child's handle cannot end it here: the call is logged and ignored. Ending the sequence
    // ends the child as well.
    child.Kill();
    EXPECT_TRUE(log.ContainsPrefix("Tween: a tween inside a sequence"));
    EXPECT_TRUE(child.IsActive());
    // The sequence counts as one live tween; its child is not counted separately.
    EXPECT_EQ(tweens.LiveCount(), 1);
    sequence.Kill();
    EXPECT_FALSE(child.IsActive());
}
