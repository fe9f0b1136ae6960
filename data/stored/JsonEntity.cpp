/*
 * Converts live components to nested JSON text and back. Writing goes from SetEntity through the
 * JsonComponent constructor, which asks ComponentTable for the identifier and the writer, to
 * WriteJson and Serialize. Reading runs the other way: Deserialize checks only the outer records
 * and leaves each component's fields as unparsed text. That text is parsed when ApplyBlueprint
 * calls CreateComponent, so a bad outer record raises StoredFormatError, while a bad component is
 * logged and skipped on its own.
 */
#include "data/stored/JsonEntity.h"

#include "data/stored/JsonEntityExtension.h"
#include "ecs/Entity.h"
#include "engine/core/Log.h"

namespace bix {

namespace {

// Pretty text is indented by four spaces; compact text has no spaces at all.
std::string Text(const Json& json, bool pretty) {
    // The replace handler puts a substitute character in place of invalid UTF-8, where the
    // library's default would throw.
    return pretty ? json.dump(4, ' ', false, nlohmann::json::error_handler_t::replace) : engine::dumpJson(json);
}

bool ExpectObject(const Json& json, std::string& error) {
    if (json.is_object()) return true;
    error = std::string("expects an object, not ") + engine::jsonKind(json);
    return false;
}

// The entity and the blueprint are records of one key; absent or null it reads as the default.
template <class F>
Json WriteSingleKey(const char* key, const F& value) {
    Json json = Json::object();
    json[key] = WriteJsonValue(value);
    return json;
}

// The value is read into a local and moved out last, so a failed read leaves out unchanged. An
// absent or null key does overwrite it: {"d": null} empties a filled component list.
template <class F>
bool ReadSingleKey(const Json& json, const char* key, F& out, std::string& error) {
    if (!ExpectObject(json, error)) return false;
    F value{};
    if (auto it = json.find(key); it != json.end() && !it->is_null() && !ReadJsonKey(json, key, value, error))
        return false;
    out = std::move(value);
    return true;
}

// T's own ReadJson is called, as it is not virtual: for the generic types that is the one from
// WithContextID, which also reads "c". The outer text must pass StoredEntityLimits; failures to
// parse and to fit both end as StoredFormatError.
template <class T>
std::optional<T> DeserializeAs(std::string_view rawValue) {
    if (rawValue.empty()) return std::nullopt;
    Json json;
    std::string error;
    if (!ParseBoundedJson(rawValue, json, error, StoredEntityLimits))
        throw StoredFormatError("not valid JSON: " + error);
    T value;
    if (!value.ReadJson(json, error)) throw StoredFormatError(error);
    return value;
}

}  // namespace

// --- JsonComponent

JsonComponent::JsonComponent(const IComponent& component) {
    const int id = ComponentTable::TypeToID(component);
    if (id < 0) return;
    ComponentID(id);
    _serializedValue = engine::dumpJson(ComponentTable::IDToType(id)->Write(component));
}

// Setting an identifier clears the kept type, so an identifier the table does not hold gives null
// and not the type of an earlier one.
const StoredComponentType* JsonComponent::ComponentType() const {
    if (const StoredComponentType* type = ComponentTable::IDToType(_componentID)) _componentType = type;
    return _componentType;
}

// Null has several meanings here: no text, a record that is never put on an entity, or a logged
// failure. Callers that need the reason cannot get it from the result.
IComponent* JsonComponent::CreateComponent(IContext& context, Entity& entity, int* index) const {
    if (_serializedValue.empty()) return nullptr;
    const StoredComponentType* type = ComponentType();
    auto fail = [&](const std::string& reason) -> IComponent* {
        engine::Log::error("Cannot create component " + std::string(type ? type->Name : "") + ": " + reason);
        return nullptr;
    };
    if (type == nullptr) return fail("no component has the identifier " + std::to_string(_componentID));
    Json fields;
    std::string error;
    // The fields are a JSON text inside a JSON string, so they are parsed separately and under
    // their own limits.
    if (!ParseBoundedJson(_serializedValue, fields, error, StoredComponentLimits))
        return fail("not valid JSON: " + error);
    // CreateStored uses neither the entity nor the index for these records, so null and -1 are
    // enough. Its result is null either way, which is why the error text decides whether anything
    // is logged.
    if (type->Component == nullptr) {
        // A record that is no entity component: read, but never put on an entity.
        return type->Create(fields, nullptr, -1, error) == nullptr && !error.empty() ? fail(error) : nullptr;
    }
    // The stored identifier is not the component's index. The index is the descriptor's position
    // in this context's list, so identifier 7 could sit at index 2 in one context and be missing
    // from another.
    const int at = JsonEntityUtility::FindIndex(context.contextInfo().componentTypes, type->Component, 0);
    if (at < 0) return fail("not a component of the " + context.contextInfo().name + " context");
    IComponent* component = type->Create(fields, &entity, at, error);
    if (component == nullptr) return fail(error);
    // Written only on success; after a failure the caller's variable keeps its value.
    if (index != nullptr) *index = at;
    return component;
}

Json JsonComponent::WriteJson() const {
    Json json = Json::object();
    json["e"] = _componentID;
    // The text goes in as a string and not as a nested object, so its quotes are escaped in the
    // output.
    json["f"] = _serializedValue;
    return json;
}

// Both keys are read into locals before either member changes, so a failed read leaves the
// component as it was.
bool JsonComponent::ReadJson(const Json& json, std::string& error) {
    if (!ExpectObject(json, error)) return false;
    std::int32_t id = 0;
    if (!ReadJsonKey(json, "e", id, error)) return false;
    // No text may be written as an absent key, null or "".
    std::string text;
    if (auto it = json.find("f"); it != json.end() && !it->is_null() && !ReadJsonKey(json, "f", text, error))
        return false;
    // The setter is used, not a plain assignment, so that the type resolved for the old identifier
    // is dropped.
    ComponentID(id);
    _serializedValue = std::move(text);
    return true;
}

// --- JsonEntity

JsonEntity JsonEntity::CreateNew(const Entity* selectedEntity) {
    JsonEntity entity = CreateNew();
    entity.SetEntity(selectedEntity);
    return entity;
}

void JsonEntity::SetEntity(const Entity* selectedEntity) {
    // Clearing comes before the null check, so passing no entity also discards what was held.
    Components.clear();
    if (selectedEntity == nullptr) return;
    // Unlisted types are filtered out here because the constructor would turn them into records
    // with identifier 0 and no text.
    for (const IComponent* component : selectedEntity->GetComponents())
        if (ComponentTable::TypeToID(*component) >= 0) Components.emplace_back(*component);
}

std::optional<JsonEntity> JsonEntity::Deserialize(std::string_view rawValue) {
    return DeserializeAs<JsonEntity>(rawValue);
}

// An empty text gives none without a log line, since Deserialize does not raise for it.
std::optional<JsonEntity> JsonEntity::TryDeserialize(std::string_view rawValue, std::string_view where) {
    try {
        return Deserialize(rawValue);
    } catch (const StoredFormatError& e) {
        engine::Log::error("Cannot read the stored entity " + std::string(where) + ": " + e.what());
        return std::nullopt;
    }
}

std::string JsonEntity::Serialize(bool pretty) const { return Text(WriteJson(), pretty); }

Json JsonEntity::WriteJson() const { return WriteSingleKey("d", Components); }

bool JsonEntity::ReadJson(const Json& json, std::string& error) { return ReadSingleKey(json, "d", Components, error); }

PlayerPrefsJsonEntity PlayerPrefsJsonEntity::CreateNew(const Entity* selectedEntity) {
    PlayerPrefsJsonEntity entity;
    entity.SetEntity(selectedEntity);
    return entity;
}

// Reading fills ContextID but leaves Context null; the caller must set Context before the record
// can be applied.
std::optional<GenericJsonEntity> GenericJsonEntity::Deserialize(std::string_view rawValue) {
    return DeserializeAs<GenericJsonEntity>(rawValue);
}

// --- JsonBlueprint

JsonBlueprint JsonBlueprint::CreateNew() {
    JsonBlueprint blueprint;
    // Makes the list present but empty, unlike a default-constructed blueprint, where it is
    // absent.
    blueprint.Entities.emplace();
    return blueprint;
}

std::optional<JsonBlueprint> JsonBlueprint::Deserialize(std::string_view rawValue) {
    return DeserializeAs<JsonBlueprint>(rawValue);
}

std::string JsonBlueprint::Serialize(const JsonBlueprint& jsonBlueprint, bool pretty) {
    return Text(jsonBlueprint.WriteJson(), pretty);
}

Json JsonBlueprint::WriteJson() const { return WriteSingleKey("a", Entities); }

// An absent or null "a" leaves Entities without a value, which differs from an empty array.
bool JsonBlueprint::ReadJson(const Json& json, std::string& error) { return ReadSingleKey(json, "a", Entities, error); }

std::optional<GenericJsonBlueprint> GenericJsonBlueprint::Deserialize(std::string_view rawValue) {
    return DeserializeAs<GenericJsonBlueprint>(rawValue);
}

// --- applying

void JsonEntityExtension::ApplyBlueprint(Entity& entity, IContext& context, const JsonEntity& jsonEntity,
                                         bool replaceComponents) {
    const std::size_t count = jsonEntity.Components.size();
    // The entity is tested again before each component, because handlers run by the previous add
    // or replace may have destroyed it.
    for (std::size_t i = 0; i < count && entity.isEnabled(); ++i) {
        int index = -1;
        IComponent* component = jsonEntity.Components[i].CreateComponent(context, entity, &index);
        if (component == nullptr) continue;
        if (replaceComponents) {
            // If two stored components share a type, the later one wins here, while without
            // replaceComponents the first one stays.
            entity.ReplaceComponent(index, component);
        } else if (!entity.HasComponent(index)) {
            entity.AddComponent(index, component);
        } else if (!entity.IsFlagComponent(index)) {
            // The entity keeps its own; the unused one goes back to its pool.
            entity.GetComponentPool(index).Push(component);
        }
    }
}

void JsonEntityExtension::ApplyBlueprint(Entity& entity, const GenericJsonEntity& jsonEntity, bool replaceComponents) {
    if (jsonEntity.Context == nullptr) {
        engine::Log::error("The stored entity names no context; it is not applied");
        return;
    }
    ApplyBlueprint(entity, *jsonEntity.Context, jsonEntity, replaceComponents);
}

// Descriptors are compared by address. A negative index starts at 0, and one past the end gives
// -1: searching {A, B, A} for A from index 1 returns 2.
int JsonEntityUtility::FindIndex(std::span<const ComponentType* const> array, const ComponentType* t, int index) {
    for (std::size_t i = index < 0 ? 0 : static_cast<std::size_t>(index); i < array.size(); ++i)
        if (array[i] == t) return static_cast<int>(i);
    return -1;
}

}  // namespace bix
