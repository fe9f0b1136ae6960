/*
 * Starts a level, moves on to the next one or restarts it, and runs its cinematics. The systems do
 * not call each other but pass work on through entities and flags: touching the map end creates a
 * MapFinished entity, which leads to a request for the next level, and a death creates a timer
 * entity, whose end leads to a restart request. A cinematic goes from Activate to Active to
 * Finished, and the player's freeze, the game mode and the screen lock follow those flags. The
 * selected checkpoint lives in the meta context, where -1 stands for none.
 */
#include "gameplay/flow/LevelFlowSystems.h"

#include "data/prefs/PlayerPrefsSystems.h"
#include "data/tables/PlayerConstants.h"
#include "data/templates/ContentReport.h"
#include "data/templates/RuntimeEntityBehaviour.h"
#include "engine/core/Log.h"
#include "engine/platform/App.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneDirector.h"
#include "engine/scene/World.h"
#include "gameplay/core/Snapshot.h"
#include "model/contexts/input/InputContextExtension.h"

namespace bix {

std::string LevelSceneName(int index) { return "BakedLevel" + std::to_string(index); }

// A negative build index means the scene is not in the build list. Without a current world there
// is nothing to ask, so no level counts as existing.
bool LevelSceneExists(int index) {
    const engine::World* world = engine::World::current();
    return world != nullptr && world->scenes().buildIndexOf(LevelSceneName(index)) >= 0;
}

// --- level start ---

void ForceZeroTickSystem::Initialize() {
    _contexts.playerPrefs().forceSavePlayerPrefs(true);
    // Only the tick entities that exist at this moment are set to 0; one created later keeps its
    // own value.
    for (CommandEntity* e : _contexts.command().GetEntities())
        if (e->hasTick()) e->ReplaceTick(0.0f);
}

void InitializeBakedEntitiesSystem::Initialize() {
    engine::World* world = engine::World::current();
    if (world == nullptr) {
        engine::Log::error("No world: the level runs without baked entities");
        return;
    }
    // Only the first initialiser found is run, so a scene should hold a single one.
    if (auto* initializer = world->findFirst<RuntimeEntityInitializerBehaviour>(true)) {
        initializer->Initialize();
        return;
    }
    engine::Log::error("The level scene " + world->activeScene().name() +
                       " has no RuntimeEntityInitializerBehaviour; it runs without baked entities");
}

PlayerToCheckpointSystem::PlayerToCheckpointSystem(Contexts& contexts)
    : _contexts(contexts), _checkpoints(contexts.game().GetGroup(GameMatcher::Checkpoint())) {}

// Does nothing without a player or with a negative selection, so a fresh level leaves the player
// where its content put it. Checkpoints lacking an ID or a position are passed over.
void PlayerToCheckpointSystem::Initialize() {
    GameEntity* player = _contexts.game().playerEntity();
    const SelectedCheckpointIDComponent* selected = _contexts.meta().selectedCheckpointID();
    if (player == nullptr || selected == nullptr || selected->CheckpointID < 0) return;
    EachOf(_checkpoints, [&](GameEntity* checkpoint) {
        if (!checkpoint->hasCheckpointID() || !checkpoint->hasPosition() ||
            checkpoint->checkpointID()->CheckpointID != selected->CheckpointID)
            return;
        const Vector3 at = checkpoint->position()->Position;
        // Only x and y come from the checkpoint; the player keeps its own depth, or gets 0 if it
        // had no position yet.
        const float z = player->hasPosition() ? player->position()->Position.z : 0.0f;
        player->ReplacePosition({at.x, at.y, z});
    });
}

SkipResurrectionSystem::SkipResurrectionSystem(Contexts& contexts)
    : _game(contexts.game()), _disabled(contexts.game().GetGroup(GameMatcher::DisableResurrect())) {}

// Compares against where the player stands now, so the move to the selected checkpoint has to come
// first; otherwise the entities between the level start and the checkpoint would stay. An entity
// at exactly the player's x is kept.
void SkipResurrectionSystem::Initialize() {
    const GameEntity* player = _game.playerEntity();
    if (player == nullptr || !player->hasPosition()) return;
    const float px = player->position()->Position.x;
    EachOf(_disabled, [px](GameEntity* e) {
        if (!e->hasPosition() || e->position()->Position.x >= px) return;
        // Set before Destroy, so the asset flag is already there for whatever handles the
        // destruction.
        e->isRemoveAssetIfDestroyed(true);
        e->isDestroy(true);
    });
}

// --- checkpoints and the map end ---

void OnCheckpointCollisionSystem::Execute(GameEntity* entityA, GameEntity* entityB, CommandEntity*) {
    if (entityA == nullptr || entityB == nullptr || !entityA->isPlayer() || !entityB->isCheckpoint()) return;
    // Cleared before anything else, so a second contact with the same checkpoint, say from another
    // collider, fails the guard above and refills nothing.
    entityB->isCheckpoint(false);
    if (entityA->hasHealth() && entityA->hasMaxHealth()) {
        const float half = LevelFlowConstants::CHECKPOINT_REFILL * entityA->maxHealth()->MaxHealth;
        const float health = entityA->health()->Health;
        // With a MaxHealth of 100 and a Health of 30 this adds 20; at 80 it adds nothing. Health
        // changes still pending on the player are not counted in.
        if (health <= half) GameContextExtension::AddOrReplaceHealthConsumption(entityA, half - health);
    } else {
        engine::Log::warning("The player, " + ContentReport::Describe(*entityA) +
                             ", has no Health or MaxHealth: the checkpoint does not refill it");
    }
    if (!entityB->hasCheckpointID()) {
        engine::Log::warning("A checkpoint without CheckpointID, " + ContentReport::Describe(*entityB) +
                             ", was taken; the selection stays");
        return;
    }
    const int id = entityB->checkpointID()->CheckpointID;
    const SelectedCheckpointIDComponent* selected = _meta.selectedCheckpointID();
    // With 3 selected, touching checkpoint 1 keeps 3. After a clear to -1, an ID of 0 or more
    // wins.
    if (selected == nullptr || id > selected->CheckpointID) _meta.ReplaceSelectedCheckpointID(id);
}

void OnMapEndCollisionSystem::Execute(GameEntity* entityA, GameEntity* entityB, CommandEntity*) {
    if (entityA == nullptr || entityB == nullptr || !entityA->isPlayer() || !entityB->isMapEnd()) return;
    // Taking the flag off first lets one map end produce a single MapFinished entity, however many
    // contacts follow.
    entityB->isMapEnd(false);
    _game.CreateEntity()->isMapFinished(true);
}

OnMapFinishSystem::OnMapFinishSystem(Contexts& contexts)
    : EventReactiveSystem(CreateCollector(contexts.game(), GameMatcher::MapFinished())), _contexts(contexts) {}

void OnMapFinishSystem::OnTrigger() {
    const ActiveSceneComponent* active = _contexts.meta().activeScene();
    if (active == nullptr) {
        engine::Log::error("The map was finished without an active scene; nothing follows");
        return;
    }
    const int next = active->Index + 1;
    // With MAX_LEVEL_INDEX at 15, finishing level 14 still leads to 15, and finishing 15 shows the
    // message. The scene lookup is skipped for the last level.
    const bool last = active->Index >= Constants::MAX_LEVEL_INDEX;
    const bool missing = !last && !LevelSceneExists(next);
    if (missing)
        engine::Log::warning("The next level's scene " + LevelSceneName(next) +
                             " does not exist; the level counts as the last one");
    if (last || missing) {
        _contexts.input().CreateEntity()->AddMessage(LevelFlowConstants::LAST_LEVEL_LABEL,
                                                     LevelFlowConstants::LAST_LEVEL_TEXT,
                                                     LevelFlowConstants::LAST_LEVEL_YES, Action(), "", Action(), true);
        return;
    }
    // A level finished again records nothing new: another entity of the same key would only add to
    // what the game keeps until it quits.
    if (PlayerPrefsExtension::FindMap(_contexts.playerPrefs(), next) == nullptr)
        PlayerPrefsExtension::CreateNewMap(_contexts.playerPrefs(), next);
    // Requested after the record is made, so the level's map entry exists before the change is
    // handled.
    InputContextExtension::CreateChangeToMapInput(_contexts.input(), next);
}

ClearCheckpointSystem::ClearCheckpointSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.command(), CommandMatcher::ChangeScene())),
      _meta(contexts.meta()) {}

