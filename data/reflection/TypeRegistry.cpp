/*
 * Builds and owns the descriptions of types that the other reflection code reads. The constructor
 * describes the standard modules and built-in types; after that DescribeCatalog adds the engine
 * catalog's components, and Construct, ArrayOf and TypeFor add further types on demand. New types
 * pass through Make, which allocates them, and Index, which enters them by full name and in their
 * module's list. BindType then links a description to a C++ type. Descriptions point at one
 * another and are compared by address, so one full name must stand for one object.
 */
#include "data/reflection/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "data/reflection/Attributes.h"
#include "engine/scene/TypeCatalog.h"
#include "framework/pools/BufferedList.h"
#include "framework/pools/VaryingList.h"
#include "framework/pools/VaryingVectorLists.h"

namespace bix {

namespace {
// Uses the C++ ABI's demangler, which returns a malloc'ed buffer; hence std::free as the deleter.
// If demangling fails, the raw type name is used.
std::string Demangled(std::type_index type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

// "engine::Ref<bix::Marker>" -> namespace "engine", name "Ref<bix::Marker>".
std::pair<std::string, std::string> SplitQualified(const std::string& qualified) {
    // The search for the last "::" starts at the first "<" and runs backwards, so qualifiers
    // inside template arguments are not taken for the type's own. Without a "<" the whole text is
    // searched.
    const std::string::size_type arguments = qualified.find('<');
    const std::string::size_type last = qualified.rfind("::", arguments);
    if (last == std::string::npos) return {"", qualified};
    // The 23 characters erased below are the length of "::(anonymous namespace)": "bix::(anonymous
    // namespace)" becomes "bix".
    std::string ns = qualified.substr(0, last);
    // A type of an unnamed namespace counts as one of the namespace around it.
    for (std::string::size_type at; (at = ns.find("::(anonymous namespace)")) != std::string::npos;) ns.erase(at, 23);
    // Namespaces are stored with dots, so "a::b" becomes "a.b".
    for (std::string::size_type at = ns.find("::"); at != std::string::npos; at = ns.find("::", at + 1))
        ns.replace(at, 2, ".");
    return {ns, qualified.substr(last + 2)};
}

// Follows interfaces of interfaces by address. The interface links must form no cycle, or the
// recursion would not end.
bool InterfaceReaches(const ReflectedType& from, const ReflectedType& target) {
    if (&from == &target) return true;
    for (const ReflectedType* i : from.Interfaces())
        if (InterfaceReaches(*i, target)) return true;
    return false;
}
}  // namespace

// --- ReflectedType ---

const ReflectedType* ReflectedType::GenericTypeDefinition() const {
    // A definition has an arity but no _definition, so it returns itself. A constructed type
    // returns the definition it was made from, and a type that is not generic returns nullptr.
    if (_arity == 0) return nullptr;
    return _definition != nullptr ? _definition : this;
}

// Looks at this type's own fields, not those of its bases. The first match wins, and nullptr means
// no such field.
const ReflectedField* ReflectedType::Field(std::string_view name) const {
    for (const ReflectedField& f : _fields)
        if (f.Name == name) return &f;
    return nullptr;
}

const ReflectedConstant* ReflectedType::Constant(std::string_view name) const {
    for (const ReflectedConstant& c : _constants)
        if (c.Name == name) return &c;
    return nullptr;
}

// A type is assignable to itself, to its bases, and to interfaces reached from itself or from a
// base.
bool ReflectedType::IsAssignableTo(const ReflectedType& target) const {
    for (const ReflectedType* t = this; t != nullptr; t = t->_base) {
        if (t == &target) return true;
        for (const ReflectedType* i : t->_interfaces)
            if (InterfaceReaches(*i, target)) return true;
    }
    return false;
}

bool ReflectedType::IsSubclassOf(const ReflectedType& base) const {
    // Starts at the base, so a type is not a subclass of itself. Interfaces are not considered.
    for (const ReflectedType* t = _base; t != nullptr; t = t->_base)
        if (t == &base) return true;
    return false;
}

ReflectedType& ReflectedType::SetBase(const ReflectedType* base) {
    // Just the address is kept, so the base has to live as long as this type. Like the other
    // setters, this returns the type so that calls can be chained.
    _base = base;
    return *this;
}

ReflectedType& ReflectedType::AddInterface(const ReflectedType& interfaceType) {
    // Adding the same interface twice leaves a single entry.
    for (const ReflectedType* i : _interfaces)
        if (i == &interfaceType) return *this;
    _interfaces.push_back(&interfaceType);
    return *this;
}

// Unlike AddInterface, this does not look for duplicates, so the same marker may be present more
// than once.
ReflectedType& ReflectedType::AddAttribute(AttributeValue attribute) {
    _attributes.push_back(std::move(attribute));
    return *this;
}

ReflectedType& ReflectedType::AddField(ReflectedField field) {
    _fields.push_back(std::move(field));
    return *this;
}

ReflectedType& ReflectedType::AddConstant(ReflectedConstant constant) {
    _constants.push_back(std::move(constant));
    return *this;
}

ReflectedType& ReflectedType::SetPublic(bool on) {
    _public = on;
    return *this;
}

ReflectedType& ReflectedType::SetSealed(bool on) {
    _sealed = on;
    return *this;
}

ReflectedType& ReflectedType::SetAbstract(bool on) {
    _abstract = on;
    return *this;
}

ReflectedType& ReflectedType::SetContainer(ContainerKind kind) {
    _container = kind;
    return *this;
}

ReflectedType& ReflectedType::SetFactory(std::function<std::any()> factory) {
    _factory = std::move(factory);
    return *this;
}

// --- TypeRegistry ---

TypeRegistry::TypeRegistry() { DescribeBuiltins(); }

// Module names are unique; a second module of the same name throws. The returned reference stays
// valid as further modules are added, because the module lives behind a unique_ptr.
CodeModule& TypeRegistry::AddModule(std::string name) {
    if (FindModule(name) != nullptr) throw std::invalid_argument("module already added: " + name);
    auto module = std::make_unique<CodeModule>();
    module->Name = name;
    // The name followed by "," is what AssemblyTypeResolver::EditorAssembly looks for in a full
    // name.
    module->FullName = name + ", Version=0.1.0.0";
    const std::size_t slot = _modules.size();
    // The slot number is captured instead of a reference to the entry, because _modules may
    // reallocate as it grows. The list is read at call time, so types indexed later are included.
    // Capturing `this` means the registry must stay at its address.
    module->ListTypes = [this, slot] { return _modules[slot].types; };
    _modules.push_back({std::move(module), {}});
    return *_modules.back().module;
}

const CodeModule* TypeRegistry::FindModule(std::string_view name) const {
    for (const ModuleEntry& m : _modules)
        if (m.module->Name == name) return m.module.get();
    return nullptr;
}

// For callers that cannot go on without the module: it throws where FindModule returns nullptr.
const CodeModule& TypeRegistry::ModuleNamed(std::string_view name) const {
    const CodeModule* module = FindModule(name);
    if (module == nullptr) throw std::invalid_argument("no module " + std::string(name));
    return *module;
}

// Modules come in the order they were added, starting with the four from DescribeBuiltins. The
// registry keeps ownership of them.
std::vector<const CodeModule*> TypeRegistry::Modules() const {
    std::vector<const CodeModule*> all;
    for (const ModuleEntry& m : _modules) all.push_back(m.module.get());
    return all;
}

// The address given out here ends up in the indexes, the module lists and other types, so _types
// must not move its elements. The type cannot be looked up until Index is called.
ReflectedType& TypeRegistry::Make(const CodeModule& module) {
    ReflectedType& type = _types.emplace_back();
    type._module = &module;
    return type;
}

void TypeRegistry::Index(ReflectedType& type) {
    // Full names are unique across all modules, not just within one. The name and module must
    // therefore be set before this call.
    if (!_byFullName.emplace(type._fullName, &type).second)
        throw std::invalid_argument("type already described: " + type._fullName);
    // Types are appended in the order they are indexed, which is the order in which a module lists
    // them.
    for (ModuleEntry& m : _modules)
        if (m.module.get() == type._module) m.types.push_back(&type);
}

// Several C++ types may be bound to one description: a lookup finds it by each of them, while the
// description itself remembers the last one bound.
void TypeRegistry::BindType(ReflectedType& type, std::type_index cpp) {
    type._cppType = cpp;
    _byCpp[cpp] = &type;
}

ReflectedType& TypeRegistry::Declare(const CodeModule& module, std::string ns, std::string name, TypeKind kind) {
    ReflectedType& type = Make(module);
    type._kind = kind;
    type._abstract = kind == TypeKind::Interface;
    // The full name is put together before `ns` and `name` are moved from. An empty namespace adds
    // no leading dot.
    type._fullName = ns.empty() ? name : ns + "." + name;
    type._namespace = std::move(ns);
    type._name = std::move(name);
    Index(type);
    return type;
}

// The nested type shares the module and namespace of the outer one. "+" marks the nesting, so
// "N.Outer" and "Inner" give "N.Outer+Inner", which TypeExtension later shows with a dot.
ReflectedType& TypeRegistry::DeclareNested(const ReflectedType& outer, std::string name, TypeKind kind) {
    ReflectedType& type = Make(*outer._module);
    type._kind = kind;
    type._abstract = kind == TypeKind::Interface;
    type._declaring = &outer;
    type._namespace = outer._namespace;
    type._fullName = outer._fullName + "+" + name;
    type._name = std::move(name);
    Index(type);
    return type;
}

ReflectedType& TypeRegistry::DeclareGeneric(const CodeModule& module, std::string ns, std::string name, int arity,
                                            TypeKind kind) {
    if (arity < 1) throw std::invalid_argument("a generic definition takes at least one argument");
    // The arity becomes part of the name, so "vector" with one argument is indexed as
    // "std.vector`1". TypeExtension relies on this suffix when it cuts names. Setting _arity
    // afterwards is fine because Index does not read it.
    ReflectedType& type = Declare(module, std::move(ns), name + "`" + std::to_string(arity), kind);
    type._arity = arity;
    return type;
}

const ReflectedType& TypeRegistry::Construct(const ReflectedType& definition,
                                             std::vector<const ReflectedType*> arguments) {
    // Only a definition can be constructed, and the argument count must equal its arity.
    if (!definition.IsGenericTypeDefinition() || static_cast<int>(arguments.size()) != definition._arity)
        throw std::invalid_argument("cannot construct " + definition._fullName + " with " +
                                    std::to_string(arguments.size()) + " arguments");
    // The name lists the arguments with their modules: a map from string to int32_t reads
    // "std.map`2[[std.string, M],[std.int32_t, M]]", where M is the name of the arguments' module.
    std::string fullName = definition._fullName + "[";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == nullptr) throw std::invalid_argument("a generic argument of " + definition._fullName);
        fullName += (i > 0 ? ",[" : "[") + arguments[i]->_fullName + ", " + arguments[i]->_module->Name + "]";
    }
    fullName += "]";
    // The same definition with the same arguments returns the existing object, which keeps
    // comparison by address valid.
    if (auto it = _byFullName.find(fullName); it != _byFullName.end()) return *it->second;
    // The new type belongs to the definition's module, even when its arguments come from another.
    ReflectedType& type = Make(*definition._module);
    type._kind = definition._kind;
    // The short name stays that of the definition, such as "vector`1"; the arguments appear just
    // in the full name.
    type._name = definition._name;
    type._namespace = definition._namespace;
    type._declaring = definition._declaring;
    type._fullName = std::move(fullName);
    type._arity = definition._arity;
    type._definition = &definition;
    type._arguments = std::move(arguments);
    // Interfaces, base and container kind are copied as they are now, so a definition has to be
    // complete before it is constructed; later changes to it do not reach this type. Fields,
    // attributes and factory are not carried over.
    type._interfaces = definition._interfaces;
    type._base = definition._base;
    type._container = definition._container;
    type._sealed = definition._sealed;
    Index(type);
    return type;
}

