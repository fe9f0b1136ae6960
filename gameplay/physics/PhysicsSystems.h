#pragma once

// The physics pass of every frame: screen positions, the pushes of entity changes into the
// bodies, the step, the read-back of dynamic bodies and the contact pairs. A change made inside
// the pass reaches only the members after its source; whatever is still collected at the end is
// dropped, so the read-back never comes back to the push members in the next frame.

#include <array>

#include "ecs/ReactiveSystem.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "generated/Contexts.h"
#include "loop/Processor.h"
#include "loop/TickReactiveSystem.h"

namespace bix {

// The physics world of the running scene world; refused (std::logic_error) without one.
engine::PhysicsWorld2D& RunningPhysics();

class PhysicsSystems final : public Processor {
public:
    // The physics world of the running scene world.
    explicit PhysicsSystems(Contexts& contexts);
    PhysicsSystems(Contexts& contexts, engine::PhysicsWorld2D& physics);
    // The members while enabled; then, enabled or not, every reactive member forgets what it holds.
    void Execute() override;
};

// ScreenPosition of every entity that has one and a Position, from the camera entity's Position;
// the screen's size and aspect are read every frame, so a resized window is followed.
class ScreenPositionUpdateSystem final : public IExecuteSystem {
public:
    static constexpr float screenYConst = 0.35265395f;  // 2·tan 10°: height seen per unit of distance
    explicit ScreenPositionUpdateSystem(Contexts& contexts);
    void Execute() override;

private:
    GameContext& _game;
    Group<GameEntity>& _group;
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
};

// Puts the entity on the ground below it (front-ground layer, "GroundLayer1" first).
class SnapToGroundSystem final : public ReactiveSystem<GameEntity> {
public:
    SnapToGroundSystem(Contexts& contexts, engine::PhysicsWorld2D& physics);

protected:
    bool Filter(GameEntity* entity) override;
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    engine::PhysicsWorld2D& _physics;
    static inline std::array<engine::RayHit2D, 10> results{};
};

// Stops the alien one unit before a wall in its walking direction.
class CheckForHorizontalBlockageSystem final : public ReactiveSystem<GameEntity> {
public:
    CheckForHorizontalBlockageSystem(Contexts& contexts, engine::PhysicsWorld2D& physics);

protected:
    bool Filter(GameEntity* entity) override;
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    engine::PhysicsWorld2D& _physics;
    static inline std::array<engine::RayHit2D, 10> results{};
};

// A frozen entity's body turns kinematic and stops.
class FreezePositionSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit FreezePositionSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* entity) override;
    void Execute(const std::vector<GameEntity*>& entities) override;
};

// An unfrozen entity's body turns dynamic, whatever it was before.
class UnFreezePositionSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit UnFreezePositionSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* entity) override;
    void Execute(const std::vector<GameEntity*>& entities) override;
};

// The body's type from Physics2DBody; a dynamic body gets a Velocity, a static one loses it.
class AssingBodyTypeSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit AssingBodyTypeSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* entity) override;
    void Execute(const std::vector<GameEntity*>& entities) override;
};

class AssingGravityScaleSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit AssingGravityScaleSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* entity) override;
    void Execute(const std::vector<GameEntity*>& entities) override;
};

class ApplyPositionSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit ApplyPositionSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* entity) override;
    void Execute(const std::vector<GameEntity*>& entities) override;
};

class ApplyVelocitySystem final : public ReactiveSystem<GameEntity> {
public:
    explicit ApplyVelocitySystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* entity) override;
    void Execute(const std::vector<GameEntity*>& entities) override;
};

// Steps the physics world once by the tick; the world moves only here.
class PhysicsUpdateSystem final : public TickReactiveSystem {
public:
    PhysicsUpdateSystem(Contexts& contexts, engine::PhysicsWorld2D& physics);

protected:
    void Execute(float tick) override;

private:
    engine::PhysicsWorld2D& _physics;
};

// The player's Position before the step minus its body's position after it.
class CalculatePlayerDistanceSystem final : public IExecuteSystem {
public:
    explicit CalculatePlayerDistanceSystem(Contexts& contexts);
    void Execute() override;

private:
    Group<GameEntity>& _group;
};

// Dynamic bodies' velocities into their existing Velocity, announced as a replacement.
class VelocityUpdateSystem final : public IExecuteSystem {
public:
    explicit VelocityUpdateSystem(Contexts& contexts);
    void Execute() override;

private:
    Group<GameEntity>& _group;
};

// Dynamic bodies' x and y into their existing Position (z kept), announced as a replacement.
class PositionUpdateSystem final : public IExecuteSystem {
public:
    explicit PositionUpdateSystem(Contexts& contexts);
    void Execute() override;

private:
    Group<GameEntity>& _group;
};

// Rotation about z by the signed angle from the facing reference to the velocity.
class RotationUpdateSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit RotationUpdateSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* entity) override;
    void Execute(const std::vector<GameEntity*>& entities) override;
};

// Input contacts into Command pairs, one in each direction; a report that repeats the one just
// before it (in either order) is the mirror of the same touch and is skipped.
class FilterContactsSystem final : public UnfilteredReactiveSystem<InputEntity> {
public:
    explicit FilterContactsSystem(Contexts& contexts);

protected:
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    CommandContext& _command;
    Entity* entityA = nullptr;
    Entity* entityB = nullptr;
};

}  // namespace bix
