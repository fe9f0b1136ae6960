#pragma once

// A registry of the program's types for the tools: names, namespaces, generic arguments, bases,
// interfaces, kinds, code modules, the markers on types, fields and constants. C++ has no
// run-time reflection, so the registry is fed explicitly: the language's scalar and container
// types and the framework's own are described when a registry is made; the components of a type
// catalog are described from its registrations (DescribeCatalog); modules add explicit entries
// for what a catalog cannot tell (interfaces, constants and their markers).
//
// Full names follow one textual form: "N.Outer+Inner" for a nested type, "N.Pair`2" for a
// generic definition, "N.Pair`2[[N.A, Module],[N.Outer+Inner, Module]]" for a constructed one.

#include <any>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class TypeCatalog;
}

namespace bix {

class ReflectedType;

enum class TypeKind { Class, Struct, Interface, Enum, Primitive, Array };

// The containers that type facts tell apart by their generic definition.
enum class ContainerKind { None, List, HashSet, Dictionary, BufferedList };

// A marker attached to a type, field or constant: its type and its value.
struct AttributeValue {
    const ReflectedType* type = nullptr;
    std::any value;
    template <class A>
    const A* as() const {
        return std::any_cast<A>(&value);
    }
};

struct ReflectedField {
    std::string Name;
    const ReflectedType* FieldType = nullptr;
    std::vector<AttributeValue> Attributes;
};

struct ReflectedConstant {
    std::string Name;
    const ReflectedType* ConstantType = nullptr;
    std::any Value;
    std::vector<AttributeValue> Attributes;
};

// A named group of types. Listing its types may fail (it throws); the registry's own modules
// list the types described in them.
struct CodeModule {
    std::string Name;
    std::string FullName;
    std::function<std::vector<const ReflectedType*>()> ListTypes;
};

class ReflectedType {
public:
    const std::string& Name() const { return _name; }
    const std::string& Namespace() const { return _namespace; }
    const std::string& FullName() const { return _fullName; }
    const CodeModule* Module() const { return _module; }
    TypeKind Kind() const { return _kind; }
    const ReflectedType* DeclaringType() const { return _declaring; }
    bool IsNested() const { return _declaring != nullptr; }
    bool IsPublic() const { return _public; }
    bool IsSealed() const { return _sealed; }
    bool IsAbstract() const { return _abstract; }
    bool IsInterface() const { return _kind == TypeKind::Interface; }
    bool IsClass() const { return _kind == TypeKind::Class || _kind == TypeKind::Array; }
    bool IsValueType() const {
        return _kind == TypeKind::Struct || _kind == TypeKind::Enum || _kind == TypeKind::Primitive;
    }
    bool IsPrimitive() const { return _kind == TypeKind::Primitive; }
    bool IsEnum() const { return _kind == TypeKind::Enum; }
    bool IsArray() const { return _kind == TypeKind::Array; }
    bool IsGenericType() const { return _arity > 0; }
    bool IsGenericTypeDefinition() const { return _arity > 0 && _definition == nullptr; }
    // The definition of a generic type (itself for a definition), nullptr for any other type.
    const ReflectedType* GenericTypeDefinition() const;
    const std::vector<const ReflectedType*>& GenericArguments() const { return _arguments; }
    const ReflectedType* ElementType() const { return _element; }
    const ReflectedType* BaseType() const { return _base; }
    const std::vector<const ReflectedType*>& Interfaces() const { return _interfaces; }
    const std::vector<AttributeValue>& Attributes() const { return _attributes; }
    const std::vector<ReflectedField>& Fields() const { return _fields; }
    const std::vector<ReflectedConstant>& Constants() const { return _constants; }
    const ReflectedField* Field(std::string_view name) const;
    const ReflectedConstant* Constant(std::string_view name) const;
    std::optional<std::type_index> CppType() const { return _cppType; }
    ContainerKind Container() const { return _container; }

    // The type itself, one of its bases, or an interface of either (with the interfaces' bases).
    bool IsAssignableTo(const ReflectedType& target) const;
    // A proper subclass of `base` through the base chain.
    bool IsSubclassOf(const ReflectedType& base) const;
    // A new default value; empty when the type cannot be made. Arrays make an empty
    // std::vector<std::any>; catalog components a std::shared_ptr<engine::Component>.
    std::any CreateDefault() const { return _factory ? _factory() : std::any(); }

