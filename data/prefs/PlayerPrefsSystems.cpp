#include "data/prefs/PlayerPrefsSystems.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "data/storage/StorageManager.h"
#include "data/stored/JsonEntityExtension.h"
#include "engine/core/Log.h"

namespace bix {

namespace {

void MarkDirty(Entity* entity, int index) {
    // Clearing Dirty is no change, nor is anything that happens while the entity is destroyed.
    if (index == PlayerPrefsComponentsLookup::Dirty || !entity->isEnabled()) return;
    static_cast<PlayerPrefsEntity*>(entity)->isDirty(true);
}

bool IsLevelIndex(const PlayerPrefsEntity& entity) {
    if (!entity.hasID()) return false;
    const std::int32_t level = entity.iD()->ID;
    return level >= 0 && level <= PlayerPrefsKeys::MaxLevelIndex;
}

// The key a level's record is stored under: "map_" + its index.
std::string MapKey(std::int32_t id) { return std::string(PlayerPrefsKeys::MapPrefix) + std::to_string(id); }

}  // namespace

PlayerPrefsEntity* PlayerPrefsExtension::CreateNewMap(PlayerPrefsContext& playerPrefsContext, std::int32_t id,
                                                      PlayerPrefsEntity* newMapEntity) {
    PlayerPrefsEntity* entity = newMapEntity != nullptr ? newMapEntity : playerPrefsContext.CreateEntity();
    entity->ReplaceCloudKey(MapKey(id));
    entity->isMap(true);
    entity->AddID(id);
    return entity;
}

PlayerPrefsEntity* PlayerPrefsExtension::FindMap(PlayerPrefsContext& playerPrefsContext, std::int32_t id) {
    const std::string key = MapKey(id);
    for (Entity* member : playerPrefsContext.GetGroup(PlayerPrefsMatcher::Map())) {
        auto* entity = static_cast<PlayerPrefsEntity*>(member);
        if (entity->hasID() && entity->iD()->ID == id && entity->hasCloudKey() && entity->cloudKey()->CloudKey == key)
            return entity;
    }
    return nullptr;
}

bool LoadPlayerPrefsSystem::Repeats(const PlayerPrefsEntity& entity, const std::vector<std::string>& keys) {
    if (entity.hasCloudKey() && std::find(keys.begin(), keys.end(), entity.cloudKey()->CloudKey) != keys.end())
        return true;
    // The settings that the game reads from one entity each.
    return (entity.hasSoundVolume() && _context.GetGroup(PlayerPrefsMatcher::SoundVolume()).count() > 1) ||
           (entity.hasMusicVolume() && _context.GetGroup(PlayerPrefsMatcher::MusicVolume()).count() > 1) ||
           (entity.hasColorIndex() && _context.GetGroup(PlayerPrefsMatcher::ColorIndex()).count() > 1);
}

void LoadPlayerPrefsSystem::Initialize() {
    const std::shared_ptr<PlayerPrefsLocalStorage> record = StorageManager::Data<PlayerPrefsLocalStorage>();
    // The next save moves the file read over the backup: after a read that took no entry, or not
    // every one, the store keeps a backup that holds more first.
    const auto notWhole = [] { StorageManager::KeepBackupBeforeNextWrite(StoredType::Of<PlayerPrefsLocalStorage>()); };
    if (!record || !record->Entries || record->Entries->empty()) {
        notWhole();
        return;
    }
    std::vector<PlayerPrefsLocalStorageEntry>& entries = *record->Entries;
    bool whole = entries.size() <= PlayerPrefsKeys::MaxEntries;
    if (!whole)
        engine::Log::error("The save holds " + std::to_string(entries.size()) + " entries; only the first " +
                           std::to_string(PlayerPrefsKeys::MaxEntries) + " are read");
    const std::size_t read = std::min(entries.size(), PlayerPrefsKeys::MaxEntries);
    std::vector<std::string> keys;  // of the entities kept
    std::vector<std::size_t> repeats;
    for (std::size_t i = 0; i < read; ++i) {
        PlayerPrefsEntity* entity = _context.CreateEntity();
        JsonEntityExtension::ApplyBlueprint(*entity, _context, entries[i].Value, false);
        if (!entity->isEnabled()) {
            whole = false;
            continue;
        }
        // A stored component that could not be made, or that repeats one of the entity's, is not taken.
        if (entity->GetComponentIndices().size() < entries[i].Value.Components.size()) whole = false;
        // A level index from the file later names a scene: only the levels that exist count.
        if (entity->isMap() && !IsLevelIndex(*entity)) {
            whole = false;
            engine::Log::error("The saved entry " + entries[i].Key + " names no level from 0 to " +
                               std::to_string(PlayerPrefsKeys::MaxLevelIndex) + "; it is ignored");
            entity->Destroy();
        } else if (Repeats(*entity, keys)) {
            repeats.push_back(i);
            entity->Destroy();
        } else if (entity->hasCloudKey()) {
            keys.push_back(entity->cloudKey()->CloudKey);
        }
    }
    if (!whole || !repeats.empty()) notWhole();
    if (repeats.empty()) return;
    // The first of each is the one the game reads and the saves write; the rest leave the record
    // too, so that the next save writes the file without them.
    std::string named;
    for (const std::size_t i : repeats) named += (named.empty() ? "" : ", ") + entries[i].Key;
    for (auto it = repeats.rbegin(); it != repeats.rend(); ++it)
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(*it));
    engine::Log::error("The save repeats a key or a setting in " + std::to_string(repeats.size()) +
                       (repeats.size() == 1 ? " entry (" : " entries (") + named +
                       "); the first of each is kept and the repeats are dropped");
}

