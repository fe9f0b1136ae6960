#pragma once

// Level flow: how a level starts (baked entities, a zero first tick, the player at the selected
// checkpoint, passed enemies removed), how it is left (the map end leads to the next level, the
// player's death restarts the same one after a delay) and the cinematics that freeze the player
// and switch the game mode while they play.

#include <string>
#include <vector>

#include "ecs/ReactiveSystem.h"
#include "gameplay/health/HealthSystems.h"
#include "generated/Contexts.h"

namespace bix {

struct Constants {
    static constexpr int MAX_LEVEL_INDEX = 15;
};

struct LevelFlowConstants {
    static constexpr float ALIEN_RELOAD_DELAY = 2.5f;
    static constexpr float CHECKPOINT_REFILL = 0.5f;  // of MaxHealth
    static constexpr const char* LAST_LEVEL_LABEL = "Congratulation!";
    static constexpr const char* LAST_LEVEL_TEXT =
        "You've reached the last level! This is a beta version though. The finale is coming soon! Stay tuned!";
    static constexpr const char* LAST_LEVEL_YES = "OK";
};

// The name of a level's scene ("BakedLevel" and the index), and whether the build list holds it.
std::string LevelSceneName(int index);
bool LevelSceneExists(int index);

// --- level start ---

class ForceZeroTickSystem final : public IInitializeSystem {
public:
    explicit ForceZeroTickSystem(Contexts& contexts) : _contexts(contexts) {}
    void Initialize() override;

private:
    Contexts& _contexts;
};

// Runs the level scene's initialiser of baked entities. A scene without one is reported by name
// and the level runs without baked entities.
class InitializeBakedEntitiesSystem final : public IInitializeSystem {
public:
    InitializeBakedEntitiesSystem() = default;
    void Initialize() override;
};

class PlayerToCheckpointSystem final : public IInitializeSystem {
public:
    explicit PlayerToCheckpointSystem(Contexts& contexts);
    void Initialize() override;

private:
    Contexts& _contexts;
    Group<GameEntity>& _checkpoints;
};

class SkipResurrectionSystem final : public IInitializeSystem {
public:
    explicit SkipResurrectionSystem(Contexts& contexts);
    void Initialize() override;

private:
    GameContext& _game;
    Group<GameEntity>& _disabled;
};

// --- checkpoints and the map end ---

// The player takes a checkpoint once per level load: a refill up to half of MaxHealth and a
// selection that only moves forwards. A player without Health or MaxHealth gets no refill.
class OnCheckpointCollisionSystem final : public ContactSystem {
public:
    explicit OnCheckpointCollisionSystem(Contexts& contexts) : ContactSystem(contexts), _meta(contexts.meta()) {}

protected:
    void Execute(GameEntity* entityA, GameEntity* entityB, CommandEntity* input) override;

private:
    MetaContext& _meta;
};

class OnMapEndCollisionSystem final : public ContactSystem {
public:
    explicit OnMapEndCollisionSystem(Contexts& contexts) : ContactSystem(contexts), _game(contexts.game()) {}

protected:
    void Execute(GameEntity* entityA, GameEntity* entityB, CommandEntity* input) override;

private:
    GameContext& _game;
};

// Once per frame with a new MapFinished: the next level is recorded (unless a record of it exists)
// and requested; after the last level, or when the next level's scene does not exist, the last-level
// message shows instead.
class OnMapFinishSystem final : public EventReactiveSystem<GameEntity> {
public:
    explicit OnMapFinishSystem(Contexts& contexts);

protected:
    void OnTrigger() override;

private:
    Contexts& _contexts;
};

// Keeps the selected checkpoint for a restart of the current level and while loading; clears it
// (-1) for another level or the menu.
class ClearCheckpointSystem final : public UnfilteredReactiveSystem<CommandEntity> {
public:
    explicit ClearCheckpointSystem(Contexts& contexts);

protected:
    void Execute(const std::vector<CommandEntity*>& entities) override;

private:
    MetaContext& _meta;
};

// --- death and reload ---

// One reload timer a frame when the collected dead match; the timer's end re-adds MapReload.
class DelayReloadWhenAlienPlayerDiesSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit DelayReloadWhenAlienPlayerDiesSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->isDead() && e->isAlien(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& _game;
};

class ReloadMapOnPlayerDeathSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit ReloadMapOnPlayerDeathSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->isPlayer(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& _game;
};

// Restarts the level once no reload timer runs any more.
class ReloadMapSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit ReloadMapSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return !e->hasCooldown(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    Contexts& _contexts;
    Group<GameEntity>& _reloads;
};

// --- cinematics ---

// A cinematic that starts keeps the screen awake until it finishes; leaving the level while one
// plays gives the screen back too.
class ActivateCinematicSystem final : public ReactiveSystem<GameEntity>, public ITearDownSystem {
public:
    explicit ActivateCinematicSystem(Contexts& contexts);
    void TearDown() override;

protected:
    bool Filter(GameEntity* e) override { return e->isCinematic() && e->isActivate() && e->hasCinematicType(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    PlayerPrefsContext& _prefs;
    Group<GameEntity>& _cinematics;
};

class OnActiveCinematicSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit OnActiveCinematicSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->isCinematic() && e->isActive(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& _game;
    MetaContext& _meta;
};

class RemoveActivateFromCinematicEntitySystem final : public ReactiveSystem<GameEntity> {
public:
    explicit RemoveActivateFromCinematicEntitySystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->isCinematic() && e->isActivate(); }
    void Execute(const std::vector<GameEntity*>& entities) override;
};

class OnCinematicFinishedSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit OnCinematicFinishedSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->isCinematic() && e->isActive() && e->isFinished(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& _game;
    MetaContext& _meta;
    PlayerPrefsContext& _prefs;
};

// A tap on the cinematic screen: every active cinematic is finished in the same frame.
class InputFinishActiveCinematicSystem final : public UnfilteredReactiveSystem<InputEntity> {
public:
    explicit InputFinishActiveCinematicSystem(Contexts& contexts);

protected:
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    Group<GameEntity>& _active;
};

}  // namespace bix
