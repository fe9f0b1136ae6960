/*
 * Turns stored objects into JSON text and back, and keeps the table that leads from an object's
 * run-time type to its StoredType. Loading passes through file text, parsed JSON and a newly
 * created object, and a failure at any stage gives no object. Saving runs the other way and leaves
 * the file replacement to FileHelper.
 */
#include "data/storage/Serializer.h"

#include <map>
#include <typeindex>

#include "data/storage/FileHelper.h"

namespace bix {

namespace {

std::map<std::type_index, const StoredType*>& Registry() {
    static std::map<std::type_index, const StoredType*> registry;
    return registry;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

// Keeps the address, so the StoredType must outlive every later Find; registering the same type
// again replaces the earlier entry.
void StoredType::Register(const StoredType& type) { Registry()[std::type_index(*type._type)] = &type; }

const StoredType* StoredType::Find(const std::type_info& type) {
    auto it = Registry().find(std::type_index(type));
    return it == Registry().end() ? nullptr : it->second;
}

bool ScenaJsonSerializer::TryLoad(const StoredType& type, std::shared_ptr<Object>& out, const std::string& fileName,
                                  std::string* error) {
    out.reset();
    // StorageManager reads false with an empty error as a missing file and any other text as
    // damage, so text left from an earlier call must go.
    SetError(error, "");
    std::string text, reason;
    if (!FileHelper::TryReadAllText(fileName, text, MaxFileBytes, reason)) {
        SetError(error, reason);
        return false;
    }
    out = DeserializeObject(type, text, error);
    return out != nullptr;
}

std::shared_ptr<Object> ScenaJsonSerializer::DeserializeObject(const StoredType& type, std::string_view s,
                                                               std::string* error) {
    if (!type.IsScenaJsonSerializable()) {
        SetError(error, std::string(type.FullName()) + " is not JSON-serializable");
        return nullptr;
    }
    Json json;
    std::string reason;
    if (!ParseBoundedJson(s, json, reason, JsonLimits{MaxFileBytes})) {
        SetError(error, "not valid JSON: " + reason);
        return nullptr;
    }
    if (!json.is_object()) {
        SetError(error, std::string("expects a JSON object, not ") + engine::jsonKind(json));
        return nullptr;
    }
    // Filled locally, so a failure halfway through the fields never hands out a partly read
    // object.
    std::shared_ptr<Object> object = type.Create();
    if (!type.FromJson(json, *object, reason)) {
        SetError(error, reason);
        return nullptr;
    }
    return object;
}

bool ScenaJsonSerializer::Save(const StoredType& type, const Object* o, const std::string& fileName,
                               std::string* error) {
    // None skips the type check because "{}" is written without ToJson.
    if (o != nullptr && !type.IsScenaJsonSerializable()) {
        SetError(error, std::string(type.FullName()) + " is not JSON-serializable");
        return false;
    }
    const std::string text = o != nullptr ? engine::dumpJson(type.ToJson(*o)) : std::string("{}");
    return FileHelper::TryReplaceAllText(fileName, text, error);
}

std::shared_ptr<Object> ScenaJsonSerializer::DeepClone(const Object& o) {
    // typeid on the reference gives the derived type, even when o is passed as its base.
    const StoredType* type = StoredType::Find(typeid(o));
    if (type == nullptr || !type->IsScenaJsonSerializable()) return nullptr;
    return DeserializeObject(*type, engine::dumpJson(type->ToJson(o)));
}

std::span<ISerializer* const> SerializerProvider::Serializers() {
    // Static, because the returned span only points at the array. Order counts: StorageManager
    // takes the first serializer that accepts a type.
    static ISerializer* const serializers[] = {&ScenaJsonSerializer::Instance()};
    return serializers;
}

}  // namespace bix
