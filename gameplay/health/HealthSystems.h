/*
 * Turns game events into health changes and deaths through small systems coupled by components on
 * the entity, such as HealthConsumption, Dead and Target, so the order in which they run decides
 * what each one sees. Where a reactive system has an inline Filter, it states which components
 * must be present before Execute gets the entity. Contact systems receive entity pairs instead,
 * and the two move costs run on the frame or on a tick. Context and group members are references,
 * so the contexts must outlive the systems.
 */
#pragma once

// The health economy: every change of health is summed on the entity and applied once a frame;
// around it the rules that produce changes, start health, contacts that kill, the player's
// target and what happens at death.

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "gameplay/core/EntityHandle.h"
#include "gameplay/core/GroupWatch.h"
#include "generated/Contexts.h"
#include "loop/CommandReactiveSystem.h"
#include "loop/TickReactiveSystem.h"

namespace bix {

// Amounts carry their sign and are added up: -4 and -2 from two hits and +5 from a heal leave -1
// pending, so sources in the same frame do not overwrite each other.
struct GameContextExtension {
    // The one entry for health changes: the pending signed sum of this frame grows by value.
    static void AddOrReplaceHealthConsumption(GameEntity* entityA, float value);
};

// Targets held in Target components, with the creation index each had when it was set, so a
// target destroyed or reused since then reads as none.
class TargetTracker {
public:
    explicit TargetTracker(GameContext& game);
    // Returns a pointer because none is a normal answer; callers have to test the result before
    // using it.
    GameEntity* LiveTarget(GameEntity* holder) const;

private:
    struct Entry {
        Entity* holder;
        EntityHandle<GameEntity> target;
    };
    std::vector<Entry> _entries;
    GroupWatch _watch;
};

// Reactive Game system over contacts: Command CollisionEnter pairs.
class ContactSystem : public CommandReactiveSystem<GameEntity> {
public:
    // Subclasses without members of their own inherit this constructor through a
    // using-declaration. DamagedSystem has to declare one, because its _damaged reference must be
    // bound at construction.
    explicit ContactSystem(Contexts& contexts);
};

class AssignTargetSystem final : public UnfilteredReactiveSystem<GameEntity> {
public:
    explicit AssignTargetSystem(Contexts& contexts);

protected:
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& _game;
    TargetTracker _targets;
};

class ConvertPlayerMaxHealthToHealthSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit ConvertPlayerMaxHealthToHealthSystem(Contexts& contexts);

protected:
    // The two conversions split on the player flag, so an entity matches at most one of them.
    // Requiring that Health is absent keeps an entity that already has it from getting start
    // health again.
    bool Filter(GameEntity* e) override { return e->hasMaxHealth() && !e->hasHealth() && e->isPlayer(); }
    void Execute(const std::vector<GameEntity*>& entities) override;
};

class ConvertMaxHealthToHealthSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit ConvertMaxHealthToHealthSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->hasMaxHealth() && !e->hasHealth() && !e->isPlayer(); }
    void Execute(const std::vector<GameEntity*>& entities) override;
};

class ApplyDamageReductionSystem final : public UnfilteredReactiveSystem<GameEntity> {
public:
    explicit ApplyDamageReductionSystem(Contexts& contexts);

protected:
    void Execute(const std::vector<GameEntity*>& entities) override;
};

