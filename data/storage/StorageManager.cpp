#include "data/storage/StorageManager.h"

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
    HandlerId pauseHandler{};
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
    std::error_code error;
    std::filesystem::remove_all(corrupt, error);
    std::filesystem::rename(file, corrupt, error);
    return !error;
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
            const std::string file = GetFileName(type);
            std::string error;
            if (!serializer->TryLoad(type, object, file, &error) && !error.empty()) {
                // The file exists but is damaged: keep it for recovery, then try the backup.
                std::string corrupt;
                std::string line = "The save file " + file + " cannot be read (" + error + "); ";
                line += MoveAside(file, corrupt) ? "it is kept as " + corrupt : "it could not be moved aside";
                const std::string backup = file + std::string(FileHelper::BackupSuffix);
                std::string backupError;
                if (serializer->TryLoad(type, object, backup, &backupError)) {
                    line += "; the backup " + backup + " is loaded instead";
                    std::string text;
                    if (FileHelper::TryReadAllText(backup, text, ScenaJsonSerializer::MaxFileBytes, backupError))
                        FileHelper::TryReplaceAllText(file, text);
                } else {
                    line += "; the game starts from the defaults";
                }
                engine::Log::error(line);
            }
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

void StorageManager::Clear(const StoredType& type) {
    Set(type, nullptr, true);
    std::erase_if(State().data, [&](const auto& entry) { return entry.first == &type; });
}

void StorageManager::ClearAll() {
    const auto held = std::move(State().data);
    State().data.clear();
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

void StorageManager::ResetForTests() {
    Store& store = State();
    CoroutineHandler::OnApplicationPauseEvent.Remove(store.pauseHandler);
    store = Store{};
    SaveTimeStamp.clear();
}

}  // namespace bix
