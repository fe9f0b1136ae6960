#pragma once

// The type catalog: per component type its name, a factory, its fields (read and write) and its
// named operations. Registration is explicit (each module has a registerTypes function):
//
//   catalog.add<Health>("Health");                 // fields() and methods() are picked up
//   catalog.add<BossHealth, Health>("BossHealth"); // with a registered base: its operations too
//
// Named operations take no argument, an int, a float, a bool, a string or an object:
//   template <class M> static void methods(M& m) { m("PlaySound", &Player::PlaySound); }

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Record.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// The arguments a named call carries; the operation takes the one of its own kind.
struct CallArguments {
    int intValue = 0;
    float floatValue = 0.0f;
    bool boolValue = false;
    std::string stringValue;
    EngineObject* objectValue = nullptr;
};

class TypeInfo {
public:
    using Invoker = std::function<void(Component&, const CallArguments&)>;

    const std::string& name() const { return name_; }
    const TypeInfo* base() const { return base_; }
    std::type_index type() const { return type_; }
    std::uint32_t frameHooks() const { return frameHooks_; }
    bool creatable() const { return static_cast<bool>(factory_); }
    std::unique_ptr<Component> create() const { return factory_ ? factory_() : nullptr; }
    bool hasFields() const { return static_cast<bool>(read_); }
    void readFields(Component& c, const Json& fields, ReadContext& context) const;
    Json writeFields(Component& c, WriteContext& context) const;
    // The operation of that name here or in a base, or nullptr.
    const Invoker* method(std::string_view name) const;

private:
    friend class TypeCatalog;
    explicit TypeInfo(std::type_index t) : type_(t) {}
    std::string name_;
    std::type_index type_;
    const TypeInfo* base_ = nullptr;
    std::uint32_t frameHooks_ = FrameHook::All;
    std::function<std::unique_ptr<Component>()> factory_;
    std::function<void(Component&, const Json&, ReadContext&)> read_;
    std::function<Json(Component&, WriteContext&)> write_;
    std::map<std::string, Invoker, std::less<>> methods_;
};

class TypeCatalog {
public:
    template <class T, class Base = void>
    TypeInfo& add(std::string name);

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    const TypeInfo* of(const Component& c) const { return find(std::type_index(typeid(c))); }
    // Makes a component by type name, with the type's frame hooks; nullptr when unknown.
    std::unique_ptr<Component> create(std::string_view name) const;
    // Calls the named operation on every component of the object whose type has it; returns
    // the number of calls. A throwing operation is logged and the others still run.
    int callNamed(SceneObject& object, std::string_view method, const CallArguments& args = {}) const;
    int size() const { return static_cast<int>(types_.size()); }

private:
    template <class T>
    struct MethodRegistrar;
    TypeInfo& entry(std::type_index type, std::string name);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

template <class T>
struct TypeCatalog::MethodRegistrar {
    TypeInfo& info;
    void operator()(const char* name, void (T::*fn)()) {
        info.methods_[name] = [fn](Component& c, const CallArguments&) { (static_cast<T&>(c).*fn)(); };
    }
    void operator()(const char* name, void (T::*fn)(int)) {
        info.methods_[name] = [fn](Component& c, const CallArguments& a) { (static_cast<T&>(c).*fn)(a.intValue); };
    }
    void operator()(const char* name, void (T::*fn)(float)) {
        info.methods_[name] = [fn](Component& c, const CallArguments& a) { (static_cast<T&>(c).*fn)(a.floatValue); };
    }
    void operator()(const char* name, void (T::*fn)(bool)) {
        info.methods_[name] = [fn](Component& c, const CallArguments& a) { (static_cast<T&>(c).*fn)(a.boolValue); };
    }
    void operator()(const char* name, void (T::*fn)(const std::string&)) {
        info.methods_[name] = [fn](Component& c, const CallArguments& a) { (static_cast<T&>(c).*fn)(a.stringValue); };
    }
    void operator()(const char* name, void (T::*fn)(EngineObject*)) {
        info.methods_[name] = [fn](Component& c, const CallArguments& a) { (static_cast<T&>(c).*fn)(a.objectValue); };
    }
};

template <class T, class Base>
TypeInfo& TypeCatalog::add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "the catalog holds component types");
    TypeInfo& info = entry(std::type_index(typeid(T)), std::move(name));
    info.frameHooks_ = detail::frameHooksOf<T>();
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
        info.base_ = find(std::type_index(typeid(Base)));
    }
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.factory_ = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    if constexpr (requires(T& t, record::Reader& r) { t.fields(r); }) {
        info.read_ = [](Component& c, const Json& j, ReadContext& context) {
            record::Reader reader(j, context);
            static_cast<T&>(c).fields(reader);
        };
        info.write_ = [](Component& c, WriteContext& context) {
            Json j = Json::object();
            record::Writer writer(j, context);
            static_cast<T&>(c).fields(writer);
            return j;
        };
    }
    if constexpr (requires(MethodRegistrar<T>& m) { T::methods(m); }) {
        MethodRegistrar<T> registrar{info};
        T::methods(registrar);
    }
    return info;
}

}  // namespace engine
