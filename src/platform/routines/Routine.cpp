/*
 * Keeps suspended coroutines and delayed calls and continues them when the frame loop reaches the
 * matching point. Awaiting one of the wait functions stores a Wait in the coroutine's promise, and
 * each Tick method resumes the routines whose stored wait is of its kind and has come true.
 * Delayed calls sit in a list of their own, checked at the end of TickFrame. The Component methods
 * at the bottom forward to the scheduler that Current() returns, so one must exist before they are
 * used.
 */
#include "platform/routines/Routine.h"

#include <cassert>

#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace engine {

namespace {
RoutineScheduler* s_Current = nullptr;
// Frame times are floats summed into a double: five 0.02 s frames come to just under 0.1 s.
constexpr double k_TimeTolerance = 1e-5;

WaitAwaiter make(WaitKind kind, double until = 0, std::function<bool()> condition = {}) {
    return WaitAwaiter{Wait{kind, until, 0, std::move(condition)}};
}
}  // namespace

// Stamps the frame at the moment of suspension. A routine that awaits NextFrame during Update of
// frame 7 is passed over by that frame's TickFrame (7 > 7 is false) and goes on in frame 8.
void WaitAwaiter::await_suspend(Routine::Handle h) {
    Request.Frame = Time::FrameCount();
    h.promise().Pending = std::move(Request);
}

WaitAwaiter NextFrame() { return make(WaitKind::Frame); }
// The deadline is fixed when this is called, not when the result is awaited: called at 2.0 with
// 0.5, it comes due at 2.5.
WaitAwaiter WaitForSeconds(float seconds) { return make(WaitKind::Seconds, Time::TimeSinceStart() + seconds); }
WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return make(WaitKind::RealSeconds, Time::RealtimeSinceStartup() + seconds);
}
// A condition that already holds still suspends the routine; it is first tested in the next
// TickFrame pass that includes the routine.
WaitAwaiter WaitUntil(std::function<bool()> condition) { return make(WaitKind::Until, 0, std::move(condition)); }
WaitAwaiter WaitForFixedStep() { return make(WaitKind::FixedStep); }
WaitAwaiter WaitForEndOfFrame() { return make(WaitKind::EndOfFrame); }

RoutineScheduler::RoutineScheduler(Scene& scene) : m_Scene(scene) {
    m_Scene.AddListener(this);
    s_Current = this;
}

RoutineScheduler::~RoutineScheduler() {
    m_Scene.RemoveListener(this);
    // Destroying a suspended frame runs the destructors of the routine's locals, but no more of
    // its body.
    for (auto& [id, r] : m_Routines) r.Frame.destroy();
    if (s_Current == this) s_Current = nullptr;
}

RoutineScheduler& RoutineScheduler::Current() {
    assert(s_Current && "no Runtime is running");
    return *s_Current;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle frame = routine.Release();
    if (!frame) return {};
    const std::uint64_t id = m_NextId++;
    // Listed before the first resume, so the body can already be found and stopped while it runs.
    // It may also finish right there; the returned id then matches nothing, which Stop ignores.
    m_Routines.emplace(id, Running{frame, &owner});
    resume(id);
    return {id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    auto it = m_Routines.find(handle.Id);
    if (it == m_Routines.end()) return;
    if (it->second.Resuming) {
        it->second.StopRequested = true;  // never destroy a running frame; resume() finishes it
        return;
    }
    it->second.Frame.destroy();
    m_Routines.erase(it);
}

void RoutineScheduler::StopAll(const Component& owner) {
    // Ids are gathered first because Stop erases from the map being walked.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, r] : m_Routines)
        if (r.Owner == &owner) ids.push_back(id);
    for (std::uint64_t id : ids) Stop({id});
}

// Delayed calls outlast disabling, which stops only routines, and are dropped here.
void RoutineScheduler::ComponentDestroyed(Component& c) {
    StopAll(c);
    CancelInvoke(c, {});
}

void RoutineScheduler::resume(std::uint64_t id) {
    auto it = m_Routines.find(id);
    Running& r = it->second;
    r.Resuming = true;
    // Clearing the wait releases whatever its condition captured and leaves the kind at None,
    // which no tick accepts.
    r.Frame.promise().Pending = {};
    r.Frame.resume();
    // The map may have changed during the resume; std::map keeps `it` valid.
    r.Resuming = false;
    // An escaped exception ends the coroutine, so done() holds below and the routine is removed.
    // Rethrowing it here is how its message is read, and the catch blocks keep it out of the frame
    // loop.
    if (auto error = r.Frame.promise().Error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Error(std::string("Routine stopped by an exception: ") + e.what());
        } catch (...) {
            Log::Error("Routine stopped by an exception");
        }
    }
    // The final suspend keeps a finished frame allocated, so it has to be destroyed here, as does
    // one that was stopped during its own resume.
    if (r.Frame.done() || r.StopRequested) {
        r.Frame.destroy();
        m_Routines.erase(it);
    }
}