// Arrays are made once per element type and found again by name, as in "std.float[]".
const ReflectedType& TypeRegistry::ArrayOf(const ReflectedType& element) {
    const std::string fullName = element._fullName + "[]";
    if (auto it = _byFullName.find(fullName); it != _byFullName.end()) return *it->second;
    ReflectedType& type = Make(*element._module);
    type._kind = TypeKind::Array;
    type._name = element._name + "[]";
    type._namespace = element._namespace;
    type._fullName = fullName;
    type._element = &element;
    type._sealed = true;
    // The list interface makes TypeExtension::IsList true for arrays, although they have no
    // generic arguments.
    type._interfaces.push_back(_listInterface);
    // The factory gives an empty vector of std::any whatever the element type is.
    type._factory = [] { return std::any(std::vector<std::any>{}); };
    Index(type);
    return type;
}

const ReflectedType* TypeRegistry::Find(std::type_index type) const {
    auto it = _byCpp.find(type);
    return it == _byCpp.end() ? nullptr : it->second;
}

// Expects the registry's own form of the name: "+" before a nested type and bracketed arguments
// for a constructed one.
const ReflectedType* TypeRegistry::FindByFullName(std::string_view fullName) const {
    auto it = _byFullName.find(fullName);
    return it == _byFullName.end() ? nullptr : it->second;
}

