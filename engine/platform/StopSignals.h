#pragma once

// Stopping the process from outside: SIGTERM (`kill`, `timeout`) and SIGINT (Ctrl-C) only set a
// flag, which the engine loop reads at the start of every frame; the run then ends as closing the
// window does, with the pause notice first (so that settings are saved) and the quit notices after
// it. After the first of them each signal has its default action again, so a second one ends a
// process that no longer steps its frames.

namespace engine {

class StopSignals {
public:
    // Installs the handlers of SIGTERM and SIGINT; false when the system refuses one.
    static bool install();
    // The signal that asked to stop, 0 while none has.
    static int requested();
    // Forgets a request and puts the default actions back (tests only).
    static void resetForTests();
};

}  // namespace engine
