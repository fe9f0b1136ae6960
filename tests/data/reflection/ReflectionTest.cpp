/*
 * Checks the runtime type descriptions and the searches built on them. A TypeRegistry holds
 * modules and types; TypeExtension renders names and recognises shapes, TypeMetadata caches facts
 * about a type, and AssemblyTypeResolver searches modules and makes default values. The fixtures
 * declare a small module by hand, and the last test fills the registry from an engine catalog
 * instead. The metadata cache and the resolver keep static state, so fixtures reset both before
 * and after a test. Types are compared by address throughout, which relies on the registry giving
 * one object per type.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "data/reflection/AssemblyTypeResolver.h"
#include "data/reflection/Attributes.h"
#include "data/reflection/TypeExtension.h"
#include "data/reflection/TypeMetadata.h"
#include "data/reflection/TypeRegistry.h"
#include "engine/scene/TypeCatalog.h"
#include "framework/pools/VaryingList.h"
#include "framework/pools/VaryingVectorLists.h"
#include "tests/data/storage/SaveFolder.h"

namespace bix {
namespace {

// A registry with a fixture module: N.A, N.Outer with its nested Inner, and N.Pair`2.
class ReflectionTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared below, not in the order of this list.
    // The registry has to come first, then the module, and outer before inner, because each step
    // uses an earlier one.
    ReflectionTest()
        : module(registry.AddModule("Fixture")),
          a(registry.Declare(module, "N", "A", TypeKind::Class)),
          outer(registry.Declare(module, "N", "Outer", TypeKind::Class)),
          inner(registry.DeclareNested(outer, "Inner", TypeKind::Class)),
          pair(registry.DeclareGeneric(module, "N", "Pair", 2, TypeKind::Class)) {
        TypeMetadata::ResetCacheForTests();
        AssemblyTypeResolver::ResetForTests();
    }
    // The body runs before the members are destroyed, so the static state is cleared while the
    // registry and its types are still alive.
    ~ReflectionTest() override {
        TypeMetadata::ResetCacheForTests();
        AssemblyTypeResolver::ResetForTests();
    }

    // Looks up the description of a C++ type. The registry must already know T, since the result
    // is dereferenced even after a failed expectation.
    template <class T>
    const ReflectedType& Of() {
        const ReflectedType* type = registry.Find<T>();
        EXPECT_NE(type, nullptr);
        return *type;
    }

    TypeRegistry registry;
    // This and the references below point into the registry, so they are valid just as long as it
    // is.
    CodeModule& module;
    ReflectedType& a;
    ReflectedType& outer;
    ReflectedType& inner;
    ReflectedType& pair;
};

TEST_F(ReflectionTest, GenericNamesListTheirArgumentsAndNestedNamesAreDotted) {
    // The definition is N.Pair`2, where the number after the mark is the count of arguments it
    // takes.
    const ReflectedType& constructed = registry.Construct(pair, {&a, &inner});
    EXPECT_EQ(constructed.FullName(), "N.Pair`2[[N.A, Fixture],[N.Outer+Inner, Fixture]]");
    EXPECT_EQ(TypeExtension::GetFullName(constructed), "N.Pair<N.A, N.Outer.Inner>");
    // The short name drops the namespace of a top-level type, but a nested type keeps its full
    // dotted path: A stays "A", while Inner becomes "N.Outer.Inner" even as an argument.
    EXPECT_EQ(TypeExtension::GetName(constructed), "Pair<A, N.Outer.Inner>");
    // Constructing with the same arguments again gives the same object, which is what makes
    // comparison by address work.
    EXPECT_EQ(&registry.Construct(pair, {&a, &inner}), &constructed);

    EXPECT_EQ(TypeExtension::GetName(inner), "N.Outer.Inner");
    EXPECT_EQ(TypeExtension::GetFullName(inner), "N.Outer.Inner");
    EXPECT_EQ(TypeExtension::GetName(a), "A");
    EXPECT_EQ(TypeExtension::GetFullName(a), "N.A");
    EXPECT_EQ(TypeExtension::NameSafe(nullptr), "");
    EXPECT_EQ(TypeExtension::FullNameSafe(nullptr), "");
    // Pair takes two arguments, so one is refused with an exception rather than giving a
    // half-filled type.
    EXPECT_THROW(registry.Construct(pair, {&a}), std::invalid_argument);
}

TEST_F(ReflectionTest, GenericArgumentsThatAreGenericKeepTheOuterName) {
    // The argument list of a constructed type holds the arity marks of its arguments; the name
    // is cut before the list, not at the last mark of the whole text.
    const ReflectedType& ints = registry.Construct(registry.ListDefinition(), {&Of<std::int32_t>()});
    // Arguments are rendered by the same rule as the outer type, so the vector appears with its
    // own angle brackets inside those of Pair.
    const ReflectedType& nested = registry.Construct(pair, {&ints, &a});
    EXPECT_EQ(TypeExtension::GetFullName(nested), "N.Pair<std.vector<std.int32_t>, N.A>");
    EXPECT_EQ(TypeExtension::GetName(nested), "Pair<vector<int32_t>, A>");
}

TEST_F(ReflectionTest, TypeMetadataTellsScalarsAndContainersApart) {
    const ReflectedType& text = Of<std::string>();
    const ReflectedType& ints = registry.Construct(registry.ListDefinition(), {&Of<std::int32_t>()});
    const ReflectedType& set = registry.Construct(registry.HashSetDefinition(), {&text});
    const ReflectedType& dictionary = registry.Construct(registry.DictionaryDefinition(), {&text, &Of<float>()});
    const ReflectedType& buffered = registry.Construct(registry.BufferedListDefinition(), {&Of<float>()});
    const ReflectedType& array = registry.ArrayOf(Of<std::uint16_t>());
    using Fact = bool (TypeMetadata::*)() const;
    // The strings are labels for the sets below. Member pointers let one loop put every question
    // to every type, including those that should be answered no.
    const std::vector<std::pair<const char*, Fact>> facts = {
        {"Boolean", &TypeMetadata::IsBoolean},
        {"Byte", &TypeMetadata::IsByte},
        {"Int32", &TypeMetadata::IsInt32},
        {"UInt32", &TypeMetadata::IsUInt32},
        {"Int64", &TypeMetadata::IsInt64},
        {"UInt16", &TypeMetadata::IsUInt16},
        {"UInt64", &TypeMetadata::IsUInt64},
        {"String", &TypeMetadata::IsString},
        {"Single", &TypeMetadata::IsSingle},
        {"Sealed", &TypeMetadata::IsSealed},
        {"Generic", &TypeMetadata::IsGenericType},
        {"Class", &TypeMetadata::IsClass},
        {"Primitive", &TypeMetadata::IsPrimitive},
        {"ValueType", &TypeMetadata::IsValueType},
        {"Array", &TypeMetadata::IsArray},
        {"List", &TypeMetadata::IsList},
        {"Hashset", &TypeMetadata::IsHashset},
        {"BufferedList", &TypeMetadata::IsBufferedList},
        {"VaryingVector3List", &TypeMetadata::IsVaryingVector3List},
        {"VaryingVector2List", &TypeMetadata::IsVaryingVector2List},
        {"VaryingIntList", &TypeMetadata::IsVaryingIntList},
        {"VaryingUInt16List", &TypeMetadata::IsVaryingUInt16List},
        {"Dictionary", &TypeMetadata::IsDictionary},
    };
    // Each row lists the complete set of facts that hold, so a fact that is wrongly true fails
    // just like one that is missing. A new entry in the facts table must also be added to the rows
    // where it holds. A string counts as a sealed class, not as a primitive. The varying lists
    // have types of their own and are neither generic nor List. An array reports its element type
    // as its first argument although it is not generic.
    const struct {
        const ReflectedType& type;
        std::set<std::string> holds;
        const char* first;   // full name of the first generic argument's type, "" for none
        const char* second;  // the same for the second
    } cases[] = {
        {Of<bool>(), {"Boolean", "Primitive", "ValueType"}, "", ""},
        {Of<std::uint8_t>(), {"Byte", "Primitive", "ValueType"}, "", ""},
        {Of<std::int32_t>(), {"Int32", "Primitive", "ValueType"}, "", ""},
        {Of<std::uint32_t>(), {"UInt32", "Primitive", "ValueType"}, "", ""},
        {Of<std::int64_t>(), {"Int64", "Primitive", "ValueType"}, "", ""},
        {Of<std::uint16_t>(), {"UInt16", "Primitive", "ValueType"}, "", ""},
        {Of<std::uint64_t>(), {"UInt64", "Primitive", "ValueType"}, "", ""},
        {Of<float>(), {"Single", "Primitive", "ValueType"}, "", ""},
        {text, {"String", "Class", "Sealed"}, "", ""},
        {ints, {"Generic", "Class", "List"}, "std.int32_t", ""},
        {set, {"Generic", "Class", "Hashset"}, "std.string", ""},
        {dictionary, {"Generic", "Class", "Dictionary"}, "std.string", "std.float"},
        {buffered, {"Generic", "Class", "BufferedList"}, "std.float", ""},
        {array, {"Array", "Class", "Sealed"}, "std.uint16_t", ""},
        {Of<VaryingVector3List>(), {"Class", "VaryingVector3List"}, "", ""},
        {Of<VaryingVector2List>(), {"Class", "VaryingVector2List"}, "", ""},
        {Of<VaryingIntList>(), {"Class", "VaryingIntList"}, "", ""},
        {Of<VaryingUInt16List>(), {"Class", "VaryingUInt16List"}, "", ""},
    };
    for (const auto& c : cases) {
        const TypeMetadata& metadata = TypeMetadata::Get(c.type);
        std::set<std::string> holds;
        for (const auto& [name, fact] : facts)
            if ((metadata.*fact)()) holds.insert(name);
        EXPECT_EQ(holds, c.holds) << c.type.FullName();
        // A null result means there is no such argument and is turned into "" to match the table.
        const TypeMetadata* first = metadata.GetFirstGenericArgument();
        EXPECT_EQ(first ? first->FullName() : "", c.first) << c.type.FullName();
        const TypeMetadata* second = metadata.GetSecondGenericArgument();
        EXPECT_EQ(second ? second->FullName() : "", c.second) << c.type.FullName();
        EXPECT_EQ(&metadata.AsType(), &c.type);
        EXPECT_TRUE(metadata.IsPublic());
    }
    EXPECT_EQ(TypeMetadata::Get(dictionary).GetGenericArguments().size(), 2u);
    // Metadata is cached per type: asking twice gives the same object.
    EXPECT_EQ(&TypeMetadata::Get(ints), &TypeMetadata::Get(ints));
}

TEST_F(ReflectionTest, ShapeTestsFindElementsOfListsSetsAndDictionaries) {
    const ReflectedType& text = Of<std::string>();
    const ReflectedType& ints = registry.Construct(registry.ListDefinition(), {&Of<std::int32_t>()});
    const ReflectedType& set = registry.Construct(registry.HashSetDefinition(), {&text});
    const ReflectedType& dictionary = registry.Construct(registry.DictionaryDefinition(), {&text, &ints});
    // The two helpers treat arrays differently. TypeExtension::IsList accepts an array but finds
    // no element type, while TypeMetadata::IsList says no and still gives the element as first
    // argument.
    const ReflectedType& array = registry.ArrayOf(text);

    EXPECT_TRUE(TypeExtension::IsList(ints));
    EXPECT_EQ(TypeExtension::GetListElementType(ints), &Of<std::int32_t>());
    // An array takes the list's shape but has no generic argument.
    EXPECT_TRUE(TypeExtension::IsList(array));
    EXPECT_EQ(TypeExtension::GetListElementType(array), nullptr);
    EXPECT_FALSE(TypeExtension::IsList(set));
    EXPECT_TRUE(TypeExtension::IsHashSet(set));
    EXPECT_EQ(TypeExtension::GetHashSetElementType(set), &text);
    EXPECT_FALSE(TypeExtension::IsHashSet(ints));
    EXPECT_TRUE(TypeExtension::IsDictionary(dictionary));
    EXPECT_EQ(TypeExtension::GetDictionaryKeyElementType(dictionary), &text);
    EXPECT_EQ(TypeExtension::GetDictionaryValueElementType(dictionary), &ints);
    // Asking a list for a dictionary's key gives null rather than its own first argument.
    EXPECT_EQ(TypeExtension::GetDictionaryKeyElementType(ints), nullptr);
    EXPECT_FALSE(TypeExtension::IsList(text));
}

// The chain is Further, then Derived, then Holder of A. The constructed Holder of A has to match
// the open definition Holder, so comparing the types on the chain directly would not be enough.
TEST_F(ReflectionTest, RawGenericSubclassesWalkTheBaseChain) {
    ReflectedType& generic = registry.DeclareGeneric(module, "N", "Holder", 1, TypeKind::Class);
    const ReflectedType& holdsA = registry.Construct(generic, {&a});
    ReflectedType& derived = registry.Declare(module, "N", "Derived", TypeKind::Class).SetBase(&holdsA);
    ReflectedType& further = registry.Declare(module, "N", "Further", TypeKind::Class).SetBase(&derived);
    EXPECT_TRUE(TypeExtension::IsSubclassOfRawGeneric(further, generic));
    // The starting type itself takes part in the search, not just its bases.
    EXPECT_TRUE(TypeExtension::IsSubclassOfRawGeneric(holdsA, generic));
    // A base that is not generic is matched as well, but only upwards: Derived is no subclass of
    // Further.
    EXPECT_TRUE(TypeExtension::IsSubclassOfRawGeneric(further, derived));
    EXPECT_FALSE(TypeExtension::IsSubclassOfRawGeneric(a, generic));
    EXPECT_FALSE(TypeExtension::IsSubclassOfRawGeneric(derived, further));
}

// The 3 distinguishes a Point made by its constructor from one that is merely zeroed.
struct Point {
    int x = 3;
};

TEST_F(ReflectionTest, GenericFieldsAreKeptOrMadeByTheirType) {
    // Bind ties the declared name to the C++ struct, so that a default Point can be made. The
    // fixture's A is declared by name alone.
    ReflectedType& point = registry.Bind<Point>(registry.Declare(module, "N", "Point", TypeKind::Struct));
    const ReflectedType& array = registry.ArrayOf(point);

    // A value that is present is returned as it is, without a check against the type: the int 7
    // survives although Point was asked for.
    EXPECT_EQ(std::any_cast<int>(AssemblyTypeResolver::InitializeGenericField(std::any(7), point)), 7);
    EXPECT_EQ(std::any_cast<std::string>(AssemblyTypeResolver::InitializeGenericField({}, Of<std::string>())), "");
    // An array is made as an empty vector of std::any, whatever its element type, so a caller must
    // cast to that and not to a vector of Point.
    EXPECT_TRUE(std::any_cast<std::vector<std::any>>(AssemblyTypeResolver::InitializeGenericField({}, array)).empty());
    EXPECT_EQ(std::any_cast<Point>(AssemblyTypeResolver::InitializeGenericField({}, point)).x, 3);
    // A type that cannot be made gives nothing.
    EXPECT_FALSE(AssemblyTypeResolver::InitializeGenericField({}, a).has_value());
    // The overload for a field takes the type from the field, so the outcome is the same as
    // passing point directly.
    const ReflectedField field{"Where", &point, {}};
    EXPECT_EQ(std::any_cast<Point>(AssemblyTypeResolver::InitializeGenericField({}, field)).x, 3);
}

TEST_F(ReflectionTest, MarkersAreFoundByTheirTypeOrABase) {
    ReflectedType& marked = registry.Declare(module, "N", "Marked", TypeKind::Class);
    marked.AddAttribute(registry.MakeAttribute(IDAttribute(12)));
    ReflectedType& heir = registry.Declare(module, "N", "Heir", TypeKind::Class).SetBase(&marked);
    const ReflectedField field{"Key", &Of<std::int32_t>(), {registry.MakeAttribute(CachedAnimHashAttribute("Run"))}};

    // An ID marker is found under its own type, under StrippableAttribute and under Attribute,
    // because the search accepts any base of the marker's type.
    EXPECT_TRUE(TypeExtension::HasCustomAttribute(marked, Of<IDAttribute>(), false));
    EXPECT_TRUE(TypeExtension::HasCustomAttribute(marked, Of<StrippableAttribute>(), false));
    EXPECT_TRUE(TypeExtension::HasCustomAttribute(marked, Of<Attribute>(), false));
    EXPECT_FALSE(TypeExtension::HasCustomAttribute(marked, Of<ButtonAttribute>(), false));
    // The last argument decides whether markers on base classes count. Heir has none of its own
    // and gets the ID just when it is true.
    EXPECT_FALSE(TypeExtension::HasCustomAttribute(heir, Of<IDAttribute>(), false));
    EXPECT_TRUE(TypeExtension::HasCustomAttribute(heir, Of<IDAttribute>(), true));
    EXPECT_TRUE(TypeExtension::HasCustomAttribute(field, Of<CachedAnimHashAttribute>(), false));
    EXPECT_FALSE(TypeExtension::HasCustomAttribute(field, Of<CSIgnoreAttribute>(), false));
    EXPECT_EQ(marked.Attributes()[0].as<IDAttribute>()->ID, 12);
    EXPECT_EQ(field.Attributes[0].as<CachedAnimHashAttribute>()->AnimName, "Run");
    // The markers kept in every build are no strippable ones.
    EXPECT_FALSE(Of<ConstSettingsTemplateAttribute>().IsAssignableTo(Of<StrippableAttribute>()));
    EXPECT_TRUE(Of<ConstSettingsEditorAttribute>().IsAssignableTo(Of<StrippableAttribute>()));
    EXPECT_EQ(PreprocessAttribute(4).Group, PreprocessAttribute::DEFAULT_GROUP);
    // Point is a plain struct and no attribute, so the registry refuses to wrap it.
    EXPECT_THROW(registry.MakeAttribute(Point{}), std::logic_error);
}

// Two fixture modules, one of which cannot list its types.
class DiscoveryTest : public ReflectionTest {
protected:
    // By the time this body runs, the member initialisers have declared IThing, ThingImpl and
    // ThingBase. IMore, Concrete and GenericImpl follow here. The searches return types in this
    // order, so moving a declaration changes the expected lists.
    DiscoveryTest() {
        registry.Declare(module, "N", "IMore", TypeKind::Interface).AddInterface(iface);
        implementer.AddInterface(iface);
        abstractBase.SetAbstract(true).AddInterface(iface);
        registry.Declare(module, "N", "Concrete", TypeKind::Class).SetBase(&abstractBase);
        registry.DeclareGeneric(module, "N", "GenericImpl", 1, TypeKind::Class).AddInterface(iface);
        broken.Name = "Broken";
        broken.FullName = "Broken, Version=0.1.0.0";
        // Stands for a module whose types cannot be read. The counter shows how often the listing
        // is really attempted.
        broken.ListTypes = [this]() -> std::vector<const ReflectedType*> {
            ++brokenCalls;
            throw std::runtime_error("cannot load");
        };
    }

    static std::vector<std::string> Names(const std::vector<const ReflectedType*>& types) {
        std::vector<std::string> names;
        for (const ReflectedType* t : types) names.push_back(t->Name());
        return names;
    }

    ReflectedType& iface = registry.Declare(module, "N", "IThing", TypeKind::Interface);
    ReflectedType& implementer = registry.Declare(module, "N", "ThingImpl", TypeKind::Class);
    ReflectedType& abstractBase = registry.Declare(module, "N", "ThingBase", TypeKind::Class);
    CodeModule broken;
    int brokenCalls = 0;
    // Captures the log while the fixture lives, so that the warnings can be counted.
    engine::ScopedLogCapture log;
};

TEST_F(DiscoveryTest, SearchesVisitModulesInOrderAndAnUnreadableOneIsEmptyOnce) {
    // The unreadable module goes first, so the searches below succeed only if they carry on past
    // its failure.
    const AssemblyTypeResolver::Modules modules{&broken, &module};
    // Concrete is found through its base although it does not name the interface itself. An
    // abstract class is included, while the interface IMore and the generic definition GenericImpl
    // are left out.
    EXPECT_EQ(Names(AssemblyTypeResolver::ResolveClassesByInterfaceType(iface, &modules)),
              (std::vector<std::string>{"ThingImpl", "ThingBase", "Concrete"}));
    // The base itself is not among its subclasses.
    EXPECT_EQ(Names(AssemblyTypeResolver::FindSubclassesOfType(abstractBase, &modules)),
              (std::vector<std::string>{"Concrete"}));
    // The ending is matched with regard to case, so "impl" finds nothing.
    EXPECT_EQ(AssemblyTypeResolver::ResolveClassByNameEnding("Impl", &modules), &implementer);
    EXPECT_EQ(AssemblyTypeResolver::ResolveClassByNameEnding("impl", &modules), nullptr);
    EXPECT_EQ(AssemblyTypeResolver::ResolveClassByType(
                  [](const ReflectedType& t) { return t.IsAbstract() && !t.IsInterface(); }, module),
              &abstractBase);
    EXPECT_EQ(Names(AssemblyTypeResolver::ResolveClassesByType([](const ReflectedType& t) { return t.IsInterface(); },
                                                               &modules)),
              (std::vector<std::string>{"IThing", "IMore"}));
    EXPECT_TRUE(AssemblyTypeResolver::TryToGetTypes(broken).empty());
    // The module was part of five searches and is then asked directly, yet its listing ran once: a
    // failure is remembered as an empty list, and the warning is logged a single time too.
    EXPECT_EQ(brokenCalls, 1);
    EXPECT_EQ(log.sink.count(engine::LogLevel::Warning, "Cannot list the types of module Broken"), 1);
}

TEST_F(DiscoveryTest, TheRegistrysModulesAreTheLoadedOnes) {
    // Until a registry is handed over, the resolver knows no modules.
    EXPECT_TRUE(AssemblyTypeResolver::Assemblies().empty());
    AssemblyTypeResolver::UseRegistry(&registry);
    std::vector<std::string> names;
    for (const CodeModule* m : AssemblyTypeResolver::Assemblies()) names.push_back(m->Name);
    // The registry brings four modules of its own, listed ahead of the fixture's. The core modules
    // checked next are a subset in the same order.
    EXPECT_EQ(names,
              (std::vector<std::string>{"External.Std", "ScenaEngine", "Assembly-Tarn", "Assembly-Bix", "Fixture"}));
    names.clear();
    for (const CodeModule* m : AssemblyTypeResolver::CoreAssemblies()) names.push_back(m->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Assembly-Tarn", "Assembly-Bix"}));
    EXPECT_EQ(AssemblyTypeResolver::EditorAssembly(), nullptr);
    // With no module list every loaded module is searched.
    EXPECT_EQ(AssemblyTypeResolver::ResolveClassByNameEnding("ThingImpl"), &implementer);

    // The editor module is recognised by its name. Without one the answer is null, as checked
    // above, so callers must allow for that.
    const CodeModule& editor = registry.AddModule("Assembly-Bix-Editor");
    AssemblyTypeResolver::UseRegistry(&registry);
    EXPECT_EQ(AssemblyTypeResolver::EditorAssembly(), &editor);
}

// "External" counts anywhere in a name, as in MyExternalTools, but its case matters: "external" is
// Local. Names that match nothing, the empty one included, fall to Local.
TEST(AssemblyGroupTypeHelperTest, GroupsByNameAndPathsByGroup) {
    const struct {
        const char* name;
        AssemblyGroupType group;
    } names[] = {
        {"External.Std", AssemblyGroupType::External},
        {"MyExternalTools", AssemblyGroupType::External},
        {"ScenaEngine", AssemblyGroupType::External},
        {"ScenaEngine.UI", AssemblyGroupType::External},
        {"Assembly-Bix", AssemblyGroupType::Local},
        {"external", AssemblyGroupType::Local},
        {"", AssemblyGroupType::Local},
    };
    for (const auto& c : names) EXPECT_EQ(AssemblyGroupTypeHelper::ToAssemblyGroupType(c.name), c.group) << c.name;
    // Unspecified and External both give an empty path, so a path cannot be turned back into its
    // group.
    const struct {
        AssemblyGroupType group;
        const char* path;
    } paths[] = {
        {AssemblyGroupType::Unspecified, ""},
        {AssemblyGroupType::External, ""},
        {AssemblyGroupType::ExternalEditor, "Editor/"},
        {AssemblyGroupType::LocalPlugins, "Assets/Plugins/Scripts/"},
        {AssemblyGroupType::LocalPluginsEditor, "Assets/Plugins/Scripts/Editor/"},
        {AssemblyGroupType::Local, "Assets/Scripts/"},
        {AssemblyGroupType::LocalEditor, "Assets/Scripts/Editor"},
    };
    for (const auto& c : paths) EXPECT_EQ(AssemblyGroupTypeHelper::ToPath(c.group), c.path);
}

TEST(AssemblyTypeResolverTest, DefinitionFilesGiveTheModulesProjectFolders) {
    testing::SaveFolder folder;
    const std::filesystem::path data = folder.root / "Project" / "Data";
    testing::SaveFolder::Write(data / "Tools" / "Tools.asmdef", "{}");
    testing::SaveFolder::Write(data / "Deep" / "Er" / "Deep.Editor.asmdef", "{}");
    testing::SaveFolder::Write(data / "Tools" / "Tools.cs", "");
    // Drops any listing made earlier, so that the files just written are the ones found.
    AssemblyTypeResolver::ResetForTests();

    const std::vector<AssemblyDefInfo>& defs = AssemblyTypeResolver::AsmDefAssemblies();
    // Three files were written, but the .cs file is no definition. Deep.Editor comes first
    // although it was written second.
    ASSERT_EQ(defs.size(), 2u);
    // Only the last extension is removed: Deep.Editor.asmdef keeps its inner dot.
    EXPECT_EQ(defs[0].FileName, "Deep.Editor");
    EXPECT_EQ(defs[0].AbsolutePath, (data / "Deep" / "Er" / "Deep.Editor.asmdef").generic_string());
    // The relative path starts at the data folder's own name, leaves out the file name and ends in
    // a slash.
    EXPECT_EQ(defs[0].RelativePath, "Data/Deep/Er/");
    EXPECT_TRUE(AssemblyTypeResolver::IsAsmDefPath("Tools/Tools.asmdef"));
    EXPECT_FALSE(AssemblyTypeResolver::IsAsmDefPath("Tools/Tools.cs"));

    const struct {
        const char* module;
        const char* path;
    } cases[] = {
        {"Tools", "Data/Tools/"},
        {"Deep.Editor", "Data/Deep/Er/"},
        {"Assembly-Tarn", "Assets/Plugins/"},
        {"Assembly-Tarn-Editor", "Assets/Plugins/Editor/"},
        {"Assembly-Bix", "Assets/Scripts/"},
        {"Assembly-Bix-Editor", "Assets/Scripts/Editor/"},
        {"Other", ""},
    };
    // The module's name alone decides the path. Tools and Deep.Editor get the folder of their
    // definition file, the four Assembly names have set folders, and an unknown name gives an
    // empty path.
    for (const auto& c : cases) EXPECT_EQ(AssemblyTypeResolver::AssemblyRelativePath({c.module, "", {}}), c.path);

    // Listed once: a file added later is not seen.
    testing::SaveFolder::Write(data / "Late.asmdef", "{}");
    EXPECT_EQ(AssemblyTypeResolver::AsmDefAssemblies().size(), 2u);
    // Keeps this folder's listing from reaching later tests, since it is static.
    AssemblyTypeResolver::ResetForTests();
}

// Catalog fixtures: a base with a registered heir, an interface, and fields of several kinds.
class IProbeable {
public:
    virtual ~IProbeable() = default;
    virtual void Probe() = 0;
};

class Holder : public engine::Script {
public:
    int Count = 0;
    std::vector<float> Weights;
    std::string Label;
    engine::Vec2 Where;
    // Hands name and member to any visitor. This is how the registry learns the four fields, so a
    // member left out here would not be described.
    template <class V>
    void fields(V& v) {
        v("Count", Count);
        v("Weights", Weights);
        v("Label", Label);
        v("Where", Where);
    }
};

// The catalog entry names Holder as the base and says nothing of IProbeable, so that link has to
// come from the C++ type itself.
class ProbedHolder final : public Holder, public IProbeable {
public:
    void Probe() override {}
};

// The pure virtual method means no instance can be made, yet the type can still be put in the
// catalog and must be described as abstract.
class AbstractPart : public engine::Component {
public:
    virtual void Part() = 0;
};

TEST_F(ReflectionTest, CatalogTypesAreDescribedWithBasesInterfacesAndFields) {
    engine::TypeCatalog catalog;
    catalog.add<Holder>("Holder");
    catalog.add<ProbedHolder, Holder>("ProbedHolder");
    catalog.add<AbstractPart>("AbstractPart");
    const ReflectedType& probe = registry.DeclareInterface<IProbeable>(module, "bix", "IProbeable");

    // The result counts newly described types. A second pass over the same catalog adds nothing,
    // so repeating it is harmless.
    EXPECT_EQ(registry.DescribeCatalog(catalog), 3);
    EXPECT_EQ(registry.DescribeCatalog(catalog), 0);
    const ReflectedType& holder = Of<Holder>();
    const ReflectedType& probed = Of<ProbedHolder>();
    const ReflectedType& part = Of<AbstractPart>();
    EXPECT_EQ(holder.FullName(), "bix.Holder");
    // Catalog types land in the registry's own Assembly-Bix module, not in the fixture's module
    // where the interface was declared.
    EXPECT_EQ(holder.Module()->Name, "Assembly-Bix");
    // Holder was added without a base, so its engine base is worked out: Script for Holder,
    // Component for AbstractPart.
    EXPECT_EQ(holder.BaseType(), &registry.Script());
    EXPECT_EQ(probed.BaseType(), &holder);
    EXPECT_EQ(part.BaseType(), &registry.Component());
    EXPECT_TRUE(part.IsAbstract());
    EXPECT_TRUE(probed.IsAssignableTo(probe));
    EXPECT_FALSE(holder.IsAssignableTo(probe));
    EXPECT_EQ(AssemblyTypeResolver::ResolveClassesByInterfaceType(probe, registry.ModuleNamed("Assembly-Bix")),
              (std::vector<const ReflectedType*>{&probed}));

    ASSERT_EQ(holder.Fields().size(), 4u);
    EXPECT_EQ(holder.Field("Count")->FieldType, &Of<std::int32_t>());
    EXPECT_EQ(TypeExtension::GetFullName(*holder.Field("Weights")->FieldType), "std.vector<std.float>");
    EXPECT_TRUE(TypeMetadata::Get(*holder.Field("Label")->FieldType).IsString());
    EXPECT_EQ(holder.Field("Where")->FieldType->FullName(), "engine.Vec2");
    EXPECT_TRUE(part.Fields().empty());
    // The made object is held as a shared pointer to Component. std::any_cast needs exactly that
    // type, so the Holder is reached by a dynamic cast afterwards.
    const std::any made = holder.CreateDefault();
    EXPECT_NE(dynamic_cast<Holder*>(std::any_cast<std::shared_ptr<engine::Component>>(made).get()), nullptr);
}

}  // namespace
}  // namespace bix