// Finds the description bound to a C++ type or makes one. `module` receives a type that has to be
// declared from scratch.
const ReflectedType& TypeRegistry::TypeFor(std::type_index type, std::optional<std::type_index> element,
                                           const CodeModule& module) {
    if (const ReflectedType* known = Find(type)) return *known;
    ReflectedType* made = nullptr;
    if (element) {
        // With an element given, the type is described as a vector of that element, whichever C++
        // container it is. The element is looked up without an element type of its own. The
        // const_cast is sound because the object belongs to the non-const _types, and BindType has
        // to change it.
        made = const_cast<ReflectedType*>(&Construct(*_list, {&TypeFor(*element, std::nullopt, module)}));
    } else {
        auto [ns, name] = SplitQualified(Demangled(type));
        const std::string fullName = ns.empty() ? name : ns + "." + name;
        // A description of the same name that has no binding to this C++ type yet is reused, since
        // declaring the name again would throw.
        if (auto it = _byFullName.find(fullName); it != _byFullName.end())
            made = it->second;
        else
            made = &Declare(module, std::move(ns), std::move(name), TypeKind::Class);
    }
    // Once bound, the type is found by the first line on the next call.
    BindType(*made, type);
    return *made;
}

// Works in two passes and returns the number of types added. A missing engine or game module
// throws before anything is added.
int TypeRegistry::DescribeCatalog(const engine::TypeCatalog& catalog) {
    const CodeModule& engineModule = ModuleNamed(EngineModuleName);
    const CodeModule& gameModule = ModuleNamed(GameModuleName);
    std::vector<std::pair<const engine::TypeInfo*, ReflectedType*>> fresh;
    for (int i = 0; i < catalog.size(); ++i) {
        const engine::TypeInfo& info = catalog.at(i);
        // Types already bound are left alone, so describing the same catalog again adds nothing
        // and returns 0.
        if (Find(info.type()) != nullptr) continue;
        const std::string ns = SplitQualified(Demangled(info.type())).first;
        // The test with the dot matches nested namespaces such as "engine.ui" but not
        // "engineering". Types outside the engine's namespaces go to the game module.
        const bool engineType = ns == "engine" || ns.rfind("engine.", 0) == 0;
        ReflectedType& type = Declare(engineType ? engineModule : gameModule, ns, info.name(), TypeKind::Class);
        BindType(type, info.type());
        // A component that the catalog cannot create counts as abstract and gets no factory.
        type.SetAbstract(!info.creatable());
        // The factory refers to the catalog's entry, so the catalog must outlive its use. The
        // component is handed over as a shared_ptr because std::any accepts only copyable values.
        if (info.creatable())
            type.SetFactory([&info] { return std::any(std::shared_ptr<engine::Component>(info.create())); });
        fresh.emplace_back(&info, &type);
    }
    // Bases, interfaces and fields once every catalog type has its entry.
    for (auto& [info, type] : fresh) {
        // A base may come later in the catalog than the type derived from it, which is why this
        // waits for the second pass. With no base, or one that is not described, the type is hung
        // under Script or Component.
        const ReflectedType* base = info->base() ? Find(info->base()->type()) : nullptr;
        type->SetBase(base != nullptr ? base : info->script() ? _script : _component);
        if (info->creatable() && !_probes.empty()) {
            // The probes need a live object, so one is created for the test and destroyed at the
            // end of this block. Constructors of creatable components therefore run while the
            // catalog is being described.
            const std::unique_ptr<engine::Component> instance = info->create();
            for (const auto& [interfaceType, implements] : _probes)
                if (implements(*instance)) type->AddInterface(*interfaceType);
        }
        // Field types not yet known are described on the way, in the module of the component that
        // holds the field.
        for (const engine::FieldShape& shape : info->fieldShapes())
            type->AddField({shape.name, &TypeFor(shape.type, shape.element, *type->Module()), {}});
    }
    return static_cast<int>(fresh.size());
}

