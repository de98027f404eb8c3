#pragma once
// Processes: work run in forked copies of this process, as many at once as there are slots.
//
// A fork starts from the exact state of its parent, so a level loaded once can be played from the
// same start any number of times, and copies share nothing they could spoil. Fork only where no
// other thread runs (before an OpenGL context exists). Each job returns a short text (its result),
// carried back through shared memory; a job that crashes returns none.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace levels {

/// Places for running processes, shared by this process and every process it forks afterwards.
class Slots {
public:
    explicit Slots(int count);
    ~Slots();
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
    /// Takes a slot, waiting for one; false when interrupted.
    bool Take();
    void Give();
    /// Takes a slot when one is free at once.
    bool TryTake();

private:
    void* m_Semaphore;
};

/// Runs job(0) ... job(count - 1), each in a forked copy of this process holding one slot. `done` is
/// called in this process as each ends, in the order they end. The results, by job; none for a job
/// that crashed or returned more than `maxBytes`.
std::vector<std::optional<std::string>> ForkEach(int count, Slots& slots, std::size_t maxBytes,
                                                 const std::function<std::string(int)>& job,
                                                 const std::function<void(int)>& done = {});

/// The number of cores of this machine.
int Cores();

}  // namespace levels
