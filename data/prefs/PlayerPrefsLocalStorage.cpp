/*
 * Keeps keyed records in an optional list searched from the front, tells whether an earlier copy's
 * records are all still held, and hands saving to a writer if one is set.
 */
#include "data/prefs/PlayerPrefsLocalStorage.h"

#include <set>
#include <utility>

namespace bix {

PlayerPrefsLocalStorageEntry* PlayerPrefsLocalStorage::Get(std::string_view key) {
    if (!Entries) return nullptr;
    for (PlayerPrefsLocalStorageEntry& entry : *Entries)
        if (entry.Key == key) return &entry;
    return nullptr;
}

void PlayerPrefsLocalStorage::Write(const std::string& cloudKey, PlayerPrefsJsonEntity jsonData) {
    // A known key is overwritten in place, so Write adds no second entry for it.
    if (PlayerPrefsLocalStorageEntry* entry = Get(cloudKey)) {
        entry->Value = std::move(jsonData);
        return;
    }
    if (!Entries) Entries.emplace();
    Entries->push_back({cloudKey, std::move(jsonData)});
}

bool PlayerPrefsLocalStorage::Holds(const Object& backup) const {
    const auto* earlier = dynamic_cast<const PlayerPrefsLocalStorage*>(&backup);
    // A backup of another type or without a list has no records to miss.
    if (earlier == nullptr || !earlier->Entries) return true;
    // Compared as their compact JSON, through a set, so that large records stay cheap.
    std::set<std::string, std::less<>> held;
    if (Entries)
        for (const PlayerPrefsLocalStorageEntry& entry : *Entries) held.insert(engine::dumpJson(WriteJsonValue(entry)));
    // A changed value counts as missing, while entries added since the backup do not matter.
    for (const PlayerPrefsLocalStorageEntry& entry : *earlier->Entries)
        if (!held.contains(engine::dumpJson(WriteJsonValue(entry)))) return false;
    return true;
}

void PlayerPrefsLocalStorage::OnSave() {
    if (s_writer != nullptr) s_writer->WriteDirty(*this);
}

}  // namespace bix