// Looks only at the first request of the batch. The active scene must still be the one being left:
// were it already updated, the indices would match and the old selection would carry over into
// another level.
void ClearCheckpointSystem::Execute(const std::vector<CommandEntity*>& entities) {
    const ChangeSceneComponent* change = entities.front()->changeScene();
    const ActiveSceneComponent* active = _meta.activeScene();
    bool clear = false;
    if (change->RequestedScene == Scenes::Game)
        clear = active == nullptr || active->Index != change->Index;
    else if (change->RequestedScene == Scenes::Menu)
        clear = true;
    if (clear) _meta.ReplaceSelectedCheckpointID(-1);
}

// --- death and reload ---

namespace {
// The timer carries MapReload together with a Cooldown, and ReloadMapSystem's filter turns away
// entities with a Cooldown, so the restart waits until the Cooldown is gone.
void CreateReloadTimer(GameContext& game, float delay) {
    GameEntity* e = game.CreateEntity();
    e->AddCooldown(0.0f, delay);
    e->isMapReload(true);
}
}  // namespace

DelayReloadWhenAlienPlayerDiesSystem::DelayReloadWhenAlienPlayerDiesSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Dead())), _game(contexts.game()) {}

// Ignores the list on purpose: one timer is enough, however many entities matched.
void DelayReloadWhenAlienPlayerDiesSystem::Execute(const std::vector<GameEntity*>&) {
    CreateReloadTimer(_game, LevelFlowConstants::ALIEN_RELOAD_DELAY);
}

