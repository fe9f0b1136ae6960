#pragma once

// The engine loop. Boot: backend start, start hooks before the first scene, the first scene,
// start hooks after it. Each frame: backend notices, clock, queued operations, start pass, fixed
// steps, frame pass, routines, late pass, rendering, end-of-frame routines, deferred destroys,
// pacing. While the application is paused, frames do not step.

#include <functional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Backend.h"
#include "engine/platform/StartHooks.h"
#include "engine/scene/World.h"

namespace engine {

class Engine;

// A module that takes part in the frame at fixed phases (scenes, files, physics, drawing ...).
class EngineSubsystem {
public:
    virtual ~EngineSubsystem() = default;
    virtual void frameStart(Engine&) {}      // queued operations complete here
    virtual void fixedStep(Engine&) {}       // after the fixed-step hooks, once per step
    virtual void beforeFrame(Engine&) {}     // UI input, before the frame hooks
    virtual void afterRoutines(Engine&) {}   // animation
    virtual void afterLate(Engine&) {}       // particles, sound, layout
    virtual void render(Engine&) {}
};

class Engine {
public:
    explicit Engine(Backend& backend);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that lives now (the last one made), or nullptr.
    static Engine* current();

    World& world() { return world_; }
    FrameClock& clock() { return world_.clock(); }
    StartHooks& startHooks() { return startHooks_; }
    Backend& backend() { return backend_; }
    InputState& input() { return input_; }

    // Replaces the boot's first-scene step (by default: build index 0 of the build list, if any).
    void setFirstSceneLoader(std::function<void()> loader) { firstScene_ = std::move(loader); }
    // Subsystems are not owned; they run in the order added.
    void addSubsystem(EngineSubsystem& subsystem);
    void removeSubsystem(EngineSubsystem& subsystem);

    void boot();
    bool booted() const { return booted_; }
    // One frame; boots first if needed. Does nothing once the engine has finished.
    void runFrame();
    // Frames until quit, at most maxFrames when that is not negative; returns the frames run.
    int run(int maxFrames = -1);
    // Ends the loop after the current frame, after the quit notices.
    void requestQuit() { quitRequested_ = true; }
    bool finished() const { return finished_; }
    bool paused() const { return paused_; }

private:
    template <class F>
    void eachSubsystem(F&& f);
    void finish();

    Backend& backend_;
    World world_;
    InputState input_;
    StartHooks startHooks_;
    std::function<void()> firstScene_;
    std::vector<EngineSubsystem*> subsystems_;
    BackendFrame frame_;
    bool booted_ = false;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool finished_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace engine
