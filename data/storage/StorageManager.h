#pragma once

// The process-wide store of saved objects, one per stored type: an object is loaded from its file
// in the save folder on the first request (or made new when there is none), kept in memory, and
// written when asked and whenever the application is paused.
//
// Saves replace their file atomically and keep the file they replace as a backup. A file that
// cannot be read is kept aside as <file>.corrupt and reported once in the log; the backup is then
// tried, as it is when the file is missing, and takes the file's place; without a good one the
// object starts from its defaults. A process stopped at any step of this leaves files the next
// start recovers from. Every failed write is reported once in the log.
//
// A file that was read but not taken whole (no entry in it, or one skipped) would cost the backup
// its content at the next save, which moves that file over it. Told so, the store keeps a backup
// that holds more than the object about to be written under a name no save replaces before that
// write, and names it in one log line.
//
// A read-only store (another process keeps the saves of the folder) reads files and backups as
// above but writes, moves and removes nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/storage/Serializer.h"
#include "data/storage/StorageHooks.h"
#include "data/storage/StoredType.h"

namespace bix {

class StorageManager {
public:
    static constexpr std::string_view CorruptSuffix = ".corrupt";
    // A kept backup is <file>.kept, else <file>.kept.2 and on up to MaxKeptBackups names.
    static constexpr std::string_view KeptSuffix = ".kept";
    static constexpr int MaxKeptBackups = 16;

    // Subscribes the pause handler to the application-pause notice (once, however often called).
    static void Init();

    // The type's object: from memory, else loaded or created and kept. It may be none after a Set.
    static std::shared_ptr<Object> Data(const StoredType& type);
    template <class T>
    static std::shared_ptr<T> Data() {
        return std::static_pointer_cast<T>(Data(StoredType::Of<T>()));
    }

    // Puts value in place of the type's object; with forceSave writes it at once.
    static void Set(const StoredType& type, std::shared_ptr<Object> value, bool forceSave);
    template <class T>
    static void Set(std::shared_ptr<T> value, bool forceSave) {
        Set(StoredType::Of<T>(), std::move(value), forceSave);
    }

    // Stamps SaveTimeStamp, makes sure the object is in memory and writes it; true on success.
    static bool Save(const StoredType& type);
    template <class T>
    static bool Save() {
        return Save(StoredType::Of<T>());
    }
    // The type's object was read but not taken whole. Before its next write (which moves the file
    // over the backup), a backup that reads and that the object does not hold (IHoldsBackup) is
    // kept under a free kept name, or under the kept name that holds the same text already; one
    // line names it. A write after that one goes on as usual.
    static void KeepBackupBeforeNextWrite(const StoredType& type);

    // Writes every object in memory, in the order they came; true when all writes succeeded.
    // Objects held as none are not written.
    static bool SaveAll();

    // Writes "{}" to the type's file and forgets the object.
    static void Clear(const StoredType& type);
    template <class T>
    static void Clear() {
        Clear(StoredType::Of<T>());
    }
    // OnInvalidate on every object that has it, then forgets all objects; no file is touched.
    static void ClearAll();

    static bool HasLocalSave(const StoredType& type);
    template <class T>
    static bool HasLocalSave() {
        return HasLocalSave(StoredType::Of<T>());
    }

    // PathHelper::Documents + the type's full name, without extension; cached per name.
    static std::string GetFileName(const StoredType& type);
    static std::string GetFileName(std::string_view typeName);
    // The first serializer that accepts the type, or none; cached per type.
    static ISerializer* GetSerializerForType(const StoredType& type);
    // The first serializer of that version, else the last one (none when there is none).
    static ISerializer* GetSerializerFromVersion(std::uint8_t versionNumber);

    static std::shared_ptr<Object> NewClass(const StoredType& type);
    static void Rebuild(Object* object);
    static void UpgradeClass(Object* object);

    // The current UTC time as "yyyyMMddHHmmss".
    static std::string GetReadableTimeStamp();
    // The current UTC time in ticks, as decimal text.
    static std::string GetTimeStamp();

    // UTC time of the last set or save, "yyyyMMddHHmmss".
    static inline std::string SaveTimeStamp;

    // With true, files are read but nothing is ever written: saves return false without a log
    // line (the one who made the store read-only says so once). Set before the first Data.
    static void SetReadOnly(bool readOnly);
    static bool ReadOnly();

    // Forgets the objects, the caches, the pause subscription and read-only (tests only).
    static void ResetForTests();

private:
    static std::shared_ptr<Object> Load(const StoredType& type);
    // Writes the object held for the type; the write's failure is logged.
    static bool Write(const StoredType& type);
    static void OnApplicationPause(bool paused);
};

}  // namespace bix
