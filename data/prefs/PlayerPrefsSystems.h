#pragma once

// Settings and progress as PlayerPrefs entities: each saved entity carries its storage key
// (CloudKey). At start the entities are rebuilt from the save record, a watcher marks every
// changed entity Dirty, a save request writes the dirty entities by key into the record and stores
// it at once, and missing defaults are made.
//
//   "sound"  CloudKey, SoundVolume (1.0)       "music"  CloudKey, MusicVolume (1.0)
//   "color"  CloudKey, ColorIndex (0)          "map_N"  CloudKey, ID = N, flag Map: level N reached

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/prefs/PlayerPrefsLocalStorage.h"
#include "ecs/ReactiveSystem.h"
#include "generated/Contexts.h"

namespace bix {

struct PlayerPrefsKeys {
    static constexpr std::string_view Sound = "sound";
    static constexpr std::string_view Music = "music";
    static constexpr std::string_view Color = "color";
    static constexpr std::string_view MapPrefix = "map_";
    // The last level; a saved level entry beyond it (or below 0) is ignored.
    static constexpr std::int32_t MaxLevelIndex = 15;
    // Saved entries read at most; the record keeps the rest untouched.
    static constexpr std::size_t MaxEntries = 1024;
};

class PlayerPrefsExtension {
public:
    // The entity (a new one when none is given) with CloudKey "map_" + id, the flag Map and ID id.
    static PlayerPrefsEntity* CreateNewMap(PlayerPrefsContext& playerPrefsContext, std::int32_t id,
                                           PlayerPrefsEntity* newMapEntity = nullptr);
    // The entity that records level id as CreateNewMap makes it (CloudKey "map_" + id, the flag Map
    // and ID id), or null when there is none.
    static PlayerPrefsEntity* FindMap(PlayerPrefsContext& playerPrefsContext, std::int32_t id);
};

// Rebuilds the entities of the save record, add-only, at initialise. Level entries outside
// 0..MaxLevelIndex are reported and not rebuilt. An entry that repeats the key of an earlier one,
// or a setting the game reads from a single entity (sound, music, colour), is dropped from the
// entities and the record, all of them reported in one log line: the first one is kept. A read
// that takes no entry, or not every one (a component that cannot be made, a level outside the
// game, a repeat, entries past MaxEntries), has the store keep the backup before the next save.
class LoadPlayerPrefsSystem final : public IInitializeSystem {
public:
    explicit LoadPlayerPrefsSystem(Contexts& contexts) : _context(contexts.playerPrefs()) {}
    void Initialize() override;

private:
    // Whether the entity just rebuilt repeats one kept before it (keys: theirs).
    bool Repeats(const PlayerPrefsEntity& entity, const std::vector<std::string>& keys);
    PlayerPrefsContext& _context;
};

// Marks changed entities Dirty: every new entity at once, and later every component added,
// replaced or removed (but Dirty itself, and nothing while the entity is being destroyed). The
// entities that exist already (those of the save) are watched too, without being marked. A group
// per component hears its changes, so that a new entity (a colour listener) subscribes nothing.
class RegisterPlayerPrefsChangeWatcherSystem final : public IInitializeSystem {
public:
    explicit RegisterPlayerPrefsChangeWatcherSystem(Contexts& contexts) : _context(contexts.playerPrefs()) {}
    ~RegisterPlayerPrefsChangeWatcherSystem() override;
    void Initialize() override;

private:
    void Changed(GroupBase* group, Entity* entity, int index, IComponent* component);

    PlayerPrefsContext& _context;
    std::vector<GroupBase*> _groups;
    bool _registered = false;
};

// On a save request: the dirty entities go into the record, the request is dropped and the record
// is written. It is also the record's writer, so that every other write (the pause handler's)
// takes the dirty entities in first.
class SavePlayerPrefsSystem final : public EventReactiveSystem<PlayerPrefsEntity>, public IPlayerPrefsWriter {
public:
    explicit SavePlayerPrefsSystem(Contexts& contexts);
    ~SavePlayerPrefsSystem() override;
    // Clears Dirty on each dirty entity and writes those with a key and more than the key.
    void WriteDirty(PlayerPrefsLocalStorage& record) override;

protected:
    void OnTrigger() override;

private:
    PlayerPrefsContext& _context;
    Group<PlayerPrefsEntity>& _dirty;
};

// Makes the missing defaults at initialise and on each validation request.
class ValidatePlayerPrefsSystem final : public EventReactiveSystem<PlayerPrefsEntity>, public IInitializeSystem {
public:
    explicit ValidatePlayerPrefsSystem(Contexts& contexts);
    void Initialize() override { Validate(); }

protected:
    void OnTrigger() override { Validate(); }

private:
    void Validate();
    PlayerPrefsContext& _context;
};

class PlayerPrefsSystems final : public Feature {
public:
    explicit PlayerPrefsSystems(Contexts& contexts);
};

}  // namespace bix
