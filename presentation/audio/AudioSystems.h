#pragma once

// What decides when a sound plays: Game systems for spawn, death and food sounds, the in-game
// music start, and the PlayerPrefs systems that carry the saved volumes into the registry.

#include <vector>

#include "data/tables/Databases.h"
#include "ecs/ReactiveSystem.h"
#include "generated/Contexts.h"

namespace bix {

// A Game entity that receives its template identifier plays the spawn sound of its table record
// (an index into the registry's items) at its Position, else at the world origin.
class PlaySpawnSoundSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit PlaySpawnSoundSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->hasID(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    const SpawnSoundDatabase* spawnSoundDB;
};

// A Game entity that dies or is bitten plays the first item whose ID is its death record's; food
// (Heal) sounds higher the fuller the player's health.
class PlayDeathSoundSystem final : public ReactiveSystem<GameEntity> {
public:
    static constexpr float MaxFoodPitchBonus = 0.172f;
    explicit PlayDeathSoundSystem(Contexts& contexts);

    // The pitch bonus of food for the player's health: 0 without a player, its health or a
    // positive MaxHealth, else Lerp(0, 0.172, Health / MaxHealth) with the ratio clamped.
    static float FoodPitchBonus(GameContext& game);

protected:
    bool Filter(GameEntity* e) override { return (e->isDead() || e->hasBitten()) && e->hasID(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& gameContext;
};

// A dead food dropper plays "bix_food_emit" where it was hit, else at its Position.
class PlayFoodSpawnSoundSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit PlayFoodSpawnSoundSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->isDead() && e->hasDroppable() && e->hasPosition(); }
    void Execute(const std::vector<GameEntity*>& entities) override;
};

class ScenaAudioFeature final : public Feature {
public:
    explicit ScenaAudioFeature(Contexts& contexts);
};

// Carries one saved volume of the PlayerPrefs entities into the registry: at initialise from the
// entity that holds it, later from each new or replaced value.
class VolumeChangedSystem : public ReactiveSystem<PlayerPrefsEntity>, public IInitializeSystem {
public:
    void Initialize() override;

protected:
    using Has = bool (*)(const PlayerPrefsEntity*);
    using Read = float (*)(const PlayerPrefsEntity*);
    using Apply = void (*)(float);
    VolumeChangedSystem(Contexts& contexts, const PlayerPrefsMatcher::MatcherType& volume, Has has, Read read,
                        Apply apply);
    bool Filter(PlayerPrefsEntity* e) override { return _has(e); }
    void Execute(const std::vector<PlayerPrefsEntity*>& entities) override { _apply(_read(entities.front())); }

private:
    Group<PlayerPrefsEntity>& _group;
    Has _has;
    Read _read;
    Apply _apply;
};

// The saved music volume (the "music" entity) becomes AudioManager::MusicVolume.
class MusicChangedSystem final : public VolumeChangedSystem {
public:
    explicit MusicChangedSystem(Contexts& contexts);
};

// The saved sound volume (the "sound" entity) becomes AudioManager::SoundEffectsVolume.
class SoundChangedSystem final : public VolumeChangedSystem {
public:
    explicit SoundChangedSystem(Contexts& contexts);
};

// Starts the in-game music at the first entry into the game scene mode of the run; later entries
// leave it alone.
class InitializeMusicSystem final : public IInitializeSystem {
public:
    void Initialize() override;
    bool isInitialized = false;
};

// Holds the Game context for the listener's place in the game systems; its entry step has
// nothing to do (the camera view switches the listener).
class InitializeAudioListenerSystem final : public IInitializeSystem {
public:
    explicit InitializeAudioListenerSystem(Contexts& contexts) : context(contexts.game()) {}
    void Initialize() override {}

private:
    GameContext& context;
};

}  // namespace bix
