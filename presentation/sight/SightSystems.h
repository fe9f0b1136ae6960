#pragma once

// Being seen. Sight colliders (a lit cone, a watched zone) are tested against four points of the
// player's outline every frame: a point inside a collider of the front-ground, enemy or
// player-only layers marks the player BlockedBy that collider's view, and when that view shows a
// Sight entity the player is seen (a SightTargetSeen event entity) and dies.

#include <span>

#include "ecs/ReactiveSystem.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "gameplay/core/TrackedEntity.h"
#include "generated/Contexts.h"

namespace bix {

// The player's outline points, offsets from its position in its own rotation.
struct PlayerBoundsConstants {
    static constexpr Vector3 Left{-0.09f, 0.0f, 0.0f};
    static constexpr Vector3 Right{0.09f, 0.0f, 0.0f};
    static constexpr Vector3 Up{0.0f, 0.09f, 0.0f};
    static constexpr Vector3 Down{0.0f, -0.07f, 0.0f};
};

class SightSystem final : public IInitializeSystem, public IExecuteSystem {
public:
    // Front ground (9), enemy (10) and player-only (14).
    static constexpr std::uint32_t SIGHT_LAYERMASK = 17920;
    static constexpr float PROBE_LENGTH = 0.001f;

    // On the running world's physics, or on the one given.
    explicit SightSystem(Contexts& contexts);
    SightSystem(Contexts& contexts, engine::PhysicsWorld2D& physics);
    void Initialize() override;
    void Execute() override;

private:
    GameContext& _game;
    engine::PhysicsWorld2D& _physics;
    Group<GameEntity>& _sights;
    // Read through its handle each frame: a player kept from an earlier level may be gone.
    TrackedEntity _player;
    std::span<engine::RayHit2D> _buffer;
};

// Kills the target of every new SightTargetSeen; the event entity stays for its listeners.
class SightTargetSeenSystem final : public UnfilteredReactiveSystem<GameEntity> {
public:
    explicit SightTargetSeenSystem(Contexts& contexts);

protected:
    void Execute(const std::vector<GameEntity*>& entities) override;
};

}  // namespace bix
