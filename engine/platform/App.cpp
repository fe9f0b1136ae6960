#include "engine/platform/App.h"

#include "engine/core/Display.h"
#include "engine/platform/Engine.h"

namespace engine {

namespace {
struct AppState {
    bool development = false;
    bool screenOn = false;
};
AppState& state() {
    static AppState s;
    return s;
}

class SilentAnalytics final : public Analytics {
public:
    void levelStart(int) override {}
    void levelComplete(int) override {}
    void levelFail(int) override {}
    void custom(const std::string&, const AnalyticsParams&) override {}
};

Analytics*& currentAnalytics() {
    static Analytics* service = nullptr;
    return service;
}

std::string text(const AnalyticsValue& v) {
    struct Visitor {
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return std::to_string(d); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, v);
}
}  // namespace

void App::requestQuit() {
    if (Engine* e = Engine::current()) e->requestQuit();
}
bool App::developmentBuild() { return state().development; }
void App::setDevelopmentBuild(bool on) { state().development = on; }
void App::keepScreenOn(bool on) {
    state().screenOn = on;
    if (Engine* e = Engine::current()) e->backend().keepScreenOn(on);
}
bool App::screenKeptOn() { return state().screenOn; }
int App::screenWidth() {
    Engine* e = Engine::current();
    return e ? e->backend().screenWidth() : Display::width();
}
int App::screenHeight() {
    Engine* e = Engine::current();
    return e ? e->backend().screenHeight() : Display::height();
}

Analytics& Analytics::current() {
    static SilentAnalytics silent;
    Analytics* a = currentAnalytics();
    return a ? *a : silent;
}
void Analytics::setCurrent(Analytics* service) { currentAnalytics() = service; }

void RecordingAnalytics::levelStart(int level) { events.push_back("levelStart " + std::to_string(level)); }
void RecordingAnalytics::levelComplete(int level) { events.push_back("levelComplete " + std::to_string(level)); }
void RecordingAnalytics::levelFail(int level) { events.push_back("levelFail " + std::to_string(level)); }
void RecordingAnalytics::custom(const std::string& name, const AnalyticsParams& params) {
    std::string line = "custom " + name;
    for (const auto& [key, value] : params) line += " " + key + "=" + text(value);
    events.push_back(line);
}

}  // namespace engine
