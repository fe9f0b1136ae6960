#pragma once

// Static start-up operations with a load time and an order: each time's hooks run once,
// ascending by order, ties in the order they were added.

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class HookTime { BeforeFirstScene, AfterFirstScene };

class StartHooks {
public:
    void add(HookTime time, int order, std::function<void()> hook, std::string name = {});
    // Runs the hooks of that time once; whatever a hook throws is logged and the next hook runs.
    void run(HookTime time);
    int count(HookTime time) const;

private:
    struct Entry {
        HookTime time;
        int order;
        std::size_t sequence;
        std::function<void()> hook;
        std::string name;
    };
    std::vector<Entry> _entries;
    std::size_t _sequence = 0;
};

}  // namespace engine
