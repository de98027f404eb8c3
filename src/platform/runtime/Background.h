#pragma once
// Work that may run beside the main thread: on a thread of its own on the desktop; in the browser
// build, which has one thread, on the main thread when its result is first waited for.
#include <future>
#include <utility>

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

}  // namespace engine
