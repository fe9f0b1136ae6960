/*
 * Steers the boss's searchlight, kills a player who leaves the screen and fires trigger points as
 * the boss passes them. The searchlight systems meet only in components of one entity: the random
 * and the homing system write TargetPosition and Direction, and the sweep turns Direction and
 * Speed into a new Position. The following flag decides which of the two writers acts in its
 * Execute. These systems and the trigger check look up their boss or searchlight once in
 * Initialize, so Execute has no effect before that call. Trigger points are scene behaviours that
 * put an entity into the game context, where their x is compared with the boss's.
 */
#include "gameplay/bosses/FinalBossSystems.h"

#include "ecs/Collector.h"
#include "engine/core/Math.h"
#include "framework/extensions/MathfHelper.h"

namespace bix {

namespace {
// Room for the trigger points of a level without growing.
constexpr std::size_t kSnapshotCapacity = 64;

// Leaves z out, so depth has no part in the arrival test: (0, 0, 5) and (3, 4, -2) are 5 apart.
float Distance2D(Vector3 a, Vector3 b) { return engine::distance(Vector2{a.x, a.y}, Vector2{b.x, b.y}); }

// The one entity of the group at this moment, or none when it holds none or several.
EntityHandle<GameEntity> SingleOf(Group<GameEntity>& group) {
    return group.count() == 1 ? EntityHandle<GameEntity>(group.GetSingleEntity()) : EntityHandle<GameEntity>();
}
}  // namespace

void AddOnScreenCheckToPlayerSystem::Initialize() {
    const ActiveSceneComponent* active = _contexts.meta().activeScene();
    // CheckOnScreenSystem looks only at entities with the flag set below, so this test is what
    // keeps the kill rule off the other levels.
    if (active == nullptr || active->Index != FinalBossConstants::LEVEL_INDEX) return;
    if (GameEntity* player = _contexts.game().playerEntity()) player->isCheckOnScreen(true);
}

// Collects the removal of OnScreen, not its absence: a player who has not been on screen yet does
// not die, since the flag must have been set once before it can go.
KillPlayerWhenOutOfScreenSystem::KillPlayerWhenOutOfScreenSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), Removed(GameMatcher::OnScreen()))) {}

void KillPlayerWhenOutOfScreenSystem::Execute(const std::vector<GameEntity*>& entities) {
    entities.front()->isDead(true);
}

// --- the searchlight ---

FinalBossVisionRandomTargetSystem::FinalBossVisionRandomTargetSystem(Contexts& contexts)
    : _visions(contexts.game().GetGroup(GameMatcher::AlienBossVision())),
      _camera(contexts.game().GetGroup(GameMatcher::Camera())) {}

// The handle is taken once, so a searchlight created after this call is not picked up.
void FinalBossVisionRandomTargetSystem::Initialize() {
    _entity = SingleOf(_visions);
    if (_entity.get() != nullptr) AssignRandomTargetPosition();
}

void FinalBossVisionRandomTargetSystem::Execute() {
    GameEntity* e = _entity.get();
    if (e == nullptr || e->isAlienBossVisionFollowingPlayer() || !e->hasPosition()) return;
    // A searchlight that never had a target (no camera yet) is due for its first.
    if (e->hasTargetPosition() && Distance2D(e->position()->Position, e->targetPosition()->TargetPosition) >
                                      FinalBossConstants::NEW_TARGET_DISTANCE)
        return;
    // A distance of exactly NEW_TARGET_DISTANCE also gets here, since only a larger one returns
    // above.
    AssignRandomTargetPosition();
}

void FinalBossVisionRandomTargetSystem::AssignRandomTargetPosition() {
    GameEntity* e = _entity.get();
    const GameEntity* camera = _camera.get();
    if (e == nullptr || !e->hasPosition() || camera == nullptr || camera->camera()->Camera == nullptr ||
        !camera->hasPosition())
        return;
    const Vector3 p = e->position()->Position;
    const float vx = BixRandom::Range(FinalBossConstants::TARGET_MIN_X, FinalBossConstants::TARGET_MAX_X);
    const float vy = BixRandom::Range(FinalBossConstants::TARGET_MIN_Y, FinalBossConstants::TARGET_MAX_Y);
    // The third value is a distance in front of the camera. For a camera looking along +z at z -20
    // and a searchlight at z 0 it is 20, which puts the point on the searchlight's own plane.
    const Vector3 w = camera->camera()->Camera->ViewportToWorldPoint({vx, vy, p.z - camera->position()->Position.z});
    e->ReplaceTargetPosition({w.x, w.y, p.z});
    // Direction has no z part, so the sweep keeps the depth. It is not updated on the way: the
    // light flies straight until the next target is picked.
    e->ReplaceDirection(Vector3{w.x - p.x, w.y - p.y, 0.0f}.normalized());
}

FinalBossVisionTargetPlayerSystem::FinalBossVisionTargetPlayerSystem(Contexts& contexts)
    : _visions(contexts.game().GetGroup(GameMatcher::AlienBossVision())),
      _player(contexts.game().GetGroup(GameMatcher::Player())) {}

