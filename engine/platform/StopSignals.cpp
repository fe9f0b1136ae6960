#include "engine/platform/StopSignals.h"

#include <signal.h>

#include <atomic>

namespace engine {

namespace {

// Written by the handler, read by the loop: a lock-free atomic is safe in a signal handler.
std::atomic<int> g_requested{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kStopSignals[] = {SIGTERM, SIGINT};

void DefaultActions() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStopSignals) ::sigaction(signal, &action, nullptr);
}

// Only async-signal-safe calls: an atomic store and sigaction.
extern "C" void OnStopSignal(int signal) {
    int none = 0;
    g_requested.compare_exchange_strong(none, signal);
    DefaultActions();
}

}  // namespace

bool StopSignals::install() {
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool all = true;
    for (const int signal : kStopSignals)
        if (::sigaction(signal, &action, nullptr) != 0) all = false;
    return all;
}

int StopSignals::requested() { return g_requested.load(); }

void StopSignals::resetForTests() {
    DefaultActions();
    g_requested.store(0);
}

}  // namespace engine
