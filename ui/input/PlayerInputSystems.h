#pragma once

// Input requests become the state of the Game context's player: the flags Moving, Attacking and
// Defending and the component MovementInput. Each system follows the player through a watch on
// the Game group of Player: the last entity to join is the player, and the player is forgotten
// when any member leaves. Without a player, requests are consumed with no effect. Each execute
// step acts once however many requests came in the frame.

#include <vector>

#include "ecs/MorvelExtension.h"
#include "ecs/ReactiveSystem.h"
#include "generated/Contexts.h"

namespace bix {

// The player watch, shared by the five systems. Players already in the group when it is built
// are not seen. Its handlers come off the group when it goes.
class PlayerWatch {
public:
    explicit PlayerWatch(Contexts& contexts);
    ~PlayerWatch() { _action.Unregister(); }
    PlayerWatch(const PlayerWatch&) = delete;
    PlayerWatch& operator=(const PlayerWatch&) = delete;

    Group<GameEntity>& playerGroup;
    bool hasPlayer = false;
    GameEntity* playerEntity = nullptr;

private:
    GroupAction _action;
};

class PlayerMovementInputSystem final : public UnfilteredReactiveSystem<InputEntity>, public ICleanupSystem {
public:
    explicit PlayerMovementInputSystem(Contexts& contexts);
    using UnfilteredReactiveSystem::Execute;
    // The player's MovementInput lasts to the end of the frame that gave it.
    void Cleanup() override;

protected:
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    PlayerWatch _watch;
};

class PlayerMovementInputReleasedSystem final : public UnfilteredReactiveSystem<InputEntity> {
public:
    explicit PlayerMovementInputReleasedSystem(Contexts& contexts);
    using UnfilteredReactiveSystem::Execute;

protected:
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    PlayerWatch _watch;
};

// A player that is not Alien attacks on every request; an Alien one only with a Target and while
// not Defending.
class PlayerAttackInputSystem final : public UnfilteredReactiveSystem<InputEntity> {
public:
    explicit PlayerAttackInputSystem(Contexts& contexts);
    using UnfilteredReactiveSystem::Execute;

protected:
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    PlayerWatch _watch;
};

// Only an Alien player defends.
class PlayerDefendInputSystem final : public UnfilteredReactiveSystem<InputEntity> {
public:
    explicit PlayerDefendInputSystem(Contexts& contexts);
    using UnfilteredReactiveSystem::Execute;

protected:
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    PlayerWatch _watch;
};

class PlayerStopDefendInputSystem final : public UnfilteredReactiveSystem<InputEntity> {
public:
    explicit PlayerStopDefendInputSystem(Contexts& contexts);
    using UnfilteredReactiveSystem::Execute;

protected:
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    PlayerWatch _watch;
};

}  // namespace bix
