/*
 * Collects start-up hooks and runs those of a requested time as one batch, containing each hook's
 * failure.
 */
#include "engine/platform/StartHooks.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

void StartHooks::add(HookTime time, int order, std::function<void()> hook, std::string name) {
    _entries.push_back({time, order, _sequence++, std::move(hook), std::move(name)});
}

int StartHooks::count(HookTime time) const {
    return static_cast<int>(
        std::count_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.time == time; }));
}

void StartHooks::run(HookTime time) {
    // Due entries leave the list before any hook runs, so a hook may call add freely; one it adds
    // for the same time waits for another run call.
    std::vector<Entry> due;
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->time == time) {
            due.push_back(std::move(*it));
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
    // Entries added with orders 5, 0, 5 run as second, first, third.
    std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (Entry& e : due) {
        try {
            e.hook();
        } catch (const std::exception& error) {
            Log::error("Start hook " + e.name + " failed: " + error.what());
        } catch (...) {
            Log::error("Start hook " + e.name + " failed with a value that is no exception");
        }
    }
}

}  // namespace engine