ReloadMapOnPlayerDeathSystem::ReloadMapOnPlayerDeathSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Dead())), _game(contexts.game()) {}

void ReloadMapOnPlayerDeathSystem::Execute(const std::vector<GameEntity*>&) {
    CreateReloadTimer(_game, PlayerConstants::DELAY_BEFORE_SCENE_CHANGE());
}

ReloadMapSystem::ReloadMapSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::MapReload())),
      _contexts(contexts),
      _reloads(contexts.game().GetGroup(GameMatcher::MapReload())) {}

void ReloadMapSystem::Execute(const std::vector<GameEntity*>&) {
    bool waiting = false;
    // Two timers may run at once, one from each death system. When the shorter ends, the longer
    // still has its Cooldown and holds the restart back, so the level restarts when the last one
    // ends.
    EachOf(_reloads, [&waiting](GameEntity* e) { waiting = waiting || e->hasCooldown(); });
    if (waiting) return;
    if (!_contexts.meta().hasActiveScene()) {
        engine::Log::error("The map cannot be reloaded without an active scene");
        return;
    }
    InputContextExtension::CreateRestartMapInput(_contexts);
}

// --- cinematics ---

ActivateCinematicSystem::ActivateCinematicSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Activate())),
      _prefs(contexts.playerPrefs()),
      _cinematics(contexts.game().GetGroup(GameMatcher::Cinematic())) {}

void ActivateCinematicSystem::Execute(const std::vector<GameEntity*>& entities) {
    // Every cinematic is switched off first, so at most one is active afterwards. This happens
    // even when the new one turns out to be watched already and is not started.
    EachOf(_cinematics, [](GameEntity* e) { e->isActive(false); });
    GameEntity* cinematic = entities.front();
    const CinematicWatchedComponent* watched = _prefs.cinematicWatched();
    // The preference holds all watched types combined, so an overlap means this type was seen
    // before. The filter guarantees that the cinematic type is present.
    if (watched != nullptr && Overlaps(watched->Cinematic, cinematic->cinematicType()->Type)) return;
    cinematic->isActive(true);
    engine::App::keepScreenOn(true);
}

void ActivateCinematicSystem::TearDown() {
    // Releases the screen only if it is being held, so leaving a level without a running cinematic
    // changes nothing.
    if (engine::App::screenKeptOn()) engine::App::keepScreenOn(false);
}

OnActiveCinematicSystem::OnActiveCinematicSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Active())),
      _game(contexts.game()),
      _meta(contexts.meta()) {}

void OnActiveCinematicSystem::Execute(const std::vector<GameEntity*>&) {
    _meta.isSwitchToCinematicMode(true);
    if (GameEntity* player = _game.playerEntity()) player->isFreezePosition(true);
}

RemoveActivateFromCinematicEntitySystem::RemoveActivateFromCinematicEntitySystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Activate())) {}

// Has to run after ActivateCinematicSystem, whose filter still needs Activate to be set.
void RemoveActivateFromCinematicEntitySystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) e->isActivate(false);
}

OnCinematicFinishedSystem::OnCinematicFinishedSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Finished())),
      _game(contexts.game()),
      _meta(contexts.meta()),
      _prefs(contexts.playerPrefs()) {}

void OnCinematicFinishedSystem::Execute(const std::vector<GameEntity*>& entities) {
    GameEntity* cinematic = entities.front();
    const CinematicEnumType type =
        cinematic->hasCinematicType() ? cinematic->cinematicType()->Type : CinematicEnumType::None;
    // After a holographic projection the player stays frozen; the level's content releases it.
    if (type != CinematicEnumType::HolographicProjection)
        if (GameEntity* player = _game.playerEntity()) player->isFreezePosition(false);
    _meta.isSwitchToPlayingMode(true);
    const CinematicWatchedComponent* watched = _prefs.cinematicWatched();
    // Merges this type into those already watched, so earlier ones are kept and
    // ActivateCinematicSystem skips this one next time.
    _prefs.ReplaceCinematicWatched((watched != nullptr ? watched->Cinematic : CinematicEnumType::None) | type);
    cinematic->isActivate(false);
    // Without Finished the entity no longer passes this system's filter; Dead then hands it to the
    // systems that collect the dead.
    cinematic->isFinished(false);
    cinematic->isDead(true);
    engine::App::keepScreenOn(false);
}

InputFinishActiveCinematicSystem::InputFinishActiveCinematicSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.input(), InputMatcher::FinishActiveCinematic())),
      _active(contexts.game().GetGroup(
          GameMatcher::AllOf({GameComponentsLookup::Cinematic, GameComponentsLookup::Active}))) {}

// Only marks the cinematics. Unfreezing the player, switching the mode and recording them as
// watched are left to OnCinematicFinishedSystem, whose filter needs both Active and Finished.
void InputFinishActiveCinematicSystem::Execute(const std::vector<InputEntity*>&) {
    EachOf(_active, [](GameEntity* e) { e->isFinished(true); });
}

}  // namespace bix