void FinalBossVisionTargetPlayerSystem::Initialize() { _bossVision = SingleOf(_visions); }

void FinalBossVisionTargetPlayerSystem::Execute() {
    const GameEntity* player = _player.get();
    GameEntity* vision = _bossVision.get();
    if (player == nullptr || !player->hasPosition() || vision == nullptr ||
        !vision->isAlienBossVisionFollowingPlayer() || !vision->hasPosition())
        return;
    const Vector3 p = player->position()->Position;
    const Vector3 at = vision->position()->Position;
    // The player's depth is not used. A target set earlier keeps its z, otherwise the light stays
    // on its own plane.
    const float z = vision->hasTargetPosition() ? vision->targetPosition()->TargetPosition.z : at.z;
    const Vector3 target{p.x, p.y, z};
    vision->ReplaceTargetPosition(target);
    vision->ReplaceDirection((target - at).normalized());
}

FinalBossVisionSweepSystem::FinalBossVisionSweepSystem(Contexts& contexts)
    : TickReactiveSystem(contexts.command()), _visions(contexts.game().GetGroup(GameMatcher::AlienBossVision())) {}

void FinalBossVisionSweepSystem::Initialize() { _entity = SingleOf(_visions); }

void FinalBossVisionSweepSystem::Execute(float tick) {
    GameEntity* e = _entity.get();
    if (e == nullptr || !e->hasPosition() || !e->hasDirection() || !e->hasSpeed()) return;
    // Speed 3 and a tick of 0.02 give a step of 0.06 along a unit Direction. Nothing stops the
    // light at its target; the random system picks the next one within a distance of 1, so the
    // exact point need not be hit.
    e->ReplacePosition(e->position()->Position + e->direction()->Direction * (e->speed()->Speed * tick));
}

// Both writers of Direction are added ahead of the sweep, so that with systems run in the order of
// adding a new heading is used in the same pass.
Level15BossFightFeature::Level15BossFightFeature(Contexts& contexts) : Feature("Level15BossFightFeature") {
    Add(std::make_shared<AddOnScreenCheckToPlayerSystem>(contexts));
    Add(std::make_shared<KillPlayerWhenOutOfScreenSystem>(contexts));
    Add(std::make_shared<FinalBossVisionRandomTargetSystem>(contexts));
    Add(std::make_shared<FinalBossVisionTargetPlayerSystem>(contexts));
    Add(std::make_shared<FinalBossVisionSweepSystem>(contexts));
}

// --- trigger points ---

void BossTrigger::TarnAwake() { triggerable = dynamic_cast<ITriggerable*>(TriggerComponent.get()); }

void BossTrigger::onBegin() {
    GameEntity* e = Contexts::sharedInstance().game().CreateEntity();
    // The x is read once here; moving the object later does not move its trigger point.
    e->AddPosition({cachedTransform().position().x, 0.0f, 0.0f});
    e->AddBossTrigger(this);
    // A handle is kept because the entity can go first, once it has fired. get() then gives null
    // and onRemoved has nothing to destroy.
    _entity = EntityHandle<GameEntity>(e);
}

void BossTrigger::onRemoved() {
    // The entity must not outlive the behaviour it points at.
    if (GameEntity* e = _entity.get()) e->Destroy();
    _entity.reset();
}

void BossTrigger::OnTrigger() {
    // Both tests are needed: triggerable is a plain pointer cached in TarnAwake and cannot tell
    // that its component is gone, which the reference can.
    if (triggerable != nullptr && TriggerComponent.get() != nullptr) triggerable->OnTrigger();
}

CheckBossTriggerSystem::CheckBossTriggerSystem(Contexts& contexts)
    : _bosses(contexts.game().GetGroup(GameMatcher::AlienBoss())),
      _triggers(contexts.game().GetGroup(GameMatcher::BossTrigger())) {
    _snapshot.reserve(kSnapshotCapacity);
}

void CheckBossTriggerSystem::Initialize() { _alienBoss = SingleOf(_bosses); }

void CheckBossTriggerSystem::Execute() {
    const GameEntity* boss = _alienBoss.get();
    if (boss == nullptr || !boss->hasPosition() || _triggers.count() == 0) return;
    const float x = boss->position()->Position.x;
    // A snapshot of its own: what a trigger sets off may walk other groups through the shared one.
    _triggers.GetEntities(_snapshot);
    // Each entity is tested anew, because a trigger fired earlier in this loop may have changed or
    // destroyed it. With the boss at x 40, points at 12 and 40 fire and one at 40.5 waits.
    for (GameEntity* e : _snapshot) {
        // A fired point waits for its removal at the end of the frame.
        if (!e->isEnabled() || e->isDestroy() || !e->hasBossTrigger() || !e->hasPosition() ||
            e->position()->Position.x > x)
            continue;
        // Flagged before the call, so the point already counts as fired while its target runs.
        e->isDestroy(true);
        if (ITriggerable* trigger = e->bossTrigger()->Trigger) trigger->OnTrigger();
    }
    // Drops the entity pointers, which may not be valid next frame, but keeps the reserved room.
    _snapshot.clear();
}

}  // namespace bix
