#pragma once
// A private tween engine per test, driven by exact time steps.
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/tween/Tween.h"

namespace engine {

class TweenTest : public ::testing::Test {
protected:
    static constexpr float k_Step = 1.0f / 64;  // exact in binary, so step times add up exactly

    TweenTest() {
        Log::SetConsoleEnabled(false);
        TweenEngine::SetCurrent(&tweens);
    }
    ~TweenTest() override { TweenEngine::SetCurrent(nullptr); }

    /// Advances game and real time together, in steps of k_Step, until `until` seconds.
    /// `now` is already the end of the step while that step's callbacks run.
    void RunUntil(double until) {
        while (now + k_Step <= until + 1e-9) Step(k_Step);
    }
    void Step(float seconds) {
        now += seconds;
        tweens.Update(seconds, seconds);
    }

    /// A linear tween of `value` to `end`.
    TweenerHandle<float> LinearTo(float& value, float end, float duration) {
        return Tweens::To<float>([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }

    TweenEngine tweens;
    double now = 0;
};

}  // namespace engine