    // Building, by the registry and its feeders.
    ReflectedType& SetBase(const ReflectedType* base);
    ReflectedType& AddInterface(const ReflectedType& interfaceType);
    ReflectedType& AddAttribute(AttributeValue attribute);
    ReflectedType& AddField(ReflectedField field);
    ReflectedType& AddConstant(ReflectedConstant constant);
    ReflectedType& SetPublic(bool on);
    ReflectedType& SetSealed(bool on);
    ReflectedType& SetAbstract(bool on);
    ReflectedType& SetContainer(ContainerKind kind);
    ReflectedType& SetFactory(std::function<std::any()> factory);

private:
    friend class TypeRegistry;
    std::string _name;
    std::string _namespace;
    std::string _fullName;
    const CodeModule* _module = nullptr;
    TypeKind _kind = TypeKind::Class;
    const ReflectedType* _declaring = nullptr;
    bool _public = true;
    bool _sealed = false;
    bool _abstract = false;
    int _arity = 0;
    const ReflectedType* _definition = nullptr;
    std::vector<const ReflectedType*> _arguments;
    const ReflectedType* _element = nullptr;
    const ReflectedType* _base = nullptr;
    std::vector<const ReflectedType*> _interfaces;
    std::vector<AttributeValue> _attributes;
    std::vector<ReflectedField> _fields;
    std::vector<ReflectedConstant> _constants;
    std::optional<std::type_index> _cppType;
    ContainerKind _container = ContainerKind::None;
    std::function<std::any()> _factory;
};

class TypeRegistry {
public:
    // The modules every registry starts with.
    static constexpr std::string_view LibraryModuleName = "External.Std";  // the language's library
    static constexpr std::string_view EngineModuleName = "ScenaEngine";    // the engine's runtime
    static constexpr std::string_view FrameworkModuleName = "Assembly-Tarn";
    static constexpr std::string_view GameModuleName = "Assembly-Bix";
    static constexpr std::string_view EditorModuleName = "Assembly-Bix-Editor";

    // Describes the language's scalars and containers, the engine's component roots, the
    // framework's lists and the markers.
    TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // A module that lists the types described in it; the name must be new.
    CodeModule& AddModule(std::string name);
    const CodeModule* FindModule(std::string_view name) const;
    const CodeModule& ModuleNamed(std::string_view name) const;
    // Every module, in the order they were added.
    std::vector<const CodeModule*> Modules() const;

    ReflectedType& Declare(const CodeModule& module, std::string ns, std::string name, TypeKind kind);
    ReflectedType& DeclareNested(const ReflectedType& outer, std::string name, TypeKind kind);
    // A generic definition; its name gets the arity suffix ("Pair" with 2 gives "Pair`2").
    ReflectedType& DeclareGeneric(const CodeModule& module, std::string ns, std::string name, int arity, TypeKind kind);
    // The definition taking these arguments; made once per argument list. Throws
    // std::invalid_argument when the count does not match.
    const ReflectedType& Construct(const ReflectedType& definition, std::vector<const ReflectedType*> arguments);
    const ReflectedType& ArrayOf(const ReflectedType& element);

    // Ties a described type to its C++ type (and a default factory when T has one).
    template <class T>
    ReflectedType& Bind(ReflectedType& type);
    // Declares an interface that the catalog feed tests every component for.
    template <class I>
    ReflectedType& DeclareInterface(const CodeModule& module, std::string ns, std::string name);

    const ReflectedType* Find(std::type_index type) const;
    template <class T>
    const ReflectedType* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    const ReflectedType* FindByFullName(std::string_view fullName) const;
    // The described type of T, for adding to it; throws std::logic_error when T is not described.
    template <class T>
    ReflectedType& Described();
    // The type a field or constant of this C++ type has: the described one, a list of the element
    // for a std::vector, otherwise a class named after the C++ type, made in `module`.
    const ReflectedType& TypeFor(std::type_index type, std::optional<std::type_index> element,
                                 const CodeModule& module);

    // A marker value; its type must be described.
    template <class A>
    AttributeValue MakeAttribute(A attribute) const;
    // Adds the constants T lists, with their markers:
    //   template <class C> static void constants(C& c) { c("Key", Key, CachedAnimHashAttribute("Key")); }
    template <class T>
    void AddConstants();

