#pragma once

// Timers, timed lerps and periodic emitters, advanced once per frame by the frame's tick.

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "gameplay/core/EntityHandle.h"
#include "gameplay/core/GroupWatch.h"
#include "generated/Contexts.h"
#include "loop/TickReactiveSystem.h"

namespace bix {

// Counts every Cooldown up; a finished one is removed and CooldownFinished set.
class CooldownSystem final : public TickReactiveSystem {
public:
    explicit CooldownSystem(Contexts& contexts);
    using TickReactiveSystem::Execute;

protected:
    void Execute(float tick) override;

private:
    Group<GameEntity>& _group;
};

// A finished timer's entity is replaced by a clone without its RuntimeID, so the clone keeps the
// one it was given and its payload arrives as newly added components. The clone leaves out the
// View, the body and the listener components, which belong to the source's view.
class InvokeAfterCooldownFinishedSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit InvokeAfterCooldownFinishedSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity*) override { return true; }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& _game;
    std::vector<bool> _cloned;  // by component index: copied onto the clone
    std::vector<int> _indices;
};

class LerpWithDurationSystem final : public TickReactiveSystem {
public:
    explicit LerpWithDurationSystem(Contexts& contexts);
    using TickReactiveSystem::Execute;

protected:
    void Execute(float tick) override;

private:
    Group<GameEntity>& _group;
};

class LerpSinEaseOutProgressSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit LerpSinEaseOutProgressSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->hasLerpProgress(); }
    void Execute(const std::vector<GameEntity*>& entities) override;
};

class LerpPositionToPositionSystem final : public UnfilteredReactiveSystem<GameEntity> {
public:
    explicit LerpPositionToPositionSystem(Contexts& contexts);

protected:
    void Execute(const std::vector<GameEntity*>& entities) override;
};

// The player's Viewport from the first collected viewport lerp; nothing without a player.
class LerpViewportSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit LerpViewportSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->hasTargetViewport(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    EntityHandle<GameEntity> _player;
    GroupWatch _players;
};

class LerpFinishSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit LerpFinishSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->hasLerpProgress() && e->lerpProgress()->Progress >= 1.0f; }
    void Execute(const std::vector<GameEntity*>& entities) override;
};

class HideEntityOnLerpFinishedSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit HideEntityOnLerpFinishedSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->isLerpFinished() && e->isHideWhenLerpFinished(); }
    void Execute(const std::vector<GameEntity*>& entities) override;
};

class RemoveMovingOnLerpFinishedSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit RemoveMovingOnLerpFinishedSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->isLerpFinished() && e->isMoving(); }
    void Execute(const std::vector<GameEntity*>& entities) override;
};

// Emits every Delay seconds spent in visibility range; at most once per entity and tick.
class EmitAfterDelaySystem final : public TickReactiveSystem {
public:
    explicit EmitAfterDelaySystem(Contexts& contexts);
    using TickReactiveSystem::Execute;

protected:
    void Execute(float tick) override;

private:
    Group<GameEntity>& _group;
};

}  // namespace bix
