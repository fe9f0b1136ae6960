/*
 * Gathers everything that heals or hurts an entity, applies the sum and handles the deaths that
 * follow. Contacts, explosions, shots, movement and spawn costs do not touch Health themselves;
 * they add to one pending HealthConsumption per entity, positive for healing and negative for
 * harm. OutOfHealthSystem then applies that sum once, removes it and sets Dead where needed, so
 * sources that run after it count only in its next run. Dead in turn triggers the food drops, the
 * death asset and the Destroy flag. TargetTracker guards the stored target pointers against
 * entities that were pooled and reused in the meantime.
 */
#include "gameplay/health/HealthSystems.h"

#include <algorithm>
#include <cmath>

#include "data/tables/PlayerConstants.h"
#include "data/templates/ContentReport.h"
#include "engine/core/Log.h"
#include "framework/extensions/MathfHelper.h"
#include "gameplay/core/Snapshot.h"
#include "gameplay/movement/AlienConstants.h"

namespace bix {

namespace {
// A spawned entity: its owner's RuntimeID first, then the template, then where it appears.
GameEntity* SpawnFrom(GameContext& game, GameEntity* owner, int id, Vector3 position) {
    GameEntity* e = game.CreateEntity();
    // This link lets ApplySpawnCostSystem find the owner and charge it. An owner without a
    // RuntimeID leaves the spawned entity unlinked.
    if (owner->hasRuntimeID()) e->AddOwnerRuntimeID(owner->runtimeID()->RuntimeID);
    e->AddID(id);
    e->ReplacePosition(position);
    e->isVisible(true);
    return e;
}

// Prefers the recorded point of impact, then the entity's position, then the origin, so callers
// get a usable point in each case.
Vector3 HitPointOf(GameEntity* e) {
    if (e->hasCollisionPoint()) return e->collisionPoint()->CollisionPoint;
    return e->hasPosition() ? e->position()->Position : Vector3{};
}

// The value is a factor on the damage, not an amount taken off: 0.25 lets a quarter through, so 20
// damage becomes 5. Without the component the full damage counts.
float ReductionOf(GameEntity* e) { return e->hasDamageReduction() ? e->damageReduction()->DamageReduction : 1.0f; }

// The first entity is the one hurt and the second the one hurting. ApplyDamageSystem and
// DamagedSystem share this test, so the damage and the Damaged flag go by the same contacts.
bool HurtsOnContact(GameEntity* a, GameEntity* b) {
    return a != nullptr && b != nullptr && a->hasHealth() && b->hasDamage() && !b->isIgnoreCollisionDamage();
}
}  // namespace

// Adds to what is pending instead of overwriting it, so several sources in one frame all count:
// -10 pending and a heal of 25 give 15.
void GameContextExtension::AddOrReplaceHealthConsumption(GameEntity* entityA, float value) {
    const float pending = entityA->hasHealthConsumption() ? entityA->healthConsumption()->HealthConsumption : 0.0f;
    entityA->ReplaceHealthConsumption(pending + value);
}

// --- targets ---

TargetTracker::TargetTracker(GameContext& game)
    : _watch(
          game.GetGroup(GameMatcher::Target()),
          [this](GroupBase*, Entity* holder, int, IComponent* component) {
              // The handle is made while the target is being set, so it keeps the creation index
              // the target has now; a later reuse of the pooled entity shows as a mismatch.
              GameEntity* target = static_cast<TargetComponent*>(component)->Target;
              for (Entry& entry : _entries)
                  if (entry.holder == holder) {
                      // A holder has a single entry, so a new target overwrites the old handle
                      // instead of adding a second one.
                      entry.target = EntityHandle(target);
                      return;
                  }
              _entries.push_back({holder, EntityHandle(target)});
          },
          [this](GroupBase*, Entity* holder, int, IComponent*) {
              for (std::size_t i = 0; i < _entries.size(); ++i)
                  if (_entries[i].holder == holder) {
                      // Fills the gap with the last entry instead of shifting the rest; the order
                      // of entries carries no meaning because lookups go by holder.
                      _entries[i] = _entries.back();
                      _entries.pop_back();
                      return;
                  }
          }) {
    // Room for 64 holders up front, not a limit: the vector still grows beyond that.
    _entries.reserve(64);
}

// Returns the target only if it is still the entity it was when chosen. The handle must also agree
// with the component's current pointer; otherwise the answer is null, the same as for a holder
// without a target.
GameEntity* TargetTracker::LiveTarget(GameEntity* holder) const {
    if (!holder->hasTarget()) return nullptr;
    GameEntity* target = holder->target()->Target;
    for (const Entry& entry : _entries)
        if (entry.holder == holder) return entry.target.get() == target ? target : nullptr;
    // Set before this tracker existed: only a live entity counts.
    return target != nullptr && target->isEnabled() ? target : nullptr;
}

ContactSystem::ContactSystem(Contexts& contexts)
    : CommandReactiveSystem(CreateCollector(contexts.command(), CommandMatcher::CollisionEnter())) {}

AssignTargetSystem::AssignTargetSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.game(), AddedOrRemoved(GameMatcher::OnScreen()))),
      _game(contexts.game()),
      _targets(contexts.game()) {}

