#include "data/storage/StorageManager.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "data/storage/FileHelper.h"
#include "data/storage/PathHelper.h"
#include "engine/core/Log.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/extensions/DateHelper.h"

namespace bix {

namespace {

struct Store {
    // In the order the types came, so that SaveAll writes in a fixed order.
    std::vector<std::pair<const StoredType*, std::shared_ptr<Object>>> data;
    std::map<const StoredType*, ISerializer*> serializerByType;
    std::map<std::string, std::string, std::less<>> TypeToFileName;
    // The types whose object was not read whole and whose backup is not yet kept.
    std::vector<const StoredType*> keepBackup;
    HandlerId pauseHandler{};
    bool readOnly = false;
};

Store& State() {
    static Store store;
    return store;
}

std::shared_ptr<Object>* Held(const StoredType& type) {
    for (auto& [held, object] : State().data)
        if (held == &type) return &object;
    return nullptr;
}

template <class Hook, class Call>
void IfHas(Object* object, Call call) {
    if (auto* hook = dynamic_cast<Hook*>(object)) call(*hook);
}

// Moves an unreadable file out of the way so that it is kept but no longer read; true on success.
bool MoveAside(const std::string& file, std::string& corrupt) {
    corrupt = file + std::string(StorageManager::CorruptSuffix);
    // In one step over an earlier one; what stands in the way of that (a folder, or a file where
    // the damaged thing is a folder) is removed first.
    std::error_code error;
    std::filesystem::rename(file, corrupt, error);
    if (!error) return true;
    std::filesystem::remove_all(corrupt, error);
    std::filesystem::rename(file, corrupt, error);
    return !error;
}

// The object of the save file, else of its backup, else none (a new object follows). The steps
// are ordered so that a process stopped between any two of them leaves files that the next start
// recovers from without loss: the file is missing only while the backup still holds the progress,
// and the backup is read whenever the file is missing or damaged.
//   1. A damaged file is renamed to <file>.corrupt, in one step; the backup is not touched.
//   2. A good backup is copied to the file through a temporary file and a rename; it stays too.
// A store that writes nothing does the reading only.
std::shared_ptr<Object> LoadOrRecover(const StoredType& type, ISerializer& serializer, const std::string& file,
                                      bool writes) {
    if (writes) FileHelper::RemoveStaleTemporaries(file);
    std::shared_ptr<Object> object;
    std::string error;
    if (serializer.TryLoad(type, object, file, &error)) return object;
    const bool damaged = !error.empty();
    // Whether the file's place is free for the backup's copy: missing, or moved aside.
    bool missing = !damaged;
    std::string line = "The save file " + file;
    if (damaged) {
        line += " cannot be read (" + error + "); ";
        std::string corrupt;
        if (!writes) {
            line += "it is left as it is";
        } else if (MoveAside(file, corrupt)) {
            FileHelper::Step("kept as corrupt");
            line += "it is kept as " + corrupt;
            missing = true;
        } else {
            line += "it could not be moved aside";
        }
    } else {
        line += " is missing";
    }
    const std::string backup = file + std::string(FileHelper::BackupSuffix);
    std::string backupError;
    if (serializer.TryLoad(type, object, backup, &backupError)) {
        line += "; the backup " + backup + " is loaded instead";
        std::string text;
        if (writes && missing &&
            FileHelper::TryReadAllText(backup, text, ScenaJsonSerializer::MaxFileBytes, backupError) &&
            !FileHelper::TryReplaceAllText(file, text, &backupError))
            line += ", but it could not take the file's place (" + backupError + ")";
    } else if (!backupError.empty()) {
        line += "; the backup " + backup + (damaged ? " cannot be read either (" : " cannot be read (") + backupError +
                "); the game starts from the defaults";
    } else if (damaged) {
        line += "; the game starts from the defaults";
    } else {
        // A first run: no file and no backup.
        return nullptr;
    }
    engine::Log::error(line);
    return object;
}

// Whether the type was marked to keep its backup; the mark goes.
bool TakeKeepMark(const StoredType& type) { return std::erase(State().keepBackup, &type) > 0; }

// Keeps the backup of a file that was not read whole before a write moves that file over it: under
// the first kept name that is free (a second name of the backup, so that nothing is copied and a
// stopped process leaves the name or none), or under the one that holds the same text already. A
// backup that is missing, does not read or that the object holds costs nothing and is left alone.
void KeepBackup(const StoredType& type, ISerializer& serializer, const std::string& file, const Object* object) {
    const std::string backup = file + std::string(FileHelper::BackupSuffix);
    std::shared_ptr<Object> earlier;
    if (!serializer.TryLoad(type, earlier, backup)) return;
    const auto* holder = dynamic_cast<const IHoldsBackup*>(object);
    if (holder != nullptr && holder->Holds(*earlier)) return;
    const std::string line = "The save file " + file + " was not read whole; its backup " + backup +
                             ", which holds what the next save would replace, ";
    std::string text, error;
    if (!FileHelper::TryReadAllText(backup, text, ScenaJsonSerializer::MaxFileBytes, error)) {
        engine::Log::error(line + "could not be kept (" + error + ")");
        return;
    }
    for (int n = 1; n <= StorageManager::MaxKeptBackups; ++n) {
        const std::string kept =
            file + std::string(StorageManager::KeptSuffix) + (n == 1 ? std::string() : "." + std::to_string(n));
        std::string there, unreadable;
        if (FileHelper::TryReadAllText(kept, there, ScenaJsonSerializer::MaxFileBytes, unreadable)) {
            if (there == text) {
                engine::Log::warning(line + "is kept already as " + kept);
                return;
            }
            continue;
        }
        // Something there that cannot be read is not ours to replace.
        if (!unreadable.empty()) continue;
        if (::link(backup.c_str(), kept.c_str()) != 0) {
            if (errno == EEXIST) continue;
            // A file system without second names: a copy, written whole or not at all.
            if (!FileHelper::TryReplaceOutput(kept, text, error)) {
                engine::Log::error(line + "could not be kept as " + kept + " (" + error + ")");
                return;
            }
        }
        engine::Log::warning(line + "is kept as " + kept);
        return;
    }
    engine::Log::error(line + "could not be kept: the " + std::to_string(StorageManager::MaxKeptBackups) + " names " +
                       file + std::string(StorageManager::KeptSuffix) + "... hold other backups");
}

}  // namespace

void StorageManager::Init() {
    // Once however often called: an earlier subscription is dropped first.
    Store& store = State();
    CoroutineHandler::OnApplicationPauseEvent.Remove(store.pauseHandler);
    store.pauseHandler = CoroutineHandler::OnApplicationPauseEvent.Add(&StorageManager::OnApplicationPause);
}

void StorageManager::OnApplicationPause(bool paused) {
    if (paused) SaveAll();
}

std::shared_ptr<Object> StorageManager::Data(const StoredType& type) {
    if (std::shared_ptr<Object>* held = Held(type)) return *held;
    std::shared_ptr<Object> object = Load(type);
    State().data.emplace_back(&type, object);
    return object;
}

std::shared_ptr<Object> StorageManager::Load(const StoredType& type) {
    std::shared_ptr<Object> object;
    if (ISerializer* serializer = GetSerializerForType(type)) {
        try {
            object = LoadOrRecover(type, *serializer, GetFileName(type), !State().readOnly);
        } catch (const std::exception& e) {
            engine::Log::error("The save of " + std::string(type.FullName()) + " cannot be read: " + e.what());
            object.reset();
        }
    }
    if (!object) object = NewClass(type);
    Rebuild(object.get());
    return object;
}

void StorageManager::Set(const StoredType& type, std::shared_ptr<Object> value, bool forceSave) {
    SaveTimeStamp = GetReadableTimeStamp();
    if (std::shared_ptr<Object>* held = Held(type)) {
        IfHas<IOnInvalidate>(held->get(), [](IOnInvalidate& h) { h.OnInvalidate(); });
        *held = value;
        IfHas<IOnLoaded>(value.get(), [](IOnLoaded& h) { h.OnLoaded(); });
        IfHas<IOnReBuild>(value.get(), [](IOnReBuild& h) { h.OnReBuild(); });
    } else {
        State().data.emplace_back(&type, std::move(value));
    }
    if (forceSave) Write(type);
}

bool StorageManager::Save(const StoredType& type) {
    SaveTimeStamp = GetReadableTimeStamp();
    Data(type);
    return Write(type);
}

bool StorageManager::Write(const StoredType& type) {
    // Said once at start by whoever made the store read-only; not a failure of this write.
    if (State().readOnly) return false;
    std::shared_ptr<Object>* held = Held(type);
    Object* object = held != nullptr ? held->get() : nullptr;
    IfHas<ISyncableObject>(object, [](ISyncableObject& h) { h.SetTimeStamp(SaveTimeStamp); });
    IfHas<IOnSave>(object, [](IOnSave& h) { h.OnSave(); });
    std::string file = std::string(type.FullName());
    std::string error = "no serializer accepts the type";
    bool written = false;
    if (ISerializer* serializer = GetSerializerForType(type)) {
        try {
            file = GetFileName(type);
            if (TakeKeepMark(type)) KeepBackup(type, *serializer, file, object);
            written = serializer->Save(type, object, file, &error);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    if (!written) engine::Log::error("Could not write save file " + file + ": " + error);
    return written;
}

bool StorageManager::SaveAll() {
    if (State().data.empty()) return true;
    SaveTimeStamp = GetReadableTimeStamp();
    bool all = true;
    // A copy: hooks called while writing may ask the store for other objects.
    const auto held = State().data;
    for (const auto& [type, object] : held)
        if (object != nullptr && !Write(*type)) all = false;
    return all;
}

void StorageManager::KeepBackupBeforeNextWrite(const StoredType& type) {
    if (std::find(State().keepBackup.begin(), State().keepBackup.end(), &type) == State().keepBackup.end())
        State().keepBackup.push_back(&type);
}

void StorageManager::Clear(const StoredType& type) {
    Set(type, nullptr, true);
    std::erase_if(State().data, [&](const auto& entry) { return entry.first == &type; });
}

void StorageManager::ClearAll() {
    const auto held = std::move(State().data);
    State().data.clear();
    // The marks belong to the reads of the objects forgotten.
    State().keepBackup.clear();
    for (const auto& [type, object] : held)
        IfHas<IOnInvalidate>(object.get(), [](IOnInvalidate& h) { h.OnInvalidate(); });
}

bool StorageManager::HasLocalSave(const StoredType& type) {
    try {
        std::error_code error;
        return std::filesystem::exists(GetFileName(type), error);
    } catch (const std::exception&) {
        return false;
    }
}

std::string StorageManager::GetFileName(const StoredType& type) { return GetFileName(type.FullName()); }

std::string StorageManager::GetFileName(std::string_view typeName) {
    auto& cache = State().TypeToFileName;
    if (auto it = cache.find(typeName); it != cache.end()) return it->second;
    std::string file = PathHelper::Documents() + std::string(typeName);
    cache.emplace(std::string(typeName), file);
    return file;
}

ISerializer* StorageManager::GetSerializerForType(const StoredType& type) {
    auto& cache = State().serializerByType;
    if (auto it = cache.find(&type); it != cache.end()) return it->second;
    ISerializer* chosen = nullptr;
    for (ISerializer* serializer : SerializerProvider::Serializers()) {
        if (serializer->IsSerializable(type)) {
            chosen = serializer;
            break;
        }
    }
    cache.emplace(&type, chosen);
    return chosen;
}

ISerializer* StorageManager::GetSerializerFromVersion(std::uint8_t versionNumber) {
    const auto serializers = SerializerProvider::Serializers();
    for (ISerializer* serializer : serializers)
        if (serializer->VersionNumber() == versionNumber) return serializer;
    return serializers.empty() ? nullptr : serializers.back();
}

std::shared_ptr<Object> StorageManager::NewClass(const StoredType& type) {
    std::shared_ptr<Object> object = type.Create();
    IfHas<IOnCreateNew>(object.get(), [](IOnCreateNew& h) { h.OnCreateNew(); });
    return object;
}

void StorageManager::Rebuild(Object* object) {
    IfHas<IOnReBuild>(object, [](IOnReBuild& h) { h.OnReBuild(); });
    UpgradeClass(object);
}

void StorageManager::UpgradeClass(Object* object) {
    IfHas<SyncableObject>(object, [](SyncableObject& o) { o.OnUpgrade(); });
}

std::string StorageManager::GetReadableTimeStamp() { return DateHelper::GetTimeStamp(); }

std::string StorageManager::GetTimeStamp() { return DateHelper::GetRealTime(); }

void StorageManager::SetReadOnly(bool readOnly) { State().readOnly = readOnly; }

bool StorageManager::ReadOnly() { return State().readOnly; }

void StorageManager::ResetForTests() {
    Store& store = State();
    CoroutineHandler::OnApplicationPauseEvent.Remove(store.pauseHandler);
    store = Store{};
    SaveTimeStamp.clear();
}

}  // namespace bix
