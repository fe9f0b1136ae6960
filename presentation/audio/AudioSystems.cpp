/*
 * Turns changes of entities into calls on the sound registry. The Game systems react to a new ID,
 * a death or a bite, and the filters in the header guarantee the components their Execute reads
 * without asking. The PlayerPrefs systems share one base that pushes a stored volume at initialise
 * and again on later changes. Music starts from an initialise step guarded by a flag.
 */
#include "presentation/audio/AudioSystems.h"

#include "engine/core/Math.h"
#include "presentation/audio/AudioManager.h"

namespace bix {

// The table pointer is taken once here and used by each Execute, so the table must outlive this
// system.
PlaySpawnSoundSystem::PlaySpawnSoundSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::ID())),
      spawnSoundDB(&SpawnSoundDatabase::Instance()) {}

void PlaySpawnSoundSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        const SpawnSoundData* record = spawnSoundDB->Query(e->iD()->ID);
        if (record == nullptr) continue;
        // AudioID serves here as a position in AudioItems: 3 plays AudioItems[3]. The death system
        // below compares its AudioID with AudioItem::ID instead, so the two numbers are not
        // interchangeable.
        if (e->hasPosition())
            AudioManager::PlaySound(record->AudioID, e->position()->Position);
        else
            AudioManager::PlaySound(record->AudioID);
    }
}

PlayDeathSoundSystem::PlayDeathSoundSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), {Added(GameMatcher::Dead()), Added(GameMatcher::Bitten())})),
      gameContext(contexts.game()) {
    // The table loads now, with the tree, rather than at the first death of a level.
    DeathSoundDatabase::Instance();
}

float PlayDeathSoundSystem::FoodPitchBonus(GameContext& game) {
    GameEntity* player = game.playerEntity();
    if (player == nullptr || !player->hasHealth() || !player->hasMaxHealth()) return 0.0f;
    const float maxHealth = player->maxHealth()->MaxHealth;
    // A player without health to fill has no ratio: no bonus rather than a division by zero.
    if (!(maxHealth > 0.0f)) return 0.0f;
    // Health 50 of 100 gives 0.5 x 0.172 = 0.086. The clamp holds health above the maximum at
    // 0.172 and negative health at 0.
    return engine::lerp(0.0f, MaxFoodPitchBonus, engine::clamp01(player->health()->Health / maxHealth));
}

void PlayDeathSoundSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        const DeathSoundData* record = DeathSoundDatabase::Instance().Query(e->iD()->ID);
        if (record == nullptr) continue;
        AudioManager& am = AudioManager::Instance();
        AudioItem* item = nullptr;
        // The first match wins. Without one, item stays null and the entity is silent.
        for (AudioItem& candidate : am.AudioItems)
            if (candidate.ID == record->AudioID) {
                item = &candidate;
                break;
            }
        if (item == nullptr) continue;
        // The bonus goes onto a local copy, so the registry's own pitch never drifts. An item at
        // 1.0 eaten at full health plays at 1.172.
        float pitch = item->Pitch;
        if (e->hasHeal()) pitch += FoodPitchBonus(gameContext);
        if (e->hasPosition())
            am.PlaySound(item, e->position()->Position, pitch);
        else
            am.PlaySound(item, pitch);
    }
}

PlayFoodSpawnSoundSystem::PlayFoodSpawnSoundSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Dead())) {}

void PlayFoodSpawnSoundSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities)
        AudioManagerGenerated::bix_food_emit.Play(e->hasCollisionPoint() ? e->collisionPoint()->CollisionPoint
                                                                         : e->position()->Position);
}

// A dead entity with an ID, Droppable and Position passes both the death and the food filter, so
// it can start two sounds.
ScenaAudioFeature::ScenaAudioFeature(Contexts& contexts) : Feature("ScenaAudioFeature") {
    Add(std::make_shared<PlaySpawnSoundSystem>(contexts));
    Add(std::make_shared<PlayDeathSoundSystem>(contexts));
    Add(std::make_shared<PlayFoodSpawnSoundSystem>(contexts));
}

// The three callbacks are plain function pointers, so the lambdas a derived class passes must not
// capture anything.
VolumeChangedSystem::VolumeChangedSystem(Contexts& contexts, const PlayerPrefsMatcher::MatcherType& volume, Has has,
                                         Read read, Apply apply)
    : ReactiveSystem(CreateCollector(contexts.playerPrefs(), volume)),
      _group(contexts.playerPrefs().GetGroup(volume)),
      _has(has),
      _read(read),
      _apply(apply) {}

// Pushes the volume that is already stored. With an empty group nothing is applied and the
// registry keeps its own setting.
void VolumeChangedSystem::Initialize() {
    // The group holds the one entity the defaults made; more would be a damaged save, and the
    // first of them is taken rather than failing.
    for (Entity* e : _group) {
        _apply(_read(static_cast<PlayerPrefsEntity*>(e)));
        break;
    }
}

// The lambda around MusicVolume picks the setter from its two overloads.
MusicChangedSystem::MusicChangedSystem(Contexts& contexts)
    : VolumeChangedSystem(
          contexts, PlayerPrefsMatcher::MusicVolume(), [](const PlayerPrefsEntity* e) { return e->hasMusicVolume(); },
          [](const PlayerPrefsEntity* e) { return e->musicVolume()->MusicVolume; },
          [](float v) { AudioManager::MusicVolume(v); }) {}

SoundChangedSystem::SoundChangedSystem(Contexts& contexts)
    : VolumeChangedSystem(
          contexts, PlayerPrefsMatcher::SoundVolume(), [](const PlayerPrefsEntity* e) { return e->hasSoundVolume(); },
          [](const PlayerPrefsEntity* e) { return e->soundVolume()->SoundVolume; },
          [](float v) { AudioManager::SoundEffectsVolume(v); }) {}

void InitializeMusicSystem::Initialize() {
    if (isInitialized) return;
    // Set before the play, whose result is ignored: a play that returns no player is not tried
    // again.
    isInitialized = true;
    AudioManagerGenerated::gameplay_music.Play();
}

}  // namespace bix
