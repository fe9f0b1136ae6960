#pragma once

// Hooks the level assembler calls on the authoring components of a placed object, and the plain
// markers it reads. None of them runs during play.

#include <vector>

#include "generated/Contexts.h"

namespace engine {
class Component;
}

namespace bix {

class DeserializedMapObject;
struct SerializedPrefab;

// Marker: the component is kept with the placed object in the stored map.
class ISerializeEditorComponent {
protected:
    ~ISerializeEditorComponent() = default;
};

// Marker: the assembler strips the component from the assembled level.
class IStrippable {
protected:
    ~IStrippable() = default;
};

// Called once the placed object has been read back from the map.
class IAfterDeserialize {
public:
    virtual void OnAfterDeserialize() = 0;

protected:
    ~IAfterDeserialize() = default;
};

// Writes the component's contribution into the object's Game entity before it is baked.
class ISerializeRuntimeComponent {
public:
    virtual void OnSerializeRuntimeComponent(DatabaseEntity* dbEntity, GameEntity* gameEntity) = 0;

protected:
    ~ISerializeRuntimeComponent() = default;
};

// Called once the whole map has been read, with every placed object and the record of the object
// concerned. False when the hook could not do its work (it has logged why).
class IAfterMapLoad {
public:
    virtual bool OnAfterMapLoad(std::vector<DeserializedMapObject>& map, SerializedPrefab& record) = 0;

protected:
    ~IAfterMapLoad() = default;
};

// Copies stored components into an entity.
class IAddPrefabComponent {
public:
    virtual void AddPrefabComponent(engine::Component* behaviour, GameEntity* entity) = 0;

protected:
    ~IAddPrefabComponent() = default;
};

// Told when a heal amount is revalidated.
class IAddHealComponentChangedListener {
public:
    virtual void OnAddHealComponentChanged(float heal) = 0;

protected:
    ~IAddHealComponentChangedListener() = default;
};

}  // namespace bix
