/*
 * Passes log calls on to the engine log with their optional context object. No build switch is
 * tested here; only the macros in the header remove calls, so a direct call logs in any build.
 */
#include "framework/core/TarnLogger.h"

namespace bix {

void TarnLogger::Log(std::string_view msg, const engine::EngineObject* context) { engine::Log::info(msg, context); }

void TarnLogger::LogFormat(std::string_view format, std::initializer_list<FormatArg> args) {
    // The null context selects the three-argument overload, which keeps the formatting in one
    // place.
    LogFormat(nullptr, format, args);
}

void TarnLogger::LogFormat(const engine::EngineObject* context, std::string_view format,
                           std::initializer_list<FormatArg> args) {
    engine::Log::info(CompositeFormat(format, args), context);
}

void TarnLogger::LogWarning(std::string_view msg, const engine::EngineObject* context) {
    engine::Log::warning(msg, context);
}

void TarnLogger::LogError(std::string_view msg, const engine::EngineObject* context) {
    engine::Log::error(msg, context);
}

void TarnLogger::LogException(const std::exception& exception, const engine::EngineObject* context) {
    engine::Log::exception(exception, context);
}

}  // namespace bix
