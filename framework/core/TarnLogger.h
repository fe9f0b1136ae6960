#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "framework/core/BasicSingleton.h"
#include "framework/core/CompositeFormat.h"

namespace bix {

// A logger that can stand in for the engine log.
class ICustomLogger {
public:
    virtual ~ICustomLogger() = default;
    virtual void Log(std::string_view message) = 0;
    virtual void LogWarning(std::string_view message) = 0;
    virtual void LogError(std::string_view message) = 0;
};

// The one custom logger; it writes nothing.
class ScenaLogger : public ICustomLogger, public BasicSingleton<ScenaLogger> {
public:
    void Log(std::string_view) override {}
    void LogWarning(std::string_view) override {}
    void LogError(std::string_view) override {}
};

// Log calls over the engine log for editor, logging and development builds. Call them through the
// TARN_LOG... macros below: in a build without SCENA_EDITOR, LOG_ENABLED or DEVELOPMENT_BUILD each
// such call, and the evaluation of its arguments, vanishes from the calling code.
class TarnLogger {
public:
    static constexpr std::string_view SCENA_CONDITION = "SCENA_EDITOR";
    static constexpr std::string_view TARN_CONDITION = "LOG_ENABLED";
    static constexpr std::string_view DEVELOPMENT_BUILD = "DEVELOPMENT_BUILD";

    static void ActivateLogger(ICustomLogger*) {}

    static void Log(std::string_view msg, const engine::EngineObject* context = nullptr);
    static void LogFormat(std::string_view format, std::initializer_list<FormatArg> args);
    static void LogFormat(const engine::EngineObject* context, std::string_view format,
                          std::initializer_list<FormatArg> args);
    static void LogWarning(std::string_view msg, const engine::EngineObject* context = nullptr);
    static void LogError(std::string_view msg, const engine::EngineObject* context = nullptr);
    static void LogException(const std::exception& exception, const engine::EngineObject* context = nullptr);
};

}  // namespace bix

#if defined(SCENA_EDITOR) || defined(LOG_ENABLED) || defined(DEVELOPMENT_BUILD)
#define TARN_LOGGING_ENABLED 1
#define TARN_LOG(...) ::bix::TarnLogger::Log(__VA_ARGS__)
#define TARN_LOG_FORMAT(...) ::bix::TarnLogger::LogFormat(__VA_ARGS__)
#define TARN_LOG_WARNING(...) ::bix::TarnLogger::LogWarning(__VA_ARGS__)
#define TARN_LOG_ERROR(...) ::bix::TarnLogger::LogError(__VA_ARGS__)
#define TARN_LOG_EXCEPTION(...) ::bix::TarnLogger::LogException(__VA_ARGS__)
#else
#define TARN_LOGGING_ENABLED 0
#define TARN_LOG(...) static_cast<void>(0)
#define TARN_LOG_FORMAT(...) static_cast<void>(0)
#define TARN_LOG_WARNING(...) static_cast<void>(0)
#define TARN_LOG_ERROR(...) static_cast<void>(0)
#define TARN_LOG_EXCEPTION(...) static_cast<void>(0)
#endif