void AssignTargetSystem::Execute(const std::vector<GameEntity*>& entities) {
    GameEntity* player = _game.playerEntity();
    if (player == nullptr || !player->hasPosition()) return;
    // A target destroyed or reused since it was chosen is none.
    if (player->hasTarget() && _targets.LiveTarget(player) == nullptr) player->RemoveTarget();
    const float px = player->position()->Position.x;
    for (GameEntity* e : entities) {
        // Entities behind the player, at a smaller x, are never considered; those without a
        // position are.
        if (e->hasPosition() && e->position()->Position.x < px) continue;
        if (e->isOnScreen()) {
            player->ReplaceTarget(e);
            // The first on-screen entity in the batch wins, and the rest are not looked at.
            break;
        }
        if (player->hasTarget()) player->RemoveTarget();
    }
}

// --- start health and reduction ---

ConvertPlayerMaxHealthToHealthSystem::ConvertPlayerMaxHealthToHealthSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::MaxHealth())) {}

void ConvertPlayerMaxHealthToHealthSystem::Execute(const std::vector<GameEntity*>& entities) {
    // The player starts at half, 50 of a MaxHealth of 100, which is also the level a checkpoint
    // refills to.
    for (GameEntity* e : entities) e->AddHealth(e->maxHealth()->MaxHealth * 0.5f);
}

ConvertMaxHealthToHealthSystem::ConvertMaxHealthToHealthSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::MaxHealth())) {}

void ConvertMaxHealthToHealthSystem::Execute(const std::vector<GameEntity*>& entities) {
    // Unlike the player's version above, this one starts at full health.
    for (GameEntity* e : entities) e->AddHealth(e->maxHealth()->MaxHealth);
}

ApplyDamageReductionSystem::ApplyDamageReductionSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.game(), AddedOrRemoved(GameMatcher::Defending()))) {}

void ApplyDamageReductionSystem::Execute(const std::vector<GameEntity*>& entities) {
    if (entities.empty()) return;
    GameEntity* e = entities.front();  // only the player defends
    // Removals are collected too, so the entity may have been destroyed since it was collected; a
    // disabled one is left alone.
    if (!e->isEnabled()) return;
    if (e->isDefending())
        e->ReplaceDamageReduction(AlienConstants::SHIELD_HIT_DAMAGE_REDUCTION);
    else if (e->hasDamageReduction())
        e->RemoveDamageReduction();
}

// --- attack and spawn cost ---

AttackSystem::AttackSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Attacking())),
      _game(contexts.game()),
      _attacking(contexts.game().GetGroup(GameMatcher::Attacking())) {}

void AttackSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        // A landed or frozen attacker, or one without a projectile, fires nothing, but its request
        // is still cleared in Cleanup like the others.
        if (e->isLanded() || e->isFreezePosition() || !e->hasAttackProjectile()) continue;
        SpawnFrom(_game, e, e->attackProjectile()->AttackProjectileID,
                  e->hasPosition() ? e->position()->Position : Vector3{});
    }
}

void AttackSystem::Cleanup() {
    // A one-frame request; the alien player keeps it until its attack animation ends.
    EachOf(_attacking, [](GameEntity* e) {
        if (!e->isAlien()) e->isAttacking(false);
    });
}

