/*
 * Runs a batch of jobs in forked children and brings their texts back through one anonymous shared
 * mapping, while a process-shared semaphore caps how many run at once. The parent takes a slot
 * before each fork, and the child writes its text into its own place in the mapping and leaves by
 * _exit. The parent then collects the ended children, gives their slots back and copies the texts
 * out. Mapping and semaphore have to exist before the fork, since a child shares only what was
 * mapped by then.
 */
#include "Processes.h"

#include <semaphore.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <thread>

namespace levels {

namespace {

/// Anonymous memory shared with the processes forked after it was made.
class SharedMemory {
public:
    // mmap refuses a length of zero, so a batch without jobs still maps one byte.
    explicit SharedMemory(std::size_t bytes) : m_Bytes(bytes ? bytes : 1) {
        m_Data = mmap(nullptr, m_Bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (m_Data == MAP_FAILED) throw std::runtime_error(std::string("shared memory: ") + std::strerror(errno));
    }
    ~SharedMemory() { munmap(m_Data, m_Bytes); }
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    char* Data() const { return static_cast<char*>(m_Data); }

private:
    std::size_t m_Bytes;
    void* m_Data;
};


}  // namespace

Slots::Slots(int count) {
    m_Semaphore = mmap(nullptr, sizeof(sem_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (m_Semaphore == MAP_FAILED || sem_init(static_cast<sem_t*>(m_Semaphore), 1, static_cast<unsigned>(count)) != 0)
        throw std::runtime_error(std::string("process slots: ") + std::strerror(errno));
}

Slots::~Slots() {
    sem_destroy(static_cast<sem_t*>(m_Semaphore));
    munmap(m_Semaphore, sizeof(sem_t));
}

bool Slots::Take() { return sem_wait(static_cast<sem_t*>(m_Semaphore)) == 0; }
void Slots::Give() { sem_post(static_cast<sem_t*>(m_Semaphore)); }
bool Slots::TryTake() { return sem_trywait(static_cast<sem_t*>(m_Semaphore)) == 0; }

std::vector<std::optional<std::string>> ForkEach(int count, Slots& slots, std::size_t maxBytes,
                                                 const std::function<std::string(int)>& job,
                                                 const std::function<void(int)>& done) {
    // Rounded up to a multiple of 16 so that every length field is aligned: with an 8-byte size_t
    // and maxBytes 100, 123 / 16 * 16 gives 112 bytes a job.
    const std::size_t stride = (sizeof(std::size_t) + maxBytes + 15) / 16 * 16;
    SharedMemory memory(stride * static_cast<std::size_t>(count));
    // Each job's place: its length (0 while nothing is written), then its text.
    auto placeOf = [&](int i) { return memory.Data() + stride * static_cast<std::size_t>(i); };
    auto lengthOf = [&](int i) { return reinterpret_cast<std::size_t*>(placeOf(i)); };
    auto textOf = [&](int i) { return placeOf(i) + sizeof(std::size_t); };
    std::map<pid_t, int> running;
    std::vector<std::optional<std::string>> results(static_cast<std::size_t>(count));

    auto reap = [&](bool block) {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, block ? 0 : WNOHANG);
        if (pid <= 0) return false;
        const auto it = running.find(pid);
        if (it == running.end()) return true;  // not one of these jobs
        const int i = it->second;
        running.erase(it);
        // The parent gives the slot back, not the child, so a job that crashes cannot keep it.
        slots.Give();
        const std::size_t length = *lengthOf(i);
        // A fresh mapping reads as zero, so a child that died before writing its length yields
        // none, as does one that returned an empty text.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && length > 0 && length <= maxBytes)
            results[static_cast<std::size_t>(i)] = std::string(textOf(i), length);
        if (done) done(i);
        return true;
    };
    for (int i = 0; i < count; ++i) {
        // Waiting for a slot while children of this process hold some would wait for ever: reap first.
        while (!slots.TryTake()) {
            // Another process may take the slot that reap frees, so the loop tries again instead
            // of counting on it.
            if (!running.empty()) {
                reap(true);
            } else if (!slots.Take()) {
                continue;
            } else {
                break;
            }
        }
        std::fflush(nullptr);  // nothing buffered is written twice
        const pid_t pid = fork();
        if (pid < 0) {
            slots.Give();
            if (done) done(i);
            continue;
        }
        if (pid == 0) {
            const std::string text = job(i);
            // A text that is too long is not copied, as it could run into the next job's place;
            // maxBytes + 1 marks it for reap to turn down.
            const std::size_t length = text.size() <= maxBytes ? text.size() : maxBytes + 1;
            if (length <= maxBytes) std::memcpy(textOf(i), text.data(), length);
            *lengthOf(i) = length;
            // _exit does not flush stdio, so whatever the job printed has to go out here.
            std::fflush(nullptr);
            _exit(0);  // no destructors: they belong to the parent's copy of the game
        }
        running[pid] = i;
        while (reap(false)) {
        }
    }
    while (!running.empty()) reap(true);
    return results;
}

int Cores() {
    const unsigned n = std::thread::hardware_concurrency();
    return n ? static_cast<int>(n) : 1;
}

}  // namespace levels
