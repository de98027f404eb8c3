/*
 * Plays the game frame by frame: RunFrame turns the clock's advance into the shared Time state,
 * then calls the scene, systems, routines and tweens, which work from that state. Construction
 * registers the runtime and its tween engine as current, and destruction takes both back. Step and
 * RunFor drive the same loop by hand on a virtual clock.
 */
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cassert>

#include "platform/tween/TweenEngine.h"

namespace engine {

namespace {
Runtime* s_Current = nullptr;
}

Runtime::Runtime(std::unique_ptr<Clock> clock)
    : m_Clock(std::move(clock)),
      m_Scene(std::make_unique<Scene>()),
      m_Routines(std::make_unique<RoutineScheduler>(*m_Scene)),
      m_Tweens(std::make_unique<TweenEngine>()) {
    assert(!s_Current && "only one Runtime at a time");
    s_Current = this;
    TweenEngine::SetCurrent(m_Tweens.get());
    Time::s_State = {};
    // Time that passed before construction does not count towards the first frame.
    m_LastNow = m_Clock->Now();
}

Runtime::~Runtime() {
    m_Tweens->KillAll(false);
    TweenEngine::SetCurrent(nullptr);
    // The scheduler must outlive this call because stop hooks may reach it, yet go before the
    // scene, from which its destructor unregisters itself.
    m_Scene->DestroyAll();  // routines still run their owners' stop hooks
    m_Routines.reset();
    m_Scene.reset();
    s_Current = nullptr;
}

Runtime& Runtime::Current() {
    assert(s_Current && "no Runtime is running");
    return *s_Current;
}

bool Runtime::Exists() { return s_Current != nullptr; }

void Runtime::AddSystem(FrameSystem& system) { m_Systems.push_back(&system); }
void Runtime::RemoveSystem(FrameSystem& system) { std::erase(m_Systems, &system); }

void Runtime::runFixedSteps() {
    Time::State& t = Time::s_State;
    // The remainder carries over: with 0.02 s steps, a 0.05 s frame runs two and leaves 0.01, so
    // the next such frame runs three. The small tolerance below keeps rounding from delaying a
    // step.
    m_FixedAccumulator += t.DeltaTime;
    // The step length may change between steps (slow motion), so read it every time.
    while (m_FixedAccumulator + 1e-7 >= t.FixedDeltaTime) {
        const float step = t.FixedDeltaTime;
        m_FixedAccumulator -= step;
        t.InFixedStep = true;
        m_Scene->RunFixedUpdate();
        for (FrameSystem* s : m_Systems) s->FixedStep(step);
        m_Routines->TickFixedStep();
        t.InFixedStep = false;
    }
}

void Runtime::RunFrame() {
    const double now = m_Clock->Now();
    // A clock that went backwards gives a frame of zero length.
    const double unscaled = std::max(0.0, now - m_LastNow);
    m_LastNow = now;

    Time::State& t = Time::s_State;
    t.UnscaledDeltaTime = static_cast<float>(unscaled);
    // The cap applies before scaling and limits how many fixed steps a long stall can cause;
    // RealTime still takes the full time.
    t.DeltaTime = std::min(static_cast<float>(unscaled), Time::k_MaximumDeltaTime) * t.TimeScale;
    t.Time += t.DeltaTime;
    t.RealTime += unscaled;
    ++t.FrameCount;

    for (FrameSystem* s : m_Systems) s->BeginFrame();
    m_Scene->RunStarts();
    runFixedSteps();
    // Components added during the fixed steps get their Start before their first Update.
    m_Scene->RunStarts();
    m_Scene->RunUpdate();
    m_Routines->TickFrame();
    m_Tweens->Update(t.DeltaTime, t.UnscaledDeltaTime);
    m_Scene->RunLateUpdate();
    for (FrameSystem* s : m_Systems) s->Render();
    m_Routines->TickEndOfFrame();
    m_Scene->EndOfFrame(t.Time);
    for (FrameSystem* s : m_Systems) s->EndFrame();
}

void Runtime::Step(double seconds) {
    auto* clock = dynamic_cast<VirtualClock*>(m_Clock.get());
    assert(clock && "Step needs a virtual clock");
    clock->Advance(seconds);
    RunFrame();
}

void Runtime::RunFor(double seconds, double frameSeconds) {
    // Rounds to the nearest whole frame, so a quotient just under 60 still gives 60; 0.1 s in 0.03
    // s frames runs three.
    const auto frames = static_cast<long>(seconds / frameSeconds + 0.5);
    for (long i = 0; i < frames; ++i) Step(frameSeconds);
}

}  // namespace engine
