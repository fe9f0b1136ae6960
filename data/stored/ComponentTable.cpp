/*
 * Builds one table of the stored component types on first use and answers lookups in both
 * directions from it. The generated type list is expanded into entries, the two extra records are
 * added, and the result is sorted and indexed by identifier and by C++ type. Each entry hides its
 * type behind plain function pointers, so callers can write or create a component without naming
 * its class. Nothing changes the table after construction, so the pointers and spans handed out
 * stay valid.
 */
#include "data/stored/ComponentTable.h"

#include <algorithm>
#include <array>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ecs/Entity.h"
#include "framework/core/TypeName.h"
#include "generated/StoredComponents.h"

namespace bix {

namespace {

template <class T>
IComponent* CreateStored(const Json& fields, Entity* entity, int index, std::string& error) {
    // Reading into a local first means that a text that does not fit takes no component from the
    // entity.
    T value{};
    if (!ReadJsonValue(fields, value, error)) return nullptr;
    if constexpr (std::is_base_of_v<IComponent, T>) {
        auto* component = static_cast<T*>(entity->CreateComponent(index, &T::Descriptor));
        *component = std::move(value);
        return component;
    } else {
        // Null is also the result of a passed check here; only a non-empty error tells the caller
        // that the fields did not fit.
        return nullptr;
    }
}

template <class T>
StoredComponentType Entry(int id) {
    StoredComponentType type;
    type.ID = id;
    type.Name = TypeNameOf<T>();
    type.Type = &typeid(T);
    // For other records Component and Write stay null, and JsonComponent::CreateComponent tells
    // them apart by the null Component.
    if constexpr (std::is_base_of_v<IComponent, T>) {
        type.Component = &T::Descriptor;
        type.Write = [](const IComponent& component) { return WriteJsonValue(static_cast<const T&>(component)); };
    }
    type.Create = &CreateStored<T>;
    return type;
}

struct Table {
    std::vector<StoredComponentType> types;
    std::array<int, ComponentTable::MaxID + 1> byID{};
    std::unordered_map<std::type_index, int> byType;

    template <class... Stored>
    explicit Table(StoredComponentList<Stored...>) {
        // Zero is a real position in types, so unused identifiers are marked with -1.
        byID.fill(-1);
        (Add(Entry<typename Stored::type>(Stored::ID)), ...);
        Add(Entry<LayerIndexComponent>(23));
        Add(Entry<StaticComponent>(41));
        // Sorting must come before indexing, because byID holds positions in types: with
        // identifiers 2, 5 and 9, byID[5] is 1.
        std::sort(types.begin(), types.end(), [](const auto& a, const auto& b) { return a.ID < b.ID; });
        for (std::size_t i = 0; i < types.size(); ++i) {
            byID[static_cast<std::size_t>(types[i].ID)] = static_cast<int>(i);
            byType.emplace(std::type_index(*types[i].Type), types[i].ID);
        }
    }
    void Add(StoredComponentType type) { types.push_back(std::move(type)); }
};

const Table& TheTable() {
    static const Table table{StoredComponents{}};
    return table;
}

}  // namespace

const StoredComponentType* ComponentTable::IDToType(int id) {
    // The range check precedes the cast, so a negative identifier never becomes a huge index; byID
    // has 61 slots, so 60 is the last one accepted.
    if (id < 0 || id > MaxID) return nullptr;
    const Table& table = TheTable();
    const int at = table.byID[static_cast<std::size_t>(id)];
    return at < 0 ? nullptr : &table.types[static_cast<std::size_t>(at)];
}

// The match is on the exact class, so a class derived from a listed one gives -1.
int ComponentTable::TypeToID(const std::type_info& type) {
    const Table& table = TheTable();
    auto it = table.byType.find(std::type_index(type));
    return it == table.byType.end() ? -1 : it->second;
}

std::span<const StoredComponentType> ComponentTable::Types() { return TheTable().types; }

}  // namespace bix
