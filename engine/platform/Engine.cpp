/*
 * Drives a World, its input, physics settings and renderer from the notices and timing of a
 * Backend. Constructing an engine makes it and its parts the current ones and registers the
 * component and asset types; destroying it puts the previous engine back. run repeats runFrame,
 * which boots on first use, gathers notices, steps the world unless paused, and finishes once a
 * quit was requested. Exceptions leaving a subsystem's phase are reported to the world, and the
 * frame goes on.
 */
#include "engine/platform/Engine.h"

#include <signal.h>

#include <algorithm>
#include <string>

#include "engine/anim/AnimationWorld.h"
#include "engine/audio/AudioWorld.h"
#include "engine/core/Display.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleFx.h"
#include "engine/physics2d/PhysicsSettings.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/platform/StopSignals.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneDirector.h"

namespace engine {

namespace {
Engine*& currentEngine() {
    static Engine* engine = nullptr;
    return engine;
}
}  // namespace

// _previous is read in the initialiser list, before the body replaces the current engine. The
// image decoder is fetched here, ahead of the backend's start() in boot, so a backend must be able
// to supply it before it is started.
Engine::Engine(Backend& backend) : _backend(backend), _previous(currentEngine()) {
    currentEngine() = this;
    InputState::setCurrent(&_input);
    FrameRenderer::setCurrent(&_renderer);
    // Cameras drawn on demand draw on the backend's picture of the moment.
    _renderer.setSurfaceSource([this] { return _backend.renderSurface(); });
    PhysicsSettings::setCurrent(&_physics);
    registerRenderTypes(_world.catalog());
    registerRenderAssets(_world.assets(), _backend.imageDecoder());
    registerPhysicsTypes(_world.catalog());
    registerAudioTypes(_world.catalog(), _world.assets());
    registerAnimationTypes(_world.catalog(), _world.assets());
    registerParticleTypes(_world.catalog());
}

Engine::~Engine() {
    // The output outlives the world: what its sources play stops with them. Its last report may
    // find no memory (a run that ran out of it): the end goes on without it.
    if (auto* audio = _world.findModule<AudioWorld>()) {
        try {
            audio->release(_backend.audio());
        } catch (const std::exception&) {}
    }
    // An engine that is no longer current leaves the pointers alone. Engines are expected to end
    // in reverse order of construction, since a newer one holds a plain pointer to its
    // predecessor.
    if (currentEngine() == this) {
        currentEngine() = _previous;
        InputState::setCurrent(_previous ? &_previous->_input : nullptr);
        FrameRenderer::setCurrent(_previous ? &_previous->_renderer : nullptr);
        PhysicsSettings::setCurrent(_previous ? &_previous->_physics : nullptr);
    }
}

Engine* Engine::current() { return currentEngine(); }

void Engine::addSubsystem(EngineSubsystem& subsystem) { _subsystems.push_back(&subsystem); }

// Removes every entry for this subsystem, if it was added more than once; one that was never added
// is ignored.
void Engine::removeSubsystem(EngineSubsystem& subsystem) {
    _subsystems.erase(std::remove(_subsystems.begin(), _subsystems.end(), &subsystem), _subsystems.end());
}

template <class F>
void Engine::eachSubsystem(F&& f) {
    // Indexed, with the size read again each round, so a phase may add subsystems: the vector can
    // reallocate, and the newcomer still gets its turn in this phase.
    for (std::size_t i = 0; i < _subsystems.size(); ++i) {
        try {
            f(*_subsystems[i]);
        } catch (const std::exception& e) {
            _world.reportFailure(LogLevel::Exception, e.what(), nullptr);
        } catch (...) {
            _world.reportFailure(LogLevel::Error, "An engine subsystem failed with a value that is no exception",
                                 nullptr);
        }
    }
}

void Engine::boot() {
    if (_booted) return;
    // Set before the work, so that a hook or scene loader calling boot again returns at once.
    _booted = true;
    _backend.start();
    // Real time since boot is read from the backend at every call, not copied once per frame.
    _world.clock().setRealTimeSource([this] { return _backend.realTime(); });
    // The screen size and the physics settings are in place before the first hook, so hooks and
    // the first scene can already read them.
    Display::setSize(_backend.screenWidth(), _backend.screenHeight());
    _physics.load(_world.assets());
    _startHooks.run(HookTime::BeforeFirstScene);
    try {
        if (_firstScene) {
            _firstScene();
        } else {
            // The first scene of the build list, when the project has one.
            SceneDirector& scenes = _world.scenes();
            // Loaded only when still empty, so a build list that an earlier hook filled is kept.
            if (scenes.buildCount() == 0) scenes.loadBuildList();
            if (scenes.buildCount() > 0) scenes.loadNow(0, SceneLoad::Replace);
        }
    } catch (const std::exception& e) {
        Log::exception(e);
    } catch (...) {
        Log::error("Loading the first scene failed with a value that is no exception");
    }
    // Runs even when the first scene failed to load, since its exception was caught above.
    _startHooks.run(HookTime::AfterFirstScene);
}

void Engine::runFrame() {
    if (_finished) return;
    if (!_booted) boot();
    // The clock has not advanced yet, so this is the previous frame's delta. It comes before the
    // backend delivers the new events into the same input state.
    _input.beginFrame(_world.clock().unscaledDelta());
    // Starts from a fresh frame so that last frame's quit and pause notices are not acted on
    // twice.
    _frame = BackendFrame{};
    _frame.input = &_input;
    _backend.beginFrame(_frame);
    Display::setSize(_backend.screenWidth(), _backend.screenHeight());
    // A stop signal (SIGTERM, SIGINT) ends the run as closing the window does: pause first, so
    // that the game saves, then quit after this frame's notices.
    if (const int signal = StopSignals::requested(); signal != 0) {
        // The signal stays requested on later frames; _quitRequested, set just below, keeps the
        // message from repeating.
        if (!_quitRequested)
            Log::info(std::string("Asked to stop by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                      "; the game pauses, so that it saves, and quits");
        _frame.pauseChanged = true;
        _frame.paused = true;
        _frame.quitRequested = true;
    }
    if (_frame.quitRequested) _quitRequested = true;
    // Only a real change is broadcast: a stop signal that arrives while the game is already paused
    // sends no second pause notice.
    if (_frame.pauseChanged && _frame.paused != _paused) {
        _paused = _frame.paused;
        _world.broadcastPause(_paused);
    }
    if (!_paused) {
        FrameClock& clock = _world.clock();
        clock.beginFrame(_frame.delta, _backend.realTime());
        _world.completeOperations();
        eachSubsystem([&](EngineSubsystem& s) { s.frameStart(*this); });
        _world.runStartPass();
        // May be zero or several, depending on the time the clock has gathered, so fixed hooks are
        // not tied one to one to frames.
        const int steps = clock.takeFixedSteps();
        for (int i = 0; i < steps; ++i) {
            // The flag covers the fixed hooks, the physics step and the subsystems' fixedStep, and
            // is cleared before frame hooks run.
            clock.setInFixedStep(true);
            _world.runFixedPass();
            // Unless the game steps the physics by hand.
            if (auto* physics = _world.findModule<PhysicsWorld2D>(); physics && physics->autoStep)
                physics->step(clock.fixedStep());
            eachSubsystem([&](EngineSubsystem& s) { s.fixedStep(*this); });
            clock.setInFixedStep(false);
        }
        eachSubsystem([&](EngineSubsystem& s) { s.beforeFrame(*this); });
        _world.runFramePass();
        _world.runRoutinePass();
        if (auto* animation = _world.findModule<AnimationWorld>())
            animation->update(clock.delta(), clock.unscaledDelta());
        eachSubsystem([&](EngineSubsystem& s) { s.afterRoutines(*this); });
        _world.runLatePass();
        if (auto* particles = _world.findModule<ParticleWorld>())
            particles->update(clock.delta(), clock.unscaledDelta());
        eachSubsystem([&](EngineSubsystem& s) { s.afterLate(*this); });
        // Audio takes the backend's unscaled delta, not the clock's, so slowing or stopping game
        // time does not slow the sound exchange.
        if (auto* audio = _world.findModule<AudioWorld>()) audio->update(_backend.audio(), _frame.delta);
        eachSubsystem([&](EngineSubsystem& s) { s.render(*this); });
        if (RenderSurface* surface = _backend.renderSurface()) {
            _renderer.render(_world, *surface);
            eachSubsystem([&](EngineSubsystem& s) { s.overlay(*this, *surface); });
        }
        _backend.present();
        _world.runEndOfFramePass();
        // Last of the world's work, so objects destroyed during the frame still exist for
        // rendering and the end-of-frame routines.
        _world.flushDestroys();
        _backend.pace(clock.targetRate());
    }
    // Outside the pause check, because a stop signal pauses the game and quits it in the same
    // frame.
    if (_quitRequested) finish();
}

void Engine::finish() {
    // Quit notices go out while the backend is still running; it shuts down only after them.
    _world.broadcastQuit();
    _finished = true;
    _backend.shutdown();
}

int Engine::run(int maxFrames) {
    int frames = 0;
    // run(3) stops after three frames or at the quit, run(0) runs none, and a negative limit waits
    // for the quit. The frame that finishes is counted.
    while (!_finished && (maxFrames < 0 || frames < maxFrames)) {
        runFrame();
        ++frames;
    }
    return frames;
}

}  // namespace engine
