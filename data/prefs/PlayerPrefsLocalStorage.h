#pragma once

// The save record of the settings and progress: one entry per storage key, each holding the
// stored PlayerPrefs entity of that key. The store keeps it under "PlayerPrefsLocalStorage" in the
// save folder. Just before every write (a save request's or the pause handler's) the record takes
// in the changed entities, so that what the file holds is never older than the entities.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/storage/StorageHooks.h"
#include "data/stored/JsonEntity.h"
#include "model/types/IScenaJsonSerializable.h"

namespace bix {

struct PlayerPrefsLocalStorageEntry {
    std::string Key;
    PlayerPrefsJsonEntity Value;

    template <class V>
    void fields(V& v) {
        v("Key", Key);
        v("Value", Value);
    }
};

class PlayerPrefsLocalStorage;

// What writes the changed entities into the record before it is written.
class IPlayerPrefsWriter {
public:
    virtual void WriteDirty(PlayerPrefsLocalStorage& record) = 0;

protected:
    ~IPlayerPrefsWriter() = default;
};

class PlayerPrefsLocalStorage final : public Object,
                                      public IScenaJsonSerializable,
                                      public IOnSave,
                                      public IHoldsBackup {
public:
    static constexpr std::string_view FullTypeName = "PlayerPrefsLocalStorage";

    // Absent in a record that was never saved.
    std::optional<std::vector<PlayerPrefsLocalStorageEntry>> Entries;

    template <class V>
    void fields(V& v) {
        v("Entries", Entries);
    }

    // The first entry with the key (exact comparison), or none.
    PlayerPrefsLocalStorageEntry* Get(std::string_view key);
    // Replaces the value of the key's entry, or appends a new entry.
    void Write(const std::string& cloudKey, PlayerPrefsJsonEntity jsonData);

    // The writer's changes go in before every write.
    void OnSave() override;
    // Whether every entry of the backup is one of this record's, key and value alike.
    bool Holds(const Object& backup) const override;

    // The one writer; ClearWriter forgets it only when it is still that one.
    static void SetWriter(IPlayerPrefsWriter* writer) { s_writer = writer; }
    static void ClearWriter(const IPlayerPrefsWriter* writer) {
        if (s_writer == writer) s_writer = nullptr;
    }

private:
    static inline IPlayerPrefsWriter* s_writer = nullptr;
};

}  // namespace bix
