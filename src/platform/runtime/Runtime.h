#pragma once
// Runtime: owns the scene, the routine scheduler and the tween engine, and runs the frame loop.
//
// One frame:
//   input (systems' BeginFrame) -> Start of new components -> fixed steps, as many as scaled time
//   allows (FixedUpdate, systems' FixedStep: physics and contact callbacks, routines waiting for the
//   physics step) -> Update -> routines (frames, seconds, conditions) and delayed calls -> tweens
//   -> LateUpdate -> systems' Render -> routines waiting for the end of the frame -> pending
//   destructions -> systems' EndFrame.
// The clock is injectable: a VirtualClock for tests and the headless runner, a SteadyClock in a window.
#include <memory>
#include <vector>

#include "platform/routines/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace engine {

class TweenEngine;

/// A part of the engine that takes part in the frame (physics, input, rendering).
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void BeginFrame() {}
    /// One physics step of `seconds`, after the components' FixedUpdate.
    virtual void FixedStep(float /*seconds*/) {}
    virtual void Render() {}
    virtual void EndFrame() {}
};

class Runtime {
public:
    explicit Runtime(std::unique_ptr<Clock> clock = std::make_unique<VirtualClock>());
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The runtime alive now; there is at most one.
    static Runtime& Current();
    static bool Exists();

    Scene& GetScene() { return *m_Scene; }
    RoutineScheduler& Routines() { return *m_Routines; }
    TweenEngine& Tweens() { return *m_Tweens; }
    Clock& GetClock() { return *m_Clock; }

    /// Systems are not owned and run in the order they were added.
    void AddSystem(FrameSystem& system);
    void RemoveSystem(FrameSystem& system);

    /// Runs one frame with the time the clock has advanced since the last one.
    void RunFrame();
    /// Lets the time the clock has advanced since the last frame go unplayed: the next frame is
    /// timed from now (after a pause, so nothing moves on by the time the game was away).
    void SkipElapsedTime() { m_LastNow = m_Clock->Now(); }
    /// Advances a virtual clock by `seconds` and runs one frame.
    void Step(double seconds);
    /// Runs frames of `frameSeconds` until `seconds` have passed on a virtual clock.
    void RunFor(double seconds, double frameSeconds = 1.0 / 60.0);

private:
    void runFixedSteps();

    std::unique_ptr<Clock> m_Clock;
    std::unique_ptr<Scene> m_Scene;
    std::unique_ptr<RoutineScheduler> m_Routines;
    std::unique_ptr<TweenEngine> m_Tweens;
    std::vector<FrameSystem*> m_Systems;
    double m_LastNow = 0;
    double m_FixedAccumulator = 0;
};

}  // namespace engine
