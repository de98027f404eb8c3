#pragma once
// Work that may run beside the main thread: on a thread of its own on the desktop; in the browser
// build, which has one thread, on the main thread when its result is first waited for.
#include <chrono>
#include <future>
#include <utility>

#include "platform/runtime/StopFlag.h"

namespace engine {

template <class F, class... Args>
auto StartInBackground(F&& work, Args&&... args) {
#ifdef __EMSCRIPTEN__
    constexpr std::launch where = std::launch::deferred;
#else
    constexpr std::launch where = std::launch::async;
#endif
    return std::async(where, std::forward<F>(work), std::forward<Args>(args)...);
}

/// Work started in the background that is handed a StopFlag. Going away, it asks the work to stop and
/// waits for it, so the owner never leaves work behind that outlives what it uses.
template <class Result>
class StoppableWork {
public:
    template <class F>
    explicit StoppableWork(F&& work) : m_Result(StartInBackground(std::forward<F>(work), m_Stop)) {}
    ~StoppableWork() { m_Stop.Request(); }  // the future, destroyed after this, waits for the work
    StoppableWork(const StoppableWork&) = delete;
    StoppableWork& operator=(const StoppableWork&) = delete;

    /// Get no longer blocks: the work is done, or it runs on the Get call itself (the browser build).
    bool Ready() const { return m_Result.wait_for(std::chrono::seconds(0)) != std::future_status::timeout; }
    Result Get() { return m_Result.get(); }

private:
    StopFlag m_Stop;  // declared first: the work is handed it at construction
    std::future<Result> m_Result;
};

}  // namespace engine