class AttackSystem final : public ReactiveSystem<GameEntity>, public ICleanupSystem {
public:
    explicit AttackSystem(Contexts& contexts);
    void Cleanup() override;

protected:
    bool Filter(GameEntity* e) override { return e->isAttacking(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& _game;
    Group<GameEntity>& _attacking;
};

class ApplyHealSystem final : public ContactSystem {
public:
    using ContactSystem::ContactSystem;

protected:
    bool Filter(GameEntity* entityA, GameEntity* entityB) const;
    void Execute(GameEntity* entityA, GameEntity* entityB, CommandEntity* input) override;
};

class ApplyExplosionDamageSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit ApplyExplosionDamageSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->isExploding() && e->hasExplosion() && e->hasPosition(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& _game;
};

class ApplyDamageSystem final : public ContactSystem {
public:
    using ContactSystem::ContactSystem;

protected:
    // FilterContactsSystem publishes each accepted contact in both orders, so one touch of X and Y
    // arrives as (X, Y) and as (Y, X). Treat the two parameters as roles, or a single contact
    // counts twice.
    void Execute(GameEntity* entityA, GameEntity* entityB, CommandEntity* input) override;
};

class ApplySpawnCostSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit ApplySpawnCostSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override {
        return e->hasOwnerRuntimeID() && e->hasRuntimeID() && e->hasSpawnHealthCost();
    }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& _game;
};

class ApplyPlayerMoveCostSystem final : public IExecuteSystem {
public:
    explicit ApplyPlayerMoveCostSystem(Contexts& contexts);
    void Execute() override;

private:
    void Follow(GameEntity* player);
    EntityHandle<GameEntity> _player;
    GroupWatch _players;
};

class ApplyAlienMoveCostSystem final : public TickReactiveSystem {
public:
    explicit ApplyAlienMoveCostSystem(Contexts& contexts);
    using TickReactiveSystem::Execute;

protected:
    // Overrides the tick overload only. Declaring it would hide the base's other Execute
    // overloads, which is why the using-declaration above brings them back into view.
    void Execute(float tick) override;

private:
    Group<GameEntity>& _group;
};

class KillTargetOnLerpFinishedSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit KillTargetOnLerpFinishedSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->isLerpFinished() && e->hasTarget() && e->hasDamage(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    TargetTracker _targets;
};

class SpawnDamagedAssetSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit SpawnDamagedAssetSystem(Contexts& contexts);

protected:
    // Tests the frame's net sum, not single hits: a hit of -4 with a heal of +5 leaves +1 and
    // fails, as does a sum of exactly 0. The sum must still be on the entity at this point, so the
    // system has to run before whatever removes it.
    bool Filter(GameEntity* e) override {
        return e->hasHealthConsumption() && e->hasDamagedAsset() && !e->isDead() &&
               e->healthConsumption()->HealthConsumption < 0.0f;
    }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& _game;
};

class DamagedSystem final : public ContactSystem, public ICleanupSystem {
public:
    explicit DamagedSystem(Contexts& contexts);
    void Cleanup() override;

protected:
    void Execute(GameEntity* entityA, GameEntity* entityB, CommandEntity* input) override;

private:
    Group<GameEntity>& _damaged;
};

class OutOfHealthSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit OutOfHealthSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->hasHealth() && e->hasHealthConsumption(); }
    void Execute(const std::vector<GameEntity*>& entities) override;
};

// Dead droppers scatter food. Without exactly one Database template flagged Food it logs once
// and drops nothing. A quantity above MaxDrops is reported once per kind and MaxDrops are dropped.
class DropFoodSystem final : public ReactiveSystem<GameEntity>, public IInitializeSystem {
public:
    static constexpr float DropLerpDuration = 0.7f;
    static constexpr int MaxDrops = 64;
    explicit DropFoodSystem(Contexts& contexts);
    void Initialize() override;

protected:
    // The drop needs the dropper's own Position, so this has to run before dead entities are
    // removed.
    bool Filter(GameEntity* e) override { return e->isDead() && e->hasDroppable() && e->hasPosition(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& _game;
    DatabaseContext& _database;
    // Kept apart from the id, so the starting 0 in _foodId does not have to double as a mark for
    // nothing found.
    bool _hasFood = false;
    int _foodId = 0;
};

class KillPlayerOnEnemyContactSystem final : public ContactSystem {
public:
    using ContactSystem::ContactSystem;

protected:
    void Execute(GameEntity* entityA, GameEntity* entityB, CommandEntity* input) override;
};

class DestroyContactEntitySystem final : public ContactSystem {
public:
    using ContactSystem::ContactSystem;

protected:
    void Execute(GameEntity* entityA, GameEntity* entityB, CommandEntity* input) override;
};

class SpawnDeathAssetSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit SpawnDeathAssetSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->isDead() && e->hasDeathAsset(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& _game;
};

class DestroyDeadEntitiesSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit DestroyDeadEntitiesSystem(Contexts& contexts);

protected:
    // Dead is not tested here: which entities are offered depends on the trigger given in the
    // constructor. Those already flagged Destroy are left out and so not handled again.
    bool Filter(GameEntity* e) override { return !e->isDestroy(); }
    void Execute(const std::vector<GameEntity*>& entities) override;
};

}  // namespace bix
