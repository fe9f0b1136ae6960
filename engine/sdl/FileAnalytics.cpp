#include "engine/sdl/FileAnalytics.h"

#include <fstream>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::string Line(const char* event, int level) {
    Json j = Json::object();
    j["event"] = event;
    j["level"] = level;
    return j.dump();
}
}  // namespace

void FileAnalytics::levelStart(int level) { append(Line("level_start", level)); }
void FileAnalytics::levelComplete(int level) { append(Line("level_complete", level)); }
void FileAnalytics::levelFail(int level) { append(Line("level_fail", level)); }

void FileAnalytics::custom(const std::string& name, const AnalyticsParams& params) {
    Json j = Json::object();
    j["event"] = name;
    Json p = Json::object();
    // A named pair, not a structured binding: clang 14 cannot capture bindings in a lambda.
    for (const auto& param : params) std::visit([&](const auto& v) { p[param.first] = v; }, param.second);
    j["params"] = p;
    append(j.dump());
}

void FileAnalytics::append(const std::string& line) {
    std::error_code ec;
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), ec);
    std::ofstream out(_file, std::ios::app);
    if (!out) {
        Log::warning("Analytics could not be written to " + _file.string());
        return;
    }
    out << line << '\n';
}

}  // namespace engine
