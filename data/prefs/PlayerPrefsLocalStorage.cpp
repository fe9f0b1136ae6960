#include "data/prefs/PlayerPrefsLocalStorage.h"

#include <utility>

namespace bix {

PlayerPrefsLocalStorageEntry* PlayerPrefsLocalStorage::Get(std::string_view key) {
    if (!Entries) return nullptr;
    for (PlayerPrefsLocalStorageEntry& entry : *Entries)
        if (entry.Key == key) return &entry;
    return nullptr;
}

void PlayerPrefsLocalStorage::Write(const std::string& cloudKey, PlayerPrefsJsonEntity jsonData) {
    if (PlayerPrefsLocalStorageEntry* entry = Get(cloudKey)) {
        entry->Value = std::move(jsonData);
        return;
    }
    if (!Entries) Entries.emplace();
    Entries->push_back({cloudKey, std::move(jsonData)});
}

void PlayerPrefsLocalStorage::OnSave() {
    if (s_writer != nullptr) s_writer->WriteDirty(*this);
}

}  // namespace bix
