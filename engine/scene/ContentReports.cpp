/*
 * Filters log lines through two memories: warning() and error() pass a line on when first() finds
 * it new, while repeating() writes a failure once and then counts it until writeRepeats() reports
 * the count, at the latest from the destructor.
 */
#include "engine/scene/ContentReports.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace engine {

ContentReports::~ContentReports() { writeRepeats(); }

bool ContentReports::first(const std::string& line) { return _lines.insert(line).second; }

void ContentReports::warning(const std::string& line, const EngineObject* context) {
    if (first(line)) Log::warning(line, context);
}

void ContentReports::error(const std::string& line, const EngineObject* context) {
    if (first(line)) Log::error(line, context);
}

void ContentReports::repeating(LogLevel level, std::string_view message, const EngineObject* context) {
    const std::string_view object = context != nullptr ? context->logName() : std::string_view();
    std::string key(message);
    // The null character keeps the two parts apart: without it, message ab on object c and message
    // a on object bc would share one entry.
    key += '\0';
    key += object;
    if (const auto found = _failures.find(key); found != _failures.end()) {
        ++found->second.repeats;
        return;
    }
    // A message of many lines (an exception listing entities) is summed up by its first.
    constexpr std::size_t kSummary = 200;
    std::string summary(message.substr(0, std::min(message.find('\n'), kSummary)));
    if (!object.empty()) summary += " (" + std::string(object) + ")";
    _failures.emplace(std::move(key), Repeated{level, std::move(summary), 0});
    Log::write(level, message, context);
}

void ContentReports::writeRepeats() {
    for (auto& [key, failure] : _failures) {
        if (failure.repeats == 0) continue;
        Log::write(failure.level, failure.summary + ": written once, met " + std::to_string(failure.repeats) +
                                      (failure.repeats == 1 ? " more time" : " more times"));
        // Without this reset the destructor would write the same counts again after an explicit
        // call.
        failure.repeats = 0;
    }
}

}  // namespace engine
