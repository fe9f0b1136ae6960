#pragma once

// The rules of the last level, a chase behind the walking mech: the player is checked against the
// screen and dies when it leaves it sideways; the mech's searchlight roams the upper screen at
// random while the player is covered and homes in on the player once it is uncovered. Trigger
// points along the level fire the mech's and its opponent's actions as the mech passes them.

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "framework/core/Behaviours.h"
#include "gameplay/core/EntityHandle.h"
#include "gameplay/core/TrackedEntity.h"
#include "generated/Contexts.h"
#include "loop/TickReactiveSystem.h"
#include "model/types/Interfaces.h"

namespace bix {

struct FinalBossConstants {
    static constexpr int LEVEL_INDEX = 15;
    static constexpr float VISION_SPEED = 3.0f;  // world units per second
    static constexpr Vector3 VISION_DIRECTION{-1.0f, 0.0f, 0.0f};
    // Random targets lie in this part of the screen, in viewport units.
    static constexpr float TARGET_MIN_X = 0.1f;
    static constexpr float TARGET_MAX_X = 0.9f;
    static constexpr float TARGET_MIN_Y = 0.3f;
    static constexpr float TARGET_MAX_Y = 1.0f;
    // A new random target once the searchlight is this close (2D) to its current one.
    static constexpr float NEW_TARGET_DISTANCE = 1.0f;
};

// On the last level the player takes part in the on-screen test.
class AddOnScreenCheckToPlayerSystem final : public IInitializeSystem {
public:
    explicit AddOnScreenCheckToPlayerSystem(Contexts& contexts) : _contexts(contexts) {}
    void Initialize() override;

private:
    Contexts& _contexts;
};

// A player whose OnScreen clears is dead in that frame.
class KillPlayerWhenOutOfScreenSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit KillPlayerWhenOutOfScreenSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return !e->isOnScreen() && e->isPlayer(); }
    void Execute(const std::vector<GameEntity*>& entities) override;
};

// While the searchlight roams: a random point of the upper screen each time it comes within
// NEW_TARGET_DISTANCE of the last one, the first at the level start. Without a camera no point
// is picked.
class FinalBossVisionRandomTargetSystem final : public IInitializeSystem, public IExecuteSystem {
public:
    explicit FinalBossVisionRandomTargetSystem(Contexts& contexts);
    void Initialize() override;
    void Execute() override;
    // Heads the searchlight for a random screen point at its own depth.
    void AssignRandomTargetPosition();

    bool hasCamera() const { return _camera.get() != nullptr; }

private:
    Group<GameEntity>& _visions;
    TrackedEntity _camera;
    EntityHandle<GameEntity> _entity;
};

// While the searchlight homes in: its target is the player's x and y, every frame.
class FinalBossVisionTargetPlayerSystem final : public IInitializeSystem, public IExecuteSystem {
public:
    explicit FinalBossVisionTargetPlayerSystem(Contexts& contexts);
    void Initialize() override;
    void Execute() override;

private:
    Group<GameEntity>& _visions;
    TrackedEntity _player;
    EntityHandle<GameEntity> _bossVision;
};

// Moves the searchlight along its Direction at its Speed.
class FinalBossVisionSweepSystem final : public TickReactiveSystem, public IInitializeSystem {
public:
    explicit FinalBossVisionSweepSystem(Contexts& contexts);
    void Initialize() override;
    using TickReactiveSystem::Execute;

protected:
    void Execute(float tick) override;

private:
    Group<GameEntity>& _visions;
    EntityHandle<GameEntity> _entity;
};

// Part of every level's game systems; where its entities are missing its systems do nothing.
class Level15BossFightFeature final : public Feature {
public:
    explicit Level15BossFightFeature(Contexts& contexts);
};

// A trigger point of the mech's fight: when it starts, an entity at its own x (on y 0, z 0)
// that fires TriggerComponent (an ITriggerable) once the mech reaches that x. The entity holds
// this behaviour, which fires the target only while it exists; the entity goes with the object.
class BossTrigger : public BaseBehaviour, public ITriggerable {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    engine::Ref<engine::Component> TriggerComponent;
    ITriggerable* triggerable = nullptr;  // TriggerComponent as a trigger, or none

    template <class V>
    void fields(V& v) {
        v("TriggerComponent", TriggerComponent);
    }

    // Fires the target; nothing when it is no trigger or is gone.
    void OnTrigger() override;
    // Its entity while it exists.
    GameEntity* TriggerEntity() const { return _entity.get(); }

protected:
    void TarnAwake() override;
    void onBegin() override;
    void onRemoved() override;

private:
    EntityHandle<GameEntity> _entity;
};

// Fires every trigger point the mech has reached or passed, once: each is flagged Destroy as it
// fires. Nothing without exactly one mech at the level start.
class CheckBossTriggerSystem final : public IInitializeSystem, public IExecuteSystem {
public:
    explicit CheckBossTriggerSystem(Contexts& contexts);
    void Initialize() override;
    void Execute() override;

private:
    Group<GameEntity>& _bosses;
    Group<GameEntity>& _triggers;
    EntityHandle<GameEntity> _alienBoss;
    std::vector<GameEntity*> _snapshot;
};

}  // namespace bix
