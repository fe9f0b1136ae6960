#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Object.h"

namespace engine {

namespace {

struct LogState {
    std::vector<LogSink*> sinks;
    bool stderrEnabled = true;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "?";
}

// Standard error gets one line per entry: control characters (a NUL, a line break in a path read
// from a file) are written as escapes so that they neither cut nor split the line.
void appendPrintable(std::string& line, std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7f) {
            line += ch;
        } else if (c == '\n') {
            line += "\\n";
        } else if (c == '\t') {
            line += "\\t";
        } else if (c == '\r') {
            line += "\\r";
        } else {
            line += "\\x";
            line += hex[c >> 4];
            line += hex[c & 0xf];
        }
    }
}

}  // namespace

int CaptureSink::count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(text) != std::string::npos;
    }));
}

bool CaptureSink::contains(std::string_view text) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

void Log::write(LogLevel level, std::string_view message, const EngineObject* context) {
    LogEntry entry{level, std::string(message), context ? std::string(context->logName()) : std::string()};
    LogState& s = state();
    if (s.stderrEnabled) {
        std::string line = std::string("[") + levelName(level) + "] ";
        appendPrintable(line, entry.message);
        if (!entry.context.empty()) {
            line += " (";
            appendPrintable(line, entry.context);
            line += ')';
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    // A sink may remove itself while writing; walk a copy.
    const std::vector<LogSink*> sinks = s.sinks;
    for (LogSink* sink : sinks) sink->write(entry);
}

void Log::info(std::string_view message, const EngineObject* context) { write(LogLevel::Info, message, context); }
void Log::warning(std::string_view message, const EngineObject* context) { write(LogLevel::Warning, message, context); }
void Log::error(std::string_view message, const EngineObject* context) { write(LogLevel::Error, message, context); }
void Log::exception(const std::exception& error, const EngineObject* context) {
    write(LogLevel::Exception, error.what(), context);
}

void Log::addSink(LogSink* sink) { state().sinks.push_back(sink); }
void Log::removeSink(LogSink* sink) {
    auto& sinks = state().sinks;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}
void Log::setStderrEnabled(bool enabled) { state().stderrEnabled = enabled; }
bool Log::stderrEnabled() { return state().stderrEnabled; }

ScopedLogCapture::ScopedLogCapture(bool silenceStderr) : _previousStderr(Log::stderrEnabled()) {
    if (silenceStderr) Log::setStderrEnabled(false);
    Log::addSink(&sink);
}

ScopedLogCapture::~ScopedLogCapture() {
    Log::removeSink(&sink);
    Log::setStderrEnabled(_previousStderr);
}

}  // namespace engine
