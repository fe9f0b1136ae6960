#pragma once

// Steering of the player and the alien, and straight movement at a speed.

#include "generated/Contexts.h"
#include "loop/TickReactiveSystem.h"

namespace bix {

// The player's velocity eased toward the stick by a critically damped step; the step's rate is
// the new velocity. Gravity is off while steering and light while the stick is released.
class PlayerPositionUpdateSystem final : public TickReactiveSystem {
public:
    explicit PlayerPositionUpdateSystem(Contexts& contexts);
    using TickReactiveSystem::Execute;

protected:
    void Execute(float tick) override;

private:
    Group<GameEntity>& _group;
    Vector2 _velocity;
    Vector2 smoothVelocity;  // shared by every player entity, kept across frames and levels
    float screenHeight = 0.0f;
};

// The alien player walks at a fixed speed while the stick leans far enough to a side.
class AlienPositionUpdateSystem final : public TickReactiveSystem {
public:
    explicit AlienPositionUpdateSystem(Contexts& contexts);
    using TickReactiveSystem::Execute;

protected:
    void Execute(float tick) override;

private:
    Group<GameEntity>& _group;
};

// Position += Heading × Speed × tick for every MoveForward entity.
class MoveForwardSystem final : public TickReactiveSystem {
public:
    explicit MoveForwardSystem(Contexts& contexts);
    using TickReactiveSystem::Execute;

protected:
    void Execute(float tick) override;

private:
    Group<GameEntity>& _group;
};

}  // namespace bix
