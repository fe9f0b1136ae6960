#pragma once

// Engine log with pluggable sinks. Messages carry a level and, optionally, the name of the
// object they concern.

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class EngineObject;

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string message;
    std::string context;  // name of the object concerned, empty when none
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogEntry& entry) = 0;
};

// Keeps every entry; for tests.
class CaptureSink final : public LogSink {
public:
    void write(const LogEntry& entry) override { entries.push_back(entry); }
    // Number of entries of that level whose message contains `text`.
    int count(LogLevel level, std::string_view text = {}) const;
    bool contains(std::string_view text) const;
    void clear() { entries.clear(); }
    std::vector<LogEntry> entries;
};

class Log {
public:
    static void info(std::string_view message, const EngineObject* context = nullptr);
    static void warning(std::string_view message, const EngineObject* context = nullptr);
    static void error(std::string_view message, const EngineObject* context = nullptr);
    static void exception(const std::exception& error, const EngineObject* context = nullptr);
    static void write(LogLevel level, std::string_view message, const EngineObject* context = nullptr);

    // Sinks are not owned; remove a sink before it dies.
    static void addSink(LogSink* sink);
    static void removeSink(LogSink* sink);
    // The standard-error sink is on by default; tests that capture may switch it off.
    static void setStderrEnabled(bool enabled);
    static bool stderrEnabled();
};

// Adds a capture sink for a scope and silences standard error meanwhile.
class ScopedLogCapture {
public:
    explicit ScopedLogCapture(bool silenceStderr = true);
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureSink sink;

private:
    bool _previousStderr;
};

}  // namespace engine