// Order matters here: modules come before their types, the shape interfaces before the containers
// that take them, and bases before derived types.
void TypeRegistry::DescribeBuiltins() {
    const CodeModule& library = AddModule(std::string(LibraryModuleName));
    const CodeModule& engineModule = AddModule(std::string(EngineModuleName));
    const CodeModule& framework = AddModule(std::string(FrameworkModuleName));
    AddModule(std::string(GameModuleName));

    // The language's scalars and containers. IList and IDictionary stand for the shapes of a
    // list and of a dictionary, which the containers and arrays take.
    Bind<bool>(Declare(library, "std", "bool", TypeKind::Primitive));
    Bind<std::uint8_t>(Declare(library, "std", "uint8_t", TypeKind::Primitive));
    Bind<std::int32_t>(Declare(library, "std", "int32_t", TypeKind::Primitive));
    Bind<std::uint32_t>(Declare(library, "std", "uint32_t", TypeKind::Primitive));
    Bind<std::int64_t>(Declare(library, "std", "int64_t", TypeKind::Primitive));
    Bind<std::uint16_t>(Declare(library, "std", "uint16_t", TypeKind::Primitive));
    Bind<std::uint64_t>(Declare(library, "std", "uint64_t", TypeKind::Primitive));
    Bind<float>(Declare(library, "std", "float", TypeKind::Primitive));
    Bind<double>(Declare(library, "std", "double", TypeKind::Primitive));
    // A string is described as a sealed class and not as a primitive.
    Bind<std::string>(Declare(library, "std", "string", TypeKind::Class).SetSealed(true));
    // This interface is what TypeExtension's shape test finds, and ArrayOf adds it to arrays, so
    // it must be set before either is used.
    _listInterface =
        &Declare(library, "std", "IList", TypeKind::Interface).SetAbstract(true).SetContainer(ContainerKind::List);
    _dictionaryInterface = &Declare(library, "std", "IDictionary", TypeKind::Interface)
                                .SetAbstract(true)
                                .SetContainer(ContainerKind::Dictionary);
    ReflectedType& list = DeclareGeneric(library, "std", "vector", 1, TypeKind::Class);
    list.AddInterface(*_listInterface).SetContainer(ContainerKind::List);
    // TypeFor constructs its list types from this definition.
    _list = &list;
    // The set takes no shape interface, so neither the list nor the dictionary test accepts it; it
    // is recognised by its kind alone.
    _hashSet =
        &DeclareGeneric(library, "std", "unordered_set", 1, TypeKind::Class).SetContainer(ContainerKind::HashSet);
    ReflectedType& dictionary = DeclareGeneric(library, "std", "map", 2, TypeKind::Class);
    dictionary.AddInterface(*_dictionaryInterface).SetContainer(ContainerKind::Dictionary);
    _dictionary = &dictionary;

    // The engine's roots of every component.
    ReflectedType& component = Declare(engineModule, "engine", "Component", TypeKind::Class).SetAbstract(true);
    // Binding the two roots here makes DescribeCatalog skip them if the catalog lists them, and
    // lets Find return them as bases.
    BindType(component, std::type_index(typeid(engine::Component)));
    _component = &component;
    ReflectedType& script = Declare(engineModule, "engine", "Script", TypeKind::Class).SetBase(&component);
    BindType(script, std::type_index(typeid(engine::Script)));
    _script = &script;

    // The framework's lists.
    ReflectedType& buffered = DeclareGeneric(framework, "bix", "BufferedList", 1, TypeKind::Class);
    // The separate kind keeps TypeMetadata::IsList false for a buffered list, while the list
    // interface makes TypeExtension::IsList true.
    buffered.AddInterface(*_listInterface).SetContainer(ContainerKind::BufferedList);
    _bufferedList = &buffered;
    // These four are plain classes without a list interface, so TypeExtension::IsList rejects
    // them. TypeMetadata knows them by their C++ type.
    Bind<VaryingVector3List>(Declare(framework, "bix", "VaryingVector3List", TypeKind::Class));
    Bind<VaryingVector2List>(Declare(framework, "bix", "VaryingVector2List", TypeKind::Class));
    Bind<VaryingIntList>(Declare(framework, "bix", "VaryingIntList", TypeKind::Class));
    Bind<VaryingUInt16List>(Declare(framework, "bix", "VaryingUInt16List", TypeKind::Class));

    // The markers and the records of generated descriptions.
    ReflectedType& attribute = Bind<Attribute>(Declare(framework, "bix", "Attribute", TypeKind::Class));
    // With Attribute as its described base, a search for Attribute markers also finds the
    // strippable ones.
    ReflectedType& strippable = Bind<StrippableAttribute>(
        Declare(framework, "bix", "StrippableAttribute", TypeKind::Class).SetBase(&attribute));
    // The marker type is passed through a type_identity tag because some markers, such as
    // IDAttribute, have no default constructor. Each one is sealed and bound to its C++ type.
    const auto marker = [&](auto tag, const char* name, const ReflectedType& base) {
        using A = typename decltype(tag)::type;
        BindType(Declare(framework, "bix", name, TypeKind::Class).SetBase(&base).SetSealed(true),
                 std::type_index(typeid(A)));
    };
    marker(std::type_identity<IDAttribute>{}, "IDAttribute", strippable);
    marker(std::type_identity<PreprocessAttribute>{}, "PreprocessAttribute", strippable);
    marker(std::type_identity<ButtonAttribute>{}, "ButtonAttribute", strippable);
    marker(std::type_identity<CodeGeneratorAttribute>{}, "CodeGeneratorAttribute", strippable);
    marker(std::type_identity<EditorOnly>{}, "EditorOnly", strippable);
    marker(std::type_identity<DefineAttribute>{}, "DefineAttribute", strippable);
    marker(std::type_identity<CachedAnimHashAttribute>{}, "CachedAnimHashAttribute", strippable);
    marker(std::type_identity<CachedLayerAttribute>{}, "CachedLayerAttribute", strippable);
    marker(std::type_identity<CachedScenaPropertyAttribute>{}, "CachedScenaPropertyAttribute", strippable);
    marker(std::type_identity<ConstSettingsEditorAttribute>{}, "ConstSettingsEditorAttribute", strippable);
    // The last three markers derive directly from Attribute, so a search for StrippableAttribute
    // does not match them.
    marker(std::type_identity<ConstSettingsTemplateAttribute>{}, "ConstSettingsTemplateAttribute", attribute);
    marker(std::type_identity<CSIgnoreAttribute>{}, "CSIgnoreAttribute", attribute);
    marker(std::type_identity<CSSerializeAttribute>{}, "CSSerializeAttribute", attribute);
    // The metadata records have no marker base, so they never count as attributes.
    Bind<ClassMetadata>(Declare(framework, "bix", "ClassMetadata", TypeKind::Class));
    Bind<MethodMetadata>(Declare(framework, "bix", "MethodMetadata", TypeKind::Class));
    Bind<PropertyMetadata>(Declare(framework, "bix", "PropertyMetadata", TypeKind::Class));
    Bind<FieldMetadata>(Declare(framework, "bix", "FieldMetadata", TypeKind::Class));
    Bind<ParameterMetadata>(Declare(framework, "bix", "ParameterMetadata", TypeKind::Class));
    Bind<AttributeMetadata>(Declare(framework, "bix", "AttributeMetadata", TypeKind::Class));
}

}  // namespace bix
