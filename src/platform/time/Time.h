#pragma once
// Time: the frame's scaled and unscaled durations, the time scale and the fixed physics step.
//
// One process-wide state, written by the Runtime at the start of every frame and read everywhere.
// During fixed steps DeltaTime() is the fixed step length, as the physics callbacks expect.
#include <cstdint>
#include <memory>

namespace engine {

class Time {
public:
    /// Scaled seconds of this frame (capped at MaximumDeltaTime), or the fixed step during fixed steps.
    static float DeltaTime();
    /// Real seconds of this frame, uncapped by the time scale.
    static float UnscaledDeltaTime();
    static float TimeScale();
    /// Scales game time; clamped to 0..100.
    static void SetTimeScale(float scale);
    /// Seconds of one physics step (0.02 by default).
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static std::int64_t FrameCount();
    /// Scaled seconds since start.
    static double TimeSinceStart();
    /// Real seconds since start.
    static double RealtimeSinceStartup();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool InFixedStep();

    static constexpr float k_MaximumDeltaTime = 1.0f / 3.0f;

private:
    friend class Runtime;
    struct State {
        float DeltaTime = 0;
        float UnscaledDeltaTime = 0;
        float TimeScale = 1;
        float FixedDeltaTime = 0.02f;
        std::int64_t FrameCount = 0;
        double Time = 0;
        double RealTime = 0;
        int TargetFrameRate = -1;
        bool InFixedStep = false;
    };
    static State s_State;
};

/// Where the frame loop reads the real time from; tests and the headless runner use a virtual one.
class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since an arbitrary origin.
    virtual double Now() = 0;
};

class SteadyClock final : public Clock {
public:
    double Now() override;
};

class VirtualClock final : public Clock {
public:
    double Now() override { return m_Now; }
    void Advance(double seconds) { m_Now += seconds; }

private:
    double m_Now = 0;
};

}  // namespace engine
