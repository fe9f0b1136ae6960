#pragma once

// Timing and caller utilities for tools and debugging sessions. There is no editor console to
// clear and no garbage collector to run here, and C++ reaches only the calling frame, so those
// parts do less than their names say; see each operation.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bix {

// Where a call was made: a defaulted argument of this type takes its caller's place. (The
// standard's source_location is not there for every compiler the project builds with.)
struct CallSite {
    constexpr CallSite(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                       const char* function = __builtin_FUNCTION())
        : file(file), line(line), function(function) {}
    const char* file;
    unsigned line;
    const char* function;
};

class DebugHelper {
public:
    // Clears the editor's console; there is none here, so it does nothing.
    static void ClearConsole() {}
    // The stable string hash of (source file name + line number) of the caller. Frames past the
    // caller cannot be reached, so stackBack is not used.
    static int GetLineNumber(int stackBack = 0, CallSite where = {});
    // "Tick: <ticks> Ms: <milliseconds>" of one run of the action.
    static std::string TimeMethod(const std::function<void()>& action);
    static std::int64_t TimeMethodTick(const std::function<void()>& action);
    // TimeMethodTick (there is no garbage to collect first).
    static std::int64_t TimeMethodTickWithGC(const std::function<void()>& action) { return TimeMethodTick(action); }
    // Appends the run's ticks and milliseconds to the group's lists.
    static void TimeMethod(const std::function<void()>& action, const std::string& group);
    // The calling function's name (backstep is not used, as for GetLineNumber).
    static std::string CurrentMethodName(int backstep = 0, CallSite where = {});

    // Through the framework logger, so only in logging builds: the group's count and mean ticks and
    // milliseconds; the action's time after the message; the caller's name with a message.
    static void TimeMethodLog(const std::string& group);
    static void TimeMethodLog(const std::function<void()>& action, std::string_view debugMessage);
    static void LogMethodName(CallSite where = {});
    static void LogMethodName(std::string_view message, CallSite where = {});
    static void LogMethodName(int backstep, CallSite where = {});
    static void LogMethodName(int backstep, std::string_view message, CallSite where = {});
    static void LogMethodName(std::string_view message, std::string_view value, CallSite where = {});

    static inline std::map<std::string, std::vector<float>> Ticks;
    static inline std::map<std::string, std::vector<float>> Milliseconds;

    // The stopwatch's ticks (100 ns); tests put a clock of their own in.
    static inline std::function<std::int64_t()> Clock;
    static void ResetForTests();
};

}  // namespace bix
