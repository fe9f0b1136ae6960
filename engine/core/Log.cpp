/*
 * Turns each log call into one entry, which goes to standard error if that is enabled and then to
 * the registered sinks. The level helpers all pass through Log::write, which picks a set of
 * buffers by nesting depth and hands it to writeWith. The sink list, the switch for standard error
 * and the buffers live in one shared state without a lock, so callers must not log from several
 * threads at once. ScopedLogCapture changes that same state and puts it back, so captures should
 * end in reverse order of their start.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/core/Object.h"

namespace engine {

namespace {

// The buffers one entry is written with, kept from entry to entry: once they have grown to the
// size of the lines written, an entry allocates nothing.
struct Scratch {
    LogEntry entry;
    std::string line;
    std::vector<LogSink*> sinks;
};

constexpr std::size_t kScratchDepth = 4;  // a sink may log while writing: one set per nesting
constexpr std::size_t kLineRoom = 4096;

struct LogState {
    std::vector<LogSink*> sinks;
    bool stderrEnabled = true;
    std::array<Scratch, kScratchDepth> scratch;
    std::size_t depth = 0;

    // Reserves up front so that ordinary first entries need no growth either: 4096 characters for
    // the message, 256 for the context and 4352 for the line.
    LogState() {
        for (Scratch& s : scratch) {
            s.entry.message.reserve(kLineRoom);
            s.entry.context.reserve(kLineRoom / 16);
            s.line.reserve(kLineRoom + kLineRoom / 16);
            s.sinks.reserve(8);
        }
    }
};

LogState& state() {
    // Built on first use, so code that runs during static initialisation can already log or add
    // sinks.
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
        // Plain char may be signed; without the cast the bytes of a multi-byte UTF-8 character
        // could be negative and be escaped as control characters.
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
            // One hex digit per half byte: 0x1b gives 1 and b, written as \x1b.
            line += hex[c >> 4];
            line += hex[c & 0xf];
        }
    }
}

}  // namespace

int CaptureSink::count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) {
        // An empty text is found in any message, so the default argument counts all entries of the
        // level.
        return e.level == level && e.message.find(text) != std::string::npos;
    }));
}

bool CaptureSink::contains(std::string_view text) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

namespace {

void writeWith(Scratch& scratch, LogLevel level, std::string_view message, const EngineObject* context) {
    LogEntry& entry = scratch.entry;
    entry.level = level;
    // Sinks receive this text as it came; only the line for standard error is escaped.
    entry.message.assign(message);
    entry.context.assign(context ? context->logName() : std::string_view());
    LogState& s = state();
    if (s.stderrEnabled) {
        std::string& line = scratch.line;
        line.assign("[");
        line += levelName(level);
        line += "] ";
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
    scratch.sinks.assign(s.sinks.begin(), s.sinks.end());
    // A sink added during this loop first sees the next entry. One removed meanwhile is still
    // called for this entry, so it must stay alive until the loop ends.
    for (LogSink* sink : scratch.sinks) sink->write(entry);
}

}  // namespace

void Log::write(LogLevel level, std::string_view message, const EngineObject* context) {
    LogState& s = state();
    // Beyond four nested writes the buffers are local and allocate afresh. The depth stays at its
    // limit, so still deeper calls come this way too.
    if (s.depth >= kScratchDepth) {
        Scratch deeper;
        writeWith(deeper, level, message, context);
        return;
    }
    // The destructor lowers the depth even when a sink throws; otherwise that buffer set would
    // stay taken.
    struct Nesting {
        std::size_t& depth;
        ~Nesting() { --depth; }
    } nesting{++s.depth};
    // Depth 1 uses set 0, and a sink that logs from there uses set 1, so the outer entry is not
    // overwritten while its sinks still read it.
    writeWith(s.scratch[s.depth - 1], level, message, context);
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
    // Removes every occurrence of the pointer, as addSink does not reject duplicates; an unknown
    // pointer changes nothing.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}
void Log::setStderrEnabled(bool enabled) { state().stderrEnabled = enabled; }
bool Log::stderrEnabled() { return state().stderrEnabled; }

ScopedLogCapture::ScopedLogCapture(bool silenceStderr) : _previousStderr(Log::stderrEnabled()) {
    // The member initialiser has already saved the old setting, which this call would otherwise
    // overwrite.
    if (silenceStderr) Log::setStderrEnabled(false);
    Log::addSink(&sink);
}

ScopedLogCapture::~ScopedLogCapture() {
    Log::removeSink(&sink);
    // Restores the saved value rather than switching on, so an inner capture leaves standard error
    // silent for the outer one.
    Log::setStderrEnabled(_previousStderr);
}

}  // namespace engine
