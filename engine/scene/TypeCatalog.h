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
#include <optional>
#include <span>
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

// One field a type lists: its name, its C++ type and, for a std::vector, its element's type.
struct FieldShape {
    std::string name;
    std::type_index type;
    std::optional<std::type_index> element;
};

class TypeInfo {
public:
    using Invoker = std::function<void(Component&, const CallArguments&)>;

    const std::string& name() const { return _name; }
    const TypeInfo* base() const { return _base; }
    std::type_index type() const { return _type; }
    std::uint32_t frameHooks() const { return _frameHooks; }
    bool creatable() const { return static_cast<bool>(_factory); }
    std::unique_ptr<Component> create() const { return _factory ? _factory() : nullptr; }
    bool hasFields() const { return static_cast<bool>(_read); }
    // Whether the type derives from Script (a component with lifecycle and frame hooks).
    bool script() const { return _script; }
    // The fields the type lists, in their order; empty for a type that cannot be made or lists
    // none. Made from a fresh instance on each call, for tools that describe types.
    std::vector<FieldShape> fieldShapes() const { return _shapes ? _shapes() : std::vector<FieldShape>{}; }
    // Reads the fields into the component; a type with checkReadFields(ReadContext&) then checks
    // the fields that bound one another, reporting what it changes through the context.
    void readFields(Component& c, const Json& fields, ReadContext& context) const;
    Json writeFields(Component& c, WriteContext& context) const;
    // The operation of that name here or in a base, or nullptr.
    const Invoker* method(std::string_view name) const;
    // Whether a component of this type gives its object a physics body: one of its own, or the
    // static one that the shapes of an object with no body above them share. Scene loads count the
    // objects that hold such a component against their body limit.
    bool physicsBody() const { return _physicsBody; }
    TypeInfo& countAsPhysicsBody() {
        _physicsBody = true;
        return *this;
    }

    // Whether a component of this type makes its object an enemy or a boss, which scene loads
    // count against their enemy limit.
    bool enemy() const { return _enemy; }
    TypeInfo& countAsEnemy() {
        _enemy = true;
        return *this;
    }

private:
    friend class TypeCatalog;
    explicit TypeInfo(std::type_index t) : _type(t) {}
    std::string _name;
    std::type_index _type;
    const TypeInfo* _base = nullptr;
    std::uint32_t _frameHooks = FrameHook::All;
    bool _physicsBody = false;
    bool _enemy = false;
    bool _script = false;
    std::function<std::unique_ptr<Component>()> _factory;
    std::function<std::vector<FieldShape>()> _shapes;
    std::function<void(Component&, const Json&, ReadContext&)> _read;
    std::function<Json(Component&, WriteContext&)> _write;
    std::map<std::string, Invoker, std::less<>> _methods;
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
    // The same with a buffer of the caller's for the components to call, so that repeated calls
    // need not allocate.
    int callNamed(SceneObject& object, std::string_view method, const CallArguments& args,
                  std::vector<ObjectId>& scratch) const;
    int size() const { return static_cast<int>(_types.size()); }
    // The registered types in the order of their first registration.
    const TypeInfo& at(int index) const { return *_types.at(static_cast<std::size_t>(index)); }

private:
    template <class T>
    struct MethodRegistrar;
    TypeInfo& entry(std::type_index type, std::string name);
    // Calls the named operation on those of the components that still live.
    int callEach(SceneObject& object, std::string_view method, const CallArguments& args,
                 std::span<const ObjectId> ids) const;

    std::vector<std::unique_ptr<TypeInfo>> _types;
    std::map<std::string, TypeInfo*, std::less<>> _byName;
    std::map<std::type_index, TypeInfo*> _byType;
};

namespace detail {
template <class T>
struct IsStdVector : std::false_type {};
template <class T, class A>
struct IsStdVector<std::vector<T, A>> : std::true_type {
    using element = T;
};

// Lists the fields a type visits, with their C++ types.
struct FieldLister {
    std::vector<FieldShape> shapes;
    template <class F>
    void operator()(const char* key, const F&) {
        if constexpr (IsStdVector<F>::value)
            shapes.push_back(
                {key, std::type_index(typeid(F)), std::type_index(typeid(typename IsStdVector<F>::element))});
        else
            shapes.push_back({key, std::type_index(typeid(F)), std::nullopt});
    }
    template <class F>
    void operator()(const char* key, const F& field, const Within&) {
        (*this)(key, field);
    }
    template <class F>
    void operator()(const char* key, const F& field, const AtMost&) {
        (*this)(key, field);
    }
};
}  // namespace detail

template <class T>
struct TypeCatalog::MethodRegistrar {
    TypeInfo& info;
    void operator()(const char* name, void (T::*fn)()) {
        info._methods[name] = [fn](Component& c, const CallArguments&) { (static_cast<T&>(c).*fn)(); };
    }
    void operator()(const char* name, void (T::*fn)(int)) {
        info._methods[name] = [fn](Component& c, const CallArguments& a) { (static_cast<T&>(c).*fn)(a.intValue); };
    }
    void operator()(const char* name, void (T::*fn)(float)) {
        info._methods[name] = [fn](Component& c, const CallArguments& a) { (static_cast<T&>(c).*fn)(a.floatValue); };
    }
    void operator()(const char* name, void (T::*fn)(bool)) {
        info._methods[name] = [fn](Component& c, const CallArguments& a) { (static_cast<T&>(c).*fn)(a.boolValue); };
    }
    void operator()(const char* name, void (T::*fn)(const std::string&)) {
        info._methods[name] = [fn](Component& c, const CallArguments& a) { (static_cast<T&>(c).*fn)(a.stringValue); };
    }
    void operator()(const char* name, void (T::*fn)(EngineObject*)) {
        info._methods[name] = [fn](Component& c, const CallArguments& a) { (static_cast<T&>(c).*fn)(a.objectValue); };
    }
};

template <class T, class Base>
TypeInfo& TypeCatalog::add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "the catalog holds component types");
    TypeInfo& info = entry(std::type_index(typeid(T)), std::move(name));
    info._frameHooks = detail::frameHooksOf<T>();
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
        info._base = find(std::type_index(typeid(Base)));
    }
    info._script = std::is_base_of_v<Script, T>;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info._factory = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        if constexpr (requires(T & t, detail::FieldLister & l) { t.fields(l); })
            info._shapes = [] {
                T instance;
                detail::FieldLister lister;
                instance.fields(lister);
                return std::move(lister.shapes);
            };
    }
    if constexpr (requires(T & t, record::Reader & r) { t.fields(r); }) {
        info._read = [](Component& c, const Json& j, ReadContext& context) {
            record::Reader reader(j, context);
            static_cast<T&>(c).fields(reader);
            // Fields that bound one another are judged together once all are read.
            if constexpr (requires(T & t, ReadContext & r) { t.checkReadFields(r); })
                static_cast<T&>(c).checkReadFields(context);
        };
        info._write = [](Component& c, WriteContext& context) {
            Json j = Json::object();
            record::Writer writer(j, context);
            static_cast<T&>(c).fields(writer);
            return j;
        };
    }
    if constexpr (requires(MethodRegistrar<T> & m) { T::methods(m); }) {
        MethodRegistrar<T> registrar{info};
        T::methods(registrar);
    }
    return info;
}

}  // namespace engine