ApplySpawnCostSystem::ApplySpawnCostSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::SpawnHealthCost())), _game(contexts.game()) {}

void ApplySpawnCostSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        // The owner may be gone by the time its spawn is charged, in which case the spawn costs
        // nothing. The cost is stored as a positive number and negated here: a cost of 5 adds -5.
        GameEntity* owner = ContextsExtensions::GetEntityWithRuntimeID(_game, e->ownerRuntimeID()->OwnerRuntimeID);
        if (owner != nullptr && owner->hasHealth())
            GameContextExtension::AddOrReplaceHealthConsumption(
                owner, -static_cast<float>(e->spawnHealthCost()->SpawnHealthCost));
    }
}

// --- contacts ---

bool ApplyHealSystem::Filter(GameEntity* a, GameEntity* b) const {
    // Food already eaten this frame (a second collider of the eater, or another eater) is gone.
    return a != nullptr && b != nullptr && a->hasHealth() && b->hasHeal() && !b->isMoving() && !b->isDead();
}

void ApplyHealSystem::Execute(GameEntity* a, GameEntity* b, CommandEntity*) {
    // Checked for each contact as it is handled, because the Dead flag set below by one contact
    // has to turn away the next one touching the same food.
    if (!Filter(a, b)) return;
    GameContextExtension::AddOrReplaceHealthConsumption(a, b->heal()->Heal);
    b->isDead(true);
}

void ApplyDamageSystem::Execute(GameEntity* a, GameEntity* b, CommandEntity* input) {
    if (!HurtsOnContact(a, b)) return;
    // With 20 damage and a reduction factor of 0.5, the pending change drops by 10.
    GameContextExtension::AddOrReplaceHealthConsumption(a, -b->damage()->Damage * ReductionOf(a));
    // Kept on the hurt entity so that HitPointOf can place the damage effect or the dropped food
    // where the hit landed.
    if (input->hasCollisionPoint()) a->ReplaceCollisionPoint(input->collisionPoint()->CollisionPoint);
}

DamagedSystem::DamagedSystem(Contexts& contexts)
    : ContactSystem(contexts), _damaged(contexts.game().GetGroup(GameMatcher::Damaged())) {}

void DamagedSystem::Execute(GameEntity* a, GameEntity* b, CommandEntity*) {
    // Only a marker that the entity was hit, lasting until Cleanup; the health loss itself is
    // added by ApplyDamageSystem.
    if (HurtsOnContact(a, b)) a->isDamaged(true);
}

void DamagedSystem::Cleanup() {
    EachOf(_damaged, [](GameEntity* e) { e->isDamaged(false); });
}

void KillPlayerOnEnemyContactSystem::Execute(GameEntity* a, GameEntity* b, CommandEntity*) {
    // Sets Dead directly, past HealthConsumption, so neither the remaining health nor a shield
    // helps the player here.
    if (a != nullptr && b != nullptr && a->isPlayer() && b->isEnemy()) a->isDead(true);
}

void DestroyContactEntitySystem::Execute(GameEntity* a, GameEntity*, CommandEntity*) {
    // Whatever was touched does not matter, not even whether it is null; only the entity's own
    // flag decides.
    if (a != nullptr && a->isEnabled() && a->isDestroyOnContact()) a->isDead(true);
}

// --- explosions and movement costs ---

ApplyExplosionDamageSystem::ApplyExplosionDamageSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Exploding())), _game(contexts.game()) {}

void ApplyExplosionDamageSystem::Execute(const std::vector<GameEntity*>& entities) {
    GameEntity* player = _game.playerEntity();
    if (player == nullptr || !player->hasPosition()) return;
    const float px = player->position()->Position.x;
    for (GameEntity* e : entities) {
        const ExplosionComponent* explosion = e->explosion();
        // Besides skipping such explosions, this keeps the division by Range below from dividing
        // by zero.
        if (explosion->Range <= 0.0f) continue;  // no reach, no damage
        const float ex = e->position()->Position.x;
        // Only the horizontal distance counts; a difference in height does not weaken the blast.
        const float d = std::fabs(px - ex);
        if (d > explosion->Range) continue;
        // The shield faces right: it holds a blast from that side only.
        const float reduction = px < ex ? ReductionOf(player) : 1.0f;
        // The damage falls off linearly to 0 at the edge: Damage 40, Range 4 and a distance of 1
        // cost 30, or 15 with a reduction factor of 0.5.
        GameContextExtension::AddOrReplaceHealthConsumption(
            player, -reduction * explosion->Damage * (1.0f - d / explosion->Range));
    }
}

