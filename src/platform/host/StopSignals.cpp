/*
 * Keeps the latest stop signal in one flag that callers poll.
 */
#include "platform/host/StopSignals.h"

#include <initializer_list>

namespace engine {

namespace {

// The handler can interrupt any instruction, and a sig_atomic_t is written whole.
volatile std::sig_atomic_t s_Received = 0;

void onStopSignal(int signal) { s_Received = signal; }

}  // namespace

void StopSignals::Catch() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

int StopSignals::Received() { return s_Received; }

}  // namespace engine
