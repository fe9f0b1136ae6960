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
}  // namespace

// App's operations are static, called by game code with no engine in hand (the quit dialog's
// action, a cinematic keeping the screen on), so they reach the running engine.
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

}  // namespace engine
