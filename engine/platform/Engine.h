#pragma once

// The engine loop. Boot: backend start, start hooks before the first scene, the first scene,
// start hooks after it. Each frame: backend notices, clock, queued operations, start pass, fixed
// steps, frame pass, routines, animation, late pass, particles, the sound exchange, rendering,
// end-of-frame routines, deferred destroys, pacing. While the application is paused, frames do not step.

#include <functional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics2d/PhysicsSettings.h"
#include "engine/platform/Backend.h"
#include "engine/platform/StartHooks.h"
#include "engine/render/DrawPass.h"
#include "engine/scene/World.h"

namespace engine {

class Engine;

// A module that takes part in the frame at fixed phases (scenes, files, physics, drawing ...).
class EngineSubsystem {
public:
    virtual ~EngineSubsystem() = default;
    virtual void frameStart(Engine&) {}     // queued operations complete here
    virtual void fixedStep(Engine&) {}      // after the fixed-step hooks, once per step
    virtual void beforeFrame(Engine&) {}    // UI input, before the frame hooks
    virtual void afterRoutines(Engine&) {}  // animation
    virtual void afterLate(Engine&) {}      // particles, sound, layout
    virtual void render(Engine&) {}
    virtual void overlay(Engine&, RenderSurface&) {}  // drawn over the cameras' picture
};

class Engine {
public:
    explicit Engine(Backend& backend);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that lives now (the last one made), or nullptr. For the static App services,
    // which are called with no engine in hand.
    static Engine* current();

    World& world() { return _world; }
    FrameClock& clock() { return _world.clock(); }
    StartHooks& startHooks() { return _startHooks; }
    Backend& backend() { return _backend; }
    InputState& input() { return _input; }
    // Loaded at boot from the record "Settings/Physics" of the world's assets.
    PhysicsSettings& physicsSettings() { return _physics; }
    // The draw pass, run in the render phase when the backend has a surface.
    FrameRenderer& renderer() { return _renderer; }

    // Replaces the boot's first-scene step (by default: build index 0 of the build list, if any).
    void setFirstSceneLoader(std::function<void()> loader) { _firstScene = std::move(loader); }
    // Subsystems are not owned; they run in the order added.
    void addSubsystem(EngineSubsystem& subsystem);
    void removeSubsystem(EngineSubsystem& subsystem);

    void boot();
    bool booted() const { return _booted; }
    // One frame; boots first if needed. Does nothing once the engine has finished.
    void runFrame();
    // Frames until quit, at most maxFrames when that is not negative; returns the frames run.
    int run(int maxFrames = -1);
    // Ends the loop after the current frame, after the quit notices.
    void requestQuit() { _quitRequested = true; }
    bool finished() const { return _finished; }
    bool paused() const { return _paused; }

private:
    template <class F>
    void eachSubsystem(F&& f);
    void finish();

    Backend& _backend;
    World _world;
    InputState _input;
    PhysicsSettings _physics;
    FrameRenderer _renderer;
    StartHooks _startHooks;
    std::function<void()> _firstScene;
    std::vector<EngineSubsystem*> _subsystems;
    BackendFrame _frame;
    bool _booted = false;
    bool _paused = false;
    bool _quitRequested = false;
    bool _finished = false;
    Engine* _previous = nullptr;
};

}  // namespace engine
