#pragma once
// Routines: timed sequences written as C++20 coroutines, owned by a component.
//
//   Routine Blink(Ref<Image> image) {            // data by value: the frame outlives the caller
//       while (image) { co_await WaitForSeconds(0.5f); ... }
//   }
//   c_Blink = StartRoutine(Blink(m_Image));      // runs at once up to its first co_await
//   StopRoutine(c_Blink);
//
// Awaitables: NextFrame, WaitForSeconds (game time), WaitForSecondsRealtime, WaitUntil(predicate),
// WaitForFixedStep (the next physics step), WaitForEndOfFrame. A routine stops when its owner is
// disabled or destroyed. Do not write a capturing lambda inside a co_await expression (g++ 12 bug):
// name it first.
#include "platform/routines/Coroutine.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

namespace engine {

enum class WaitKind { None, Frame, Seconds, RealSeconds, Until, FixedStep, EndOfFrame };

struct Wait {
    WaitKind Kind = WaitKind::None;
    double Until = 0;                // deadline for the timed waits
    std::int64_t Frame = 0;          // frame the routine suspended in
    std::function<bool()> Condition;
};

class Routine {
public:
    struct promise_type {
        Wait Pending;
        std::exception_ptr Error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { Error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (m_Handle) m_Handle.destroy();
    }
    /// Hands the frame over to the scheduler.
    Handle Release() { return std::exchange(m_Handle, {}); }

private:
    explicit Routine(Handle h) : m_Handle(h) {}
    Handle m_Handle;
};

/// Base of the awaitables: records the wait in the routine's promise.
struct WaitAwaiter {
    Wait Request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

WaitAwaiter NextFrame();
WaitAwaiter WaitForSeconds(float seconds);
WaitAwaiter WaitForSecondsRealtime(float seconds);
WaitAwaiter WaitUntil(std::function<bool()> condition);
WaitAwaiter WaitForFixedStep();
WaitAwaiter WaitForEndOfFrame();

/// Owns every running routine and delayed call; resumes them in start order.
class RoutineScheduler final : public SceneListener {
public:
    explicit RoutineScheduler(Scene& scene);
    ~RoutineScheduler() override;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    static RoutineScheduler& Current();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const { return m_Routines.count(handle.Id) != 0; }
    std::size_t Count() const { return m_Routines.size(); }

    void Invoke(Component& owner, std::function<void()> call, float seconds, std::string name);
    void CancelInvoke(const Component& owner, std::string_view name);
    bool IsInvoking(const Component& owner, std::string_view name) const;

    /// After Update: frame, timed and condition waits, then due delayed calls.
    void TickFrame();
    /// After each physics step.
    void TickFixedStep();
    void TickEndOfFrame();

    void ComponentStopped(Component& c) override { StopAll(c); }
    void ComponentDestroyed(Component& c) override;

private:
    struct Running {
        Routine::Handle Frame;
        const Component* Owner;
        bool Resuming = false;
        bool StopRequested = false;
    };
    struct Delayed {
        std::shared_ptr<ObjectHandle> Owner;
        double Due;
        std::string Name;
        std::function<void()> Call;
    };
    bool isReady(const Wait& w) const;
    void resume(std::uint64_t id);
    void tick(bool (*accepts)(WaitKind));

    Scene& m_Scene;
    std::map<std::uint64_t, Running> m_Routines;  // ordered by id: start order
    std::vector<Delayed> m_Delayed;
    std::uint64_t m_NextId = 1;
};

}  // namespace engine
