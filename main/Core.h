#pragma once

// The system tree that runs once per frame. The root Core steps its three children in order
// (ContextSwitching, Inputs, Logic) and then runs their cleanups. Processors gated on a Meta mode
// flag switch themselves on and off; their place in the tree is the order of the game's rules.
// The engine's frame clock and analytics service are given to the tree when it is built.

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "generated/Contexts.h"
#include "loop/Processor.h"
#include "main/LevelWarmUp.h"

namespace engine {
class Analytics;
class FrameClock;
}  // namespace engine

namespace bix {

class Core final : public Processor {
public:
    Core(Contexts& contexts, const engine::FrameClock& clock, engine::Analytics& analytics);
    // One frame: every child's Step, then every child's Cleanup, then the warm-up of a level that
    // has just started. An error leaves at once.
    void Step() override;

private:
    std::vector<Processor*> _children;
    LevelWarmUp _warmUp;
};

class ContextSwitching final : public Processor {
public:
    explicit ContextSwitching(Contexts& contexts);
};

class Inputs final : public Processor {
public:
    Inputs(Contexts& contexts, const engine::FrameClock& clock);
};

// Snapshots the Input entities at the start of its step; its cleanup destroys the snapshotted ones
// that are not Persistent. Input entities made later in the frame live through the next frame.
class InputSystems final : public Processor {
public:
    static constexpr int SnapshotCapacity = 100;

    InputSystems(Contexts& contexts, const engine::FrameClock& clock);
    void Execute() override;
    void Cleanup() override;
    int currentCount() const noexcept { return static_cast<int>(_inputEntities.size()); }

private:
    Contexts& _contexts;
    // Reserved once for the usual number of Input entities; a frame with more grows it instead
    // of failing, so a crowded frame cannot stall the loop.
    std::vector<InputEntity*> _inputEntities;
};

class RealTimeSimulationFeature final : public Processor {
public:
    RealTimeSimulationFeature(Contexts& contexts, const engine::FrameClock& clock);
};

// Destroys every non-persistent Command entity after the frame's systems ran.
class CommandSystems final : public Feature {
public:
    explicit CommandSystems(Contexts& contexts);
    void Cleanup() override;

private:
    Contexts& _contexts;
};

class Logic final : public Processor {
public:
    Logic(Contexts& contexts, engine::Analytics& analytics);
};

class LoadingSystems final : public Processor {
public:
    explicit LoadingSystems(Contexts& contexts);
};

class MenuSystems final : public Processor {
public:
    explicit MenuSystems(Contexts& contexts);
};

class GameSystems final : public Processor {
public:
    explicit GameSystems(Contexts& contexts);
};

class ScenaSystems final : public Processor {
public:
    ScenaSystems(Contexts& contexts, engine::Analytics& analytics);
};

// On entering the loading scene mode: every non-persistent Game entity is flagged Destroy.
class CleanUpGameEntitiesSystem final : public IInitializeSystem {
public:
    explicit CleanUpGameEntitiesSystem(Contexts& contexts) : _contexts(contexts) {}
    void Initialize() override;

private:
    Contexts& _contexts;
    std::vector<GameEntity*> _entities;
};

// Each entry into the Game scene mode requests the Playing game state.
class InitializeGameSystem final : public IInitializeSystem {
public:
    explicit InitializeGameSystem(Contexts& contexts) : _meta(contexts.meta()) {}
    void Initialize() override { _meta.isSwitchToPlayingMode(true); }

private:
    MetaContext& _meta;
};

// Each entry into the Menu scene mode requests the Menu game state.
class InitializeMenuSystem final : public IInitializeSystem {
public:
    explicit InitializeMenuSystem(Contexts& contexts) : _meta(contexts.meta()) {}
    void Initialize() override { _meta.isSwitchToMenuMode(true); }

private:
    MetaContext& _meta;
};

// Destroys the Game entities flagged Destroy, in collection order.
class DestroyEntitySystem final : public UnfilteredReactiveSystem<GameEntity> {
public:
    explicit DestroyEntitySystem(Contexts& contexts);

protected:
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& _game;
};

}  // namespace bix