RegisterPlayerPrefsChangeWatcherSystem::~RegisterPlayerPrefsChangeWatcherSystem() {
    for (GroupBase* group : _groups) {
        group->OnEntityAdded.Remove<&RegisterPlayerPrefsChangeWatcherSystem::Changed>(this);
        group->OnEntityRemoved.Remove<&RegisterPlayerPrefsChangeWatcherSystem::Changed>(this);
    }
}

void RegisterPlayerPrefsChangeWatcherSystem::Changed(GroupBase*, Entity* entity, int index, IComponent*) {
    MarkDirty(entity, index);
}

void RegisterPlayerPrefsChangeWatcherSystem::Initialize() {
    if (_registered) return;
    _registered = true;
    // A replacement reaches its group as a removal and an addition.
    for (int index = 0; index < PlayerPrefsComponentsLookup::TotalComponents; ++index) {
        if (index == PlayerPrefsComponentsLookup::Dirty) continue;
        GroupBase& group = _context.GetGroup(PlayerPrefsMatcher::AllOf({index}));
        group.OnEntityAdded.Add<&RegisterPlayerPrefsChangeWatcherSystem::Changed>(this);
        group.OnEntityRemoved.Add<&RegisterPlayerPrefsChangeWatcherSystem::Changed>(this);
        _groups.push_back(&group);
    }
    _context.OnEntityCreated.Add(
        [](ContextBase*, Entity* entity) { static_cast<PlayerPrefsEntity*>(entity)->isDirty(true); });
}

SavePlayerPrefsSystem::SavePlayerPrefsSystem(Contexts& contexts)
    : EventReactiveSystem(CreateCollector(contexts.playerPrefs(), PlayerPrefsMatcher::SavePlayerPrefs())),
      _context(contexts.playerPrefs()),
      _dirty(contexts.playerPrefs().GetGroup(PlayerPrefsMatcher::Dirty())) {
    PlayerPrefsLocalStorage::SetWriter(this);
}

SavePlayerPrefsSystem::~SavePlayerPrefsSystem() { PlayerPrefsLocalStorage::ClearWriter(this); }

void SavePlayerPrefsSystem::WriteDirty(PlayerPrefsLocalStorage& record) {
    if (!record.Entries) record.Entries.emplace();
    std::vector<PlayerPrefsEntity*>& buffer = PlayerPrefsContext::EntityBuffer;
    _dirty.GetEntities(buffer);
    for (PlayerPrefsEntity* entity : buffer) {
        entity->isDirty(false);
        if (!entity->hasCloudKey()) {
            engine::Log::error("Missing cloud key for entity: " + entity->ToString());
            continue;
        }
        PlayerPrefsJsonEntity stored = PlayerPrefsJsonEntity::CreateNew(entity);
        // The key alone is nothing to keep.
        if (stored.Components.size() > 1) record.Write(entity->cloudKey()->CloudKey, std::move(stored));
    }
    buffer.clear();
}

void SavePlayerPrefsSystem::OnTrigger() {
    const std::shared_ptr<PlayerPrefsLocalStorage> record = StorageManager::Data<PlayerPrefsLocalStorage>();
    WriteDirty(*record);
    _context.forceSavePlayerPrefs(false);
    // Written at once; a failed write is reported by the store, and the record in memory keeps the
    // change for the next write.
    StorageManager::Set(record, true);
}

ValidatePlayerPrefsSystem::ValidatePlayerPrefsSystem(Contexts& contexts)
    : EventReactiveSystem(CreateCollector(contexts.playerPrefs(), PlayerPrefsMatcher::ValidatePlayerPrefs())),
      _context(contexts.playerPrefs()) {}

void ValidatePlayerPrefsSystem::Validate() {
    const auto missing = [this](const PlayerPrefsMatcher::MatcherType& matcher, std::string_view key) {
        if (_context.GetGroup(matcher).count() > 0) return static_cast<PlayerPrefsEntity*>(nullptr);
        PlayerPrefsEntity* entity = _context.CreateEntity();
        entity->AddCloudKey(std::string(key));
        return entity;
    };
    if (PlayerPrefsEntity* e = missing(PlayerPrefsMatcher::SoundVolume(), PlayerPrefsKeys::Sound))
        e->AddSoundVolume(1.0f);
    if (PlayerPrefsEntity* e = missing(PlayerPrefsMatcher::MusicVolume(), PlayerPrefsKeys::Music))
        e->AddMusicVolume(1.0f);
    if (PlayerPrefsEntity* e = missing(PlayerPrefsMatcher::ColorIndex(), PlayerPrefsKeys::Color)) e->AddColorIndex(0);
    if (PlayerPrefsEntity* e = missing(PlayerPrefsMatcher::Map(), MapKey(0)))
        PlayerPrefsExtension::CreateNewMap(_context, 0, e);
    _context.forceValidatePlayerPrefs(false);
}

PlayerPrefsSystems::PlayerPrefsSystems(Contexts& contexts) : Feature("PlayerPrefsSystems") {
    Add(std::make_shared<LoadPlayerPrefsSystem>(contexts));
    Add(std::make_shared<RegisterPlayerPrefsChangeWatcherSystem>(contexts));
    Add(std::make_shared<SavePlayerPrefsSystem>(contexts));
    Add(std::make_shared<ValidatePlayerPrefsSystem>(contexts));
}

}  // namespace bix
