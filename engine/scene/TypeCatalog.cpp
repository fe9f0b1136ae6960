/*
 * Keeps one record per registered component type, found by name or by C++ type, and uses it to
 * make components, read and write their fields and call operations by name. A named call first
 * notes the ids of the object's components, then looks each one up again just before its turn, so
 * operations may add or remove components while the round runs.
 */
#include "engine/scene/TypeCatalog.h"

#include <array>

#include "engine/scene/World.h"

namespace engine {

void TypeInfo::readFields(Component& c, const Json& fields, ReadContext& context) const {
    if (_read) _read(c, fields, context);
}

Json TypeInfo::writeFields(Component& c, WriteContext& context) const {
    return _write ? _write(c, context) : Json::object();
}

// The search goes from the type itself towards its bases, so an operation of the derived type
// hides one of the same name in a base.
const TypeInfo::Invoker* TypeInfo::method(std::string_view name) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->_base) {
        auto it = t->_methods.find(name);
        if (it != t->_methods.end()) return &it->second;
    }
    return nullptr;
}

// Registering a type again reuses its record, so pointers to it, such as another type's base link,
// stay valid. Only the name is replaced here.
TypeInfo& TypeCatalog::entry(std::type_index type, std::string name) {
    auto it = _byType.find(type);
    TypeInfo* info;
    if (it != _byType.end()) {
        info = it->second;
        // The old key is read from the record, so it must go before the name is overwritten.
        _byName.erase(info->_name);
    } else {
        _types.push_back(std::unique_ptr<TypeInfo>(new TypeInfo(type)));
        info = _types.back().get();
        _byType[type] = info;
    }
    info->_name = std::move(name);
    _byName[info->_name] = info;
    return *info;
}

const TypeInfo* TypeCatalog::find(std::string_view name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second;
}

// Matches the exact type only: a component of an unregistered derived class does not fall back to
// its base's record.
const TypeInfo* TypeCatalog::find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

std::unique_ptr<Component> TypeCatalog::create(std::string_view name) const {
    const TypeInfo* info = find(name);
    return info ? info->create() : nullptr;
}

int TypeCatalog::callNamed(SceneObject& object, std::string_view method, const CallArguments& args) const {
    // An object's handful of components fit on the stack, so that a signal's call allocates nothing.
    constexpr int kOnStack = 16;
    const int count = object.componentCount();
    if (count > kOnStack) {
        std::vector<ObjectId> ids;
        return callNamed(object, method, args, ids);
    }
    std::array<ObjectId, kOnStack> ids;
    // Ids are kept rather than pointers, because an operation may destroy components that are
    // still to be called.
    for (int i = 0; i < count; ++i) ids[static_cast<std::size_t>(i)] = object.component(i).id();
    return callEach(object, method, args, std::span<const ObjectId>(ids.data(), static_cast<std::size_t>(count)));
}

int TypeCatalog::callNamed(SceneObject& object, std::string_view method, const CallArguments& args,
                           std::vector<ObjectId>& ids) const {
    // Components added by an operation are not called in this round.
    const int count = object.componentCount();
    // Clearing keeps the capacity, so a reused buffer stops allocating once it has grown enough.
    // The caller must leave it alone until the call returns, as callEach reads it in place.
    ids.clear();
    ids.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) ids.push_back(object.component(i).id());
    return callEach(object, method, args, ids);
}

int TypeCatalog::callEach(SceneObject& object, std::string_view method, const CallArguments& args,
                          std::span<const ObjectId> ids) const {
    int calls = 0;
    for (ObjectId id : ids) {
        auto* c = dynamic_cast<Component*>(EngineObject::lookup(id));
        if (!c) continue;
        const TypeInfo* info = of(*c);
        const TypeInfo::Invoker* invoke = info ? info->method(method) : nullptr;
        if (!invoke) continue;
        // Counted before the call, so an operation that throws is part of the result too.
        ++calls;
        try {
            (*invoke)(*c, args);
        } catch (const std::exception& e) {
            Log::exception(e, &object);
        }
    }
    return calls;
}

}  // namespace engine
