#include "engine/platform/Engine.h"

#include <algorithm>

#include "engine/core/Display.h"
#include "engine/physics2d/PhysicsSettings.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneDirector.h"

namespace engine {

namespace {
Engine*& currentEngine() {
    static Engine* engine = nullptr;
    return engine;
}
}  // namespace

Engine::Engine(Backend& backend) : backend_(backend), previous_(currentEngine()) {
    currentEngine() = this;
    InputState::setCurrent(&input_);
    registerRenderTypes(world_.catalog());
}

Engine::~Engine() {
    if (currentEngine() == this) {
        currentEngine() = previous_;
        InputState::setCurrent(previous_ ? &previous_->input_ : nullptr);
    }
}

Engine* Engine::current() { return currentEngine(); }

void Engine::addSubsystem(EngineSubsystem& subsystem) { subsystems_.push_back(&subsystem); }

void Engine::removeSubsystem(EngineSubsystem& subsystem) {
    subsystems_.erase(std::remove(subsystems_.begin(), subsystems_.end(), &subsystem), subsystems_.end());
}

template <class F>
void Engine::eachSubsystem(F&& f) {
    for (std::size_t i = 0; i < subsystems_.size(); ++i) {
        try {
            f(*subsystems_[i]);
        } catch (const std::exception& e) {
            Log::exception(e);
        }
    }
}

void Engine::boot() {
    if (booted_) return;
    booted_ = true;
    backend_.start();
    Display::setSize(backend_.screenWidth(), backend_.screenHeight());
    PhysicsSettings::current().load(world_.assets());
    startHooks_.run(HookTime::BeforeFirstScene);
    try {
        if (firstScene_) {
            firstScene_();
        } else {
            // The first scene of the build list, when the project has one.
            SceneDirector& scenes = world_.scenes();
            if (scenes.buildCount() == 0) scenes.loadBuildList();
            if (scenes.buildCount() > 0) scenes.loadNow(0, SceneLoad::Replace);
        }
    } catch (const std::exception& e) {
        Log::exception(e);
    }
    startHooks_.run(HookTime::AfterFirstScene);
}

void Engine::runFrame() {
    if (finished_) return;
    if (!booted_) boot();
    input_.beginFrame(world_.clock().unscaledDelta());
    frame_ = BackendFrame{};
    frame_.input = &input_;
    backend_.beginFrame(frame_);
    Display::setSize(backend_.screenWidth(), backend_.screenHeight());
    if (frame_.quitRequested) quitRequested_ = true;
    if (frame_.pauseChanged && frame_.paused != paused_) {
        paused_ = frame_.paused;
        world_.broadcastPause(paused_);
    }
    if (!paused_) {
        FrameClock& clock = world_.clock();
        clock.beginFrame(frame_.delta, backend_.realTime());
        world_.completeOperations();
        eachSubsystem([&](EngineSubsystem& s) { s.frameStart(*this); });
        world_.runStartPass();
        const int steps = clock.takeFixedSteps();
        for (int i = 0; i < steps; ++i) {
            clock.setInFixedStep(true);
            world_.runFixedPass();
            eachSubsystem([&](EngineSubsystem& s) { s.fixedStep(*this); });
            clock.setInFixedStep(false);
        }
        eachSubsystem([&](EngineSubsystem& s) { s.beforeFrame(*this); });
        world_.runFramePass();
        world_.runRoutinePass();
        eachSubsystem([&](EngineSubsystem& s) { s.afterRoutines(*this); });
        world_.runLatePass();
        eachSubsystem([&](EngineSubsystem& s) { s.afterLate(*this); });
        eachSubsystem([&](EngineSubsystem& s) { s.render(*this); });
        backend_.present();
        world_.runEndOfFramePass();
        world_.flushDestroys();
        backend_.pace(clock.targetRate());
    }
    if (quitRequested_) finish();
}

void Engine::finish() {
    world_.broadcastQuit();
    finished_ = true;
    backend_.shutdown();
}

int Engine::run(int maxFrames) {
    int frames = 0;
    while (!finished_ && (maxFrames < 0 || frames < maxFrames)) {
        runFrame();
        ++frames;
    }
    return frames;
}

}  // namespace engine
