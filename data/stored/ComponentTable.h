#pragma once

// The fixed two-way table between component types and the identifiers of the stored entity format.
// The identifiers are part of every stored entity (templates, baked scenes, the save file) and
// never change; the component tables of the typed layer carry them, and the two records that are
// no entity components are added here.

#include <span>
#include <string>
#include <string_view>
#include <typeinfo>

#include "data/storage/JsonCodec.h"
#include "ecs/Component.h"

namespace bix {

class Entity;

// Records that hold identifiers 23 and 41 but are no entity components: no context lists them.
struct LayerIndexComponent {
    template <class V>
    void fields(V&) {}
};
struct StaticComponent {
    template <class V>
    void fields(V&) {}
};

// A component removed from an object template's instance, by name; no entity component either.
struct DeletedComponent {
    std::string Name;
    template <class V>
    void fields(V& v) {
        v("Name", Name);
    }
};

// One stored component type.
struct StoredComponentType {
    int ID = 0;
    // The class name, as messages show it ("PositionComponent").
    std::string_view Name;
    const std::type_info* Type = nullptr;
    // The runtime's descriptor; none for the records that are no entity components.
    const ComponentType* Component = nullptr;
    // The component's own JSON (an object of its fields).
    Json (*Write)(const IComponent& component) = nullptr;
    // Reads the fields strictly into a value of the type; when they fit, the value goes into a
    // component taken from the entity's pool for that index, which is returned. None, with the
    // reason, when they do not fit. For records that are no entity components: only the check.
    IComponent* (*Create)(const Json& fields, Entity* entity, int index, std::string& error) = nullptr;
};

class ComponentTable {
public:
    static constexpr int MaxID = 60;

    // The type of an identifier, or none.
    static const StoredComponentType* IDToType(int id);
    // The identifier of a component type, or -1 when the table does not list it.
    static int TypeToID(const std::type_info& type);
    static int TypeToID(const IComponent& component) { return TypeToID(typeid(component)); }
    // Every listed type, by identifier.
    static std::span<const StoredComponentType> Types();
};

}  // namespace bix