ApplyPlayerMoveCostSystem::ApplyPlayerMoveCostSystem(Contexts& contexts)
    : _players(
          contexts.game().GetGroup(GameMatcher::Player()),
          [this](GroupBase*, Entity* e, int, IComponent*) { Follow(static_cast<GameEntity*>(e)); },
          [this](GroupBase*, Entity* e, int, IComponent*) {
              if (_player.refersTo(e)) _player.reset();
          }) {
    // The handlers above hear only of players added from now on, so one that already exists is
    // picked up here.
    if (GameEntity* player = contexts.game().playerEntity()) Follow(player);
}

void ApplyPlayerMoveCostSystem::Follow(GameEntity* player) {
    _player = EntityHandle(player);
    // Execute charges nothing without a Direction, so a zero one is added at once; it costs
    // nothing until something changes it.
    if (!player->hasDirection()) player->AddDirection({0.0f, 0.0f, 0.0f});
}

void ApplyPlayerMoveCostSystem::Execute() {
    GameEntity* player = _player.get();
    if (player == nullptr || !player->hasMovementInput() || player->isFreezePosition() || !player->hasDirection())
        return;
    const Vector3 moved = player->direction()->Direction;
    const float perUnit = player->isLanded() ? PlayerConstants::WALK_HEALTH_COST() : PlayerConstants::FLY_HEALTH_COST();
    // Horizontal and vertical movement are charged separately and summed: a Direction of (3, -4)
    // costs 7 units, not the 5 of the straight line. No tick is multiplied in, so Direction has to
    // hold the movement of this run already.
    GameContextExtension::AddOrReplaceHealthConsumption(player, -(std::fabs(moved.x) + std::fabs(moved.y)) * perUnit);
}

ApplyAlienMoveCostSystem::ApplyAlienMoveCostSystem(Contexts& contexts)
    : TickReactiveSystem(contexts.command()), _group(contexts.game().GetGroup(GameMatcher::Alien())) {}

void ApplyAlienMoveCostSystem::Execute(float tick) {
    EachOf(_group, [tick](GameEntity* e) {
        if (!e->isPlayer() || !e->isMoveForward() || !e->hasSpeed()) return;
        // One point of health per unit travelled: a speed of 4 over a tick of 0.5 costs 2. The
        // absolute value keeps a negative speed from healing.
        GameContextExtension::AddOrReplaceHealthConsumption(e, -std::fabs(e->speed()->Speed * tick));
    });
}

// --- shots, hurt effects and the sum ---

KillTargetOnLerpFinishedSystem::KillTargetOnLerpFinishedSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::LerpFinished())), _targets(contexts.game()) {}

void KillTargetOnLerpFinishedSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* shot : entities) {
        GameEntity* target = _targets.LiveTarget(shot);
        if (target == nullptr) continue;  // destroyed while the shot was flying
        // The shot's damage counts in full; the target's damage reduction is not applied here.
        GameContextExtension::AddOrReplaceHealthConsumption(target, -shot->damage()->Damage);
        if (shot->hasPosition()) target->ReplaceCollisionPoint(shot->position()->Position);
    }
}

SpawnDamagedAssetSystem::SpawnDamagedAssetSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::HealthConsumption())), _game(contexts.game()) {}

void SpawnDamagedAssetSystem::Execute(const std::vector<GameEntity*>& entities) {
    // The hurt entity becomes the owner of the effect, which appears at the point of impact if one
    // is recorded.
    for (GameEntity* e : entities) SpawnFrom(_game, e, e->damagedAsset()->ID, HitPointOf(e));
}

OutOfHealthSystem::OutOfHealthSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::HealthConsumption())) {}

void OutOfHealthSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        const float old = e->health()->Health;
        // Example: a Health of 30 with -35 pending gives -5, which sets Dead. The value is not
        // raised to 0, so Health may stay negative.
        const float now = old + e->healthConsumption()->HealthConsumption;
        e->ReplaceHealth(now);
        if (now <= 0.0f) e->isDead(true);
        if (e->hasMaxHealth()) {
            const float max = e->maxHealth()->MaxHealth;
            // Eating past the top while already above the threshold kills.
            if (now > max && old > max * PlayerConstants::OVERHEAL_THRESHOLD()) e->isDead(true);
            if (now > max) e->ReplaceHealth(max);
        }
        // The sum is used up; left in place, it would be added to again and counted twice.
        e->RemoveHealthConsumption();
    }
}

// --- death ---

DropFoodSystem::DropFoodSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Dead())),
      _game(contexts.game()),
      _database(contexts.database()) {}

void DropFoodSystem::Initialize() {
    // Reset first, so a repeated Initialize that finds no usable template switches the drops off
    // instead of keeping an old ID.
    _hasFood = false;
    auto foods = _database.GetGroup(DatabaseMatcher::Food()).GetEntities();
    if (foods.size() != 1 || !foods[0]->hasID()) {
        engine::Log::warning("Food drops are off: " + std::to_string(foods.size()) +
                             " templates are flagged Food, one with an ID is needed");
        return;
    }
    _hasFood = true;
    _foodId = foods[0]->iD()->ID;
}

void DropFoodSystem::Execute(const std::vector<GameEntity*>& entities) {
    if (!_hasFood) return;
    for (GameEntity* e : entities) {
        const DroppableComponent* drop = e->droppable();
        const Vector3 start = HitPointOf(e);
        // If the maximum is not above the minimum, the minimum is used without a random draw. A
        // count of 0 or less drops nothing.
        int n = drop->MaxQuantity <= drop->MinQuantity ? drop->MinQuantity
                                                       : BixRandom::Range(drop->MinQuantity, drop->MaxQuantity);
        if (n > MaxDrops) {
            ContentReport::Once(engine::LogLevel::Warning, "DropFoodSystem: " + ContentReport::Describe(*e) +
                                                               " drops more than " + std::to_string(MaxDrops) +
                                                               " foods; " + std::to_string(MaxDrops) + " are dropped");
            n = MaxDrops;
        }
        const Rect zone = drop->Zone;
        for (int i = 0; i < n; ++i) {
            GameEntity* food = _game.CreateEntity();
            food->AddID(_foodId);
            food->isVisible(true);
            // The food template may hold any of these: the drop's own values replace its.
            food->ReplaceHeal(BixRandom::Range(drop->MinHealth, drop->MaxHealth));
            food->ReplacePosition(start);
            // ApplyHealSystem refuses food that is moving, so a drop cannot be eaten while this
            // flag is set.
            food->isMoving(true);
            // The landing point is drawn from the zone's own coordinates, not relative to the dead
            // entity, so all drops land inside the zone wherever the death happened.
            const Vector3 end{BixRandom::Range(zone.x, zone.x + zone.width),
                              BixRandom::Range(zone.y, zone.y + zone.height), 0.0f};
            // Starts from the same point as Position, so the food does not jump when the movement
            // begins.
            food->ReplaceLerpPosition(start, end);
            food->AddLerpProgress(0.0f);
            food->AddLerpDuration(0.0f, DropLerpDuration);
            food->isLerpSinEaseOut(true);
        }
    }
}

SpawnDeathAssetSystem::SpawnDeathAssetSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Dead())), _game(contexts.game()) {}

// Uses the entity's position rather than the point of impact, unlike the damage effect, and falls
// back to the origin.
void SpawnDeathAssetSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities)
        SpawnFrom(_game, e, e->deathAsset()->ID, e->hasPosition() ? e->position()->Position : Vector3{});
}

DestroyDeadEntitiesSystem::DestroyDeadEntitiesSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Dead())) {}

void DestroyDeadEntitiesSystem::Execute(const std::vector<GameEntity*>& entities) {
    // Only raises the flag; the entity is not destroyed in this loop.
    for (GameEntity* e : entities) e->isDestroy(true);
}

}  // namespace bix
