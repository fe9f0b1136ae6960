#pragma once

// The stored entity format, shared by the entity templates, the entities baked into level scenes
// and the saved settings: a component is {"e": identifier, "f": its own compact JSON text}, an
// entity {"d": [components]}, a blueprint {"a": [entities]}; the generic forms add "c", a context
// identifier.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/storage/JsonCodec.h"
#include "data/stored/ComponentTable.h"
#include "ecs/IContext.h"
#include "ecs/Object.h"

namespace bix {

class Entity;

// Stored text that is not in the format; the message says where and why.
class StoredFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bounds of stored entity texts: the whole text, and the text of one component.
inline constexpr JsonLimits StoredEntityLimits{std::size_t{4} << 20, 16, 65536};
inline constexpr JsonLimits StoredComponentLimits{std::size_t{1} << 20, 8, 65536};

class JsonComponent {
public:
    // Identifier 0 and no text.
    JsonComponent() = default;
    // The stored form of a component of a listed type; identifier 0 and no text otherwise.
    explicit JsonComponent(const IComponent& component);

    std::int32_t ComponentID() const { return _componentID; }
    // Setting the identifier forgets the resolved type.
    void ComponentID(std::int32_t id) {
        _componentID = id;
        _componentType = nullptr;
    }
    // The type of the identifier, kept once found; when the table has none, the type kept before.
    const StoredComponentType* ComponentType() const;
    const std::string& SerializedValue() const { return _serializedValue; }
    void SerializedValue(std::string text) { _serializedValue = std::move(text); }

    // A component for the entity, from the entity's pool at the index its type has in the
    // context; none without text, for a record that is no entity component, and, logged as
    // "Cannot create component " + the type's name + ": " + the reason, for an identifier the
    // table does not hold, a text that does not fit the type or a type the context does not list.
    // index receives the component's index in the context.
    IComponent* CreateComponent(IContext& context, Entity& entity, int* index = nullptr) const;

    Json WriteJson() const;
    bool ReadJson(const Json& json, std::string& error);

private:
    std::int32_t _componentID = 0;
    std::string _serializedValue;
    mutable const StoredComponentType* _componentType = nullptr;
};

class JsonEntity : public Object {
public:
    static constexpr std::string_view EXT = ".je";

    std::vector<JsonComponent> Components;

    static JsonEntity CreateNew() { return JsonEntity(); }
    static JsonEntity CreateNew(const Entity* selectedEntity);

    // One stored component per component of the entity, in component-index order; components
    // whose type the table does not list are left out. No entity leaves the list empty.
    virtual void SetEntity(const Entity* selectedEntity);

    // The entity read from the text; none for an empty text. Raises StoredFormatError for text
    // that is not a stored entity.
    static std::optional<JsonEntity> Deserialize(std::string_view rawValue);
    // The same, but a bad text is logged ("Cannot read the stored entity " + where + ": " + the
    // reason) and gives none, so that the caller can skip it.
    static std::optional<JsonEntity> TryDeserialize(std::string_view rawValue, std::string_view where);

    std::string Serialize(bool pretty = false) const;
    static std::string Serialize(const JsonEntity& jsonEntity, bool pretty = false) {
        return jsonEntity.Serialize(pretty);
    }

    Json WriteJson() const;
    bool ReadJson(const Json& json, std::string& error);
};

// The saved settings and progress are stored as this type.
class PlayerPrefsJsonEntity : public JsonEntity {
public:
    static PlayerPrefsJsonEntity CreateNew() { return PlayerPrefsJsonEntity(); }
    static PlayerPrefsJsonEntity CreateNew(const Entity* selectedEntity);
};

// The generic forms: the record's keys, then "c", a context identifier whose meaning is open (the
// game reads and writes no generic record), and a context to apply to that is not written.
template <class Base>
class WithContextID : public Base {
public:
    std::int32_t ContextID = 0;
    IContext* Context = nullptr;

    Json WriteJson() const {
        Json json = Base::WriteJson();
        json["c"] = ContextID;
        return json;
    }
    bool ReadJson(const Json& json, std::string& error) {
        if (!Base::ReadJson(json, error)) return false;
        std::int32_t id = 0;
        if (!ReadJsonKey(json, "c", id, error)) return false;
        ContextID = id;
        return true;
    }
};

class GenericJsonEntity : public WithContextID<JsonEntity> {
public:
    static constexpr std::string_view EXT = ".gje";
    static GenericJsonEntity CreateNew() { return GenericJsonEntity(); }
    static std::optional<GenericJsonEntity> Deserialize(std::string_view rawValue);
};

class JsonBlueprint : public Object {
public:
    static constexpr std::string_view EXT = ".jb";

    // Absent until made or read.
    std::optional<std::vector<JsonEntity>> Entities;

    static JsonBlueprint CreateNew();
    static std::optional<JsonBlueprint> Deserialize(std::string_view rawValue);
    static std::string Serialize(const JsonBlueprint& jsonBlueprint, bool pretty = false);

    Json WriteJson() const;
    bool ReadJson(const Json& json, std::string& error);
};

class GenericJsonBlueprint : public WithContextID<JsonBlueprint> {
public:
    static constexpr std::string_view EXT = ".gjb";
    // The entity array is left absent.
    static GenericJsonBlueprint CreateNew() { return GenericJsonBlueprint(); }
    static std::optional<GenericJsonBlueprint> Deserialize(std::string_view rawValue);
};

}  // namespace bix