    // Describes every type of the catalog not yet described: engine types into the engine module,
    // the others into the game module; then their bases (the registered base, else the engine's
    // Script or Component), the declared interfaces an instance implements, and their fields.
    // Returns the number of types described.
    int DescribeCatalog(const engine::TypeCatalog& catalog);

    // The well-known definitions.
    const ReflectedType& ListDefinition() const { return *_list; }
    const ReflectedType& HashSetDefinition() const { return *_hashSet; }
    const ReflectedType& DictionaryDefinition() const { return *_dictionary; }
    const ReflectedType& BufferedListDefinition() const { return *_bufferedList; }
    const ReflectedType& ListInterface() const { return *_listInterface; }
    const ReflectedType& DictionaryInterface() const { return *_dictionaryInterface; }
    const ReflectedType& Script() const { return *_script; }
    const ReflectedType& Component() const { return *_component; }

private:
    struct ConstantLister;
    struct ModuleEntry {
        std::unique_ptr<CodeModule> module;
        std::vector<const ReflectedType*> types;
    };
    ReflectedType& Make(const CodeModule& module);
    void Index(ReflectedType& type);
    void BindType(ReflectedType& type, std::type_index cpp);
    void DescribeBuiltins();

    std::deque<ReflectedType> _types;
    std::vector<ModuleEntry> _modules;
    std::map<std::type_index, ReflectedType*> _byCpp;
    std::map<std::string, ReflectedType*, std::less<>> _byFullName;
    std::vector<std::pair<const ReflectedType*, bool (*)(const engine::Component&)>> _probes;
    const ReflectedType* _list = nullptr;
    const ReflectedType* _hashSet = nullptr;
    const ReflectedType* _dictionary = nullptr;
    const ReflectedType* _bufferedList = nullptr;
    const ReflectedType* _listInterface = nullptr;
    const ReflectedType* _dictionaryInterface = nullptr;
    const ReflectedType* _script = nullptr;
    const ReflectedType* _component = nullptr;
};

template <class T>
ReflectedType& TypeRegistry::Bind(ReflectedType& type) {
    BindType(type, std::type_index(typeid(T)));
    if constexpr (std::is_default_constructible_v<T> && std::is_copy_constructible_v<T>)
        type.SetFactory([] { return std::any(T{}); });
    return type;
}

template <class I>
ReflectedType& TypeRegistry::DeclareInterface(const CodeModule& module, std::string ns, std::string name) {
    static_assert(std::is_polymorphic_v<I>, "an interface has virtual operations");
    ReflectedType& type = Declare(module, std::move(ns), std::move(name), TypeKind::Interface);
    BindType(type, std::type_index(typeid(I)));
    type.SetAbstract(true);
    _probes.emplace_back(&type, [](const engine::Component& c) { return dynamic_cast<const I*>(&c) != nullptr; });
    return type;
}

template <class T>
ReflectedType& TypeRegistry::Described() {
    auto it = _byCpp.find(std::type_index(typeid(T)));
    if (it == _byCpp.end()) throw std::logic_error("type not described: " + std::string(typeid(T).name()));
    return *it->second;
}

template <class A>
AttributeValue TypeRegistry::MakeAttribute(A attribute) const {
    const ReflectedType* type = Find<A>();
    if (type == nullptr) throw std::logic_error("marker not described: " + std::string(typeid(A).name()));
    return AttributeValue{type, std::any(std::move(attribute))};
}

// Lists the constants a type names, with their markers.
struct TypeRegistry::ConstantLister {
    TypeRegistry& registry;
    ReflectedType& owner;
    template <class V, class... A>
    void operator()(const char* name, const V& value, A... attributes) {
        ReflectedConstant constant{
            name, &registry.TypeFor(std::type_index(typeid(V)), std::nullopt, *owner.Module()), std::any(value), {}};
        (constant.Attributes.push_back(registry.MakeAttribute(std::move(attributes))), ...);
        owner.AddConstant(std::move(constant));
    }
};

template <class T>
void TypeRegistry::AddConstants() {
    ConstantLister lister{*this, Described<T>()};
    T::constants(lister);
}

}  // namespace bix
