#include "engine/scene/ContentReports.h"

#include "engine/core/Log.h"

namespace engine {

bool ContentReports::first(const std::string& line) { return _lines.insert(line).second; }

void ContentReports::warning(const std::string& line, const EngineObject* context) {
    if (first(line)) Log::warning(line, context);
}

void ContentReports::error(const std::string& line, const EngineObject* context) {
    if (first(line)) Log::error(line, context);
}

}  // namespace engine
