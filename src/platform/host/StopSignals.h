#pragma once
// SIGTERM and SIGINT as a request to stop: the frame loop sees it at its next event pump and the
// game leaves the usual way, so everything that runs at exit (the preference store's checkpoint)
// still runs. Left to SDL, both become an SDL_QUIT event that nothing reads without a window.
#include <csignal>

namespace engine {

class StopSignals {
public:
    /// Catches SIGTERM and SIGINT for the rest of the process; SDL then leaves both alone.
    static void Catch();
    /// The signal that asked to stop, or 0 while none has.
    static int Received();
};

}  // namespace engine