bool RoutineScheduler::isReady(const Wait& w) const {
    switch (w.Kind) {
        case WaitKind::Frame: return Time::FrameCount() > w.Frame;
        case WaitKind::Seconds: return Time::TimeSinceStart() >= w.Until - k_TimeTolerance;
        case WaitKind::RealSeconds: return Time::RealtimeSinceStartup() >= w.Until - k_TimeTolerance;
        // An empty condition is never ready, so such a routine waits until it is stopped.
        case WaitKind::Until: return w.Condition && w.Condition();
        // For fixed-step and end-of-frame waits, being ticked is the event itself.
        default: return true;
    }
}

// Works from a snapshot of ids, so a routine started during the pass waits for a later one, and
// each listed routine is resumed at most once.
void RoutineScheduler::tick(bool (*accepts)(WaitKind)) {
    std::vector<std::uint64_t> ids;
    ids.reserve(m_Routines.size());
    for (const auto& [id, r] : m_Routines)
        if (accepts(r.Frame.promise().Pending.Kind)) ids.push_back(id);
    for (std::uint64_t id : ids) {
        auto it = m_Routines.find(id);
        // A routine resumed earlier in this pass may have stopped this one.
        if (it == m_Routines.end() || it->second.StopRequested) continue;
        const Wait& w = it->second.Frame.promise().Pending;
        if (accepts(w.Kind) && isReady(w)) resume(id);
    }
}

void RoutineScheduler::TickFrame() {
    tick([](WaitKind k) {
        return k == WaitKind::Frame || k == WaitKind::Seconds || k == WaitKind::RealSeconds || k == WaitKind::Until;
    });
    const double now = Time::TimeSinceStart();
    // Due calls are moved out before any runs, since a call may itself use Invoke and change
    // m_Delayed. They run in the order they were queued, not by deadline.
    std::vector<Delayed> due;
    std::erase_if(m_Delayed, [&](Delayed& d) {
        if (!d.Owner->Target) return true;
        if (d.Due > now + k_TimeTolerance) return false;
        due.push_back(std::move(d));
        return true;
    });
    for (Delayed& d : due)
        if (d.Owner->Target) d.Call();
}

void RoutineScheduler::TickFixedStep() {
    tick([](WaitKind k) { return k == WaitKind::FixedStep; });
}

void RoutineScheduler::TickEndOfFrame() {
    tick([](WaitKind k) { return k == WaitKind::EndOfFrame; });
}

void RoutineScheduler::Invoke(Component& owner, std::function<void()> call, float seconds, std::string name) {
    m_Delayed.push_back({owner.Handle(), Time::TimeSinceStart() + seconds, std::move(name), std::move(call)});
}

// An empty name matches every delayed call of the owner.
void RoutineScheduler::CancelInvoke(const Component& owner, std::string_view name) {
    std::erase_if(m_Delayed, [&](const Delayed& d) {
        return d.Owner->Target == &owner && (name.empty() || d.Name == name);
    });
}

bool RoutineScheduler::IsInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(m_Delayed.begin(), m_Delayed.end(), [&](const Delayed& d) {
        return d.Owner->Target == &owner && (name.empty() || d.Name == name);
    });
}

// ---- Component conveniences ----

RoutineHandle Component::StartRoutine(Routine routine) {
    // A refused routine never ran: its frame is still suspended at the start and is freed with the
    // parameter.
    if (!IsActiveAndEnabled()) {
        Log::Error("Routine couldn't be started because '" + Name() + "' is inactive");
        return {};
    }
    return RoutineScheduler::Current().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle) RoutineScheduler::Current().Stop(handle);
    handle = {};
}

void Component::StopAllRoutines() { RoutineScheduler::Current().StopAll(*this); }

void Component::Invoke(std::function<void()> call, float seconds, std::string_view name) {
    RoutineScheduler::Current().Invoke(*this, std::move(call), seconds, std::string(name));
}

void Component::CancelInvoke(std::string_view name) { RoutineScheduler::Current().CancelInvoke(*this, name); }

bool Component::IsInvoking(std::string_view name) const { return RoutineScheduler::Current().IsInvoking(*this, name); }

}  // namespace engine
