/*
 * Answers queries about the types in the registry's code modules and works out which source folder
 * a module belongs to. Queries over types run through Collect or First; both walk EachType, which
 * takes its modules from the caller or from Assemblies and their types from TryToGetTypes. All
 * results that are kept sit in one shared State, each filled on first use. UseRegistry has to come
 * before the first query, because a module list asked for without a registry is kept as empty. It
 * also drops the kept lists, so references handed out earlier end with it.
 */
#include "data/reflection/AssemblyTypeResolver.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "data/storage/DirectoryHelper.h"
#include "data/storage/PathHelper.h"
#include "engine/core/Log.h"

namespace bix {

namespace {
struct State {
    const TypeRegistry* registry = nullptr;
    // An empty optional means not looked up yet, while an empty list inside it is a finished
    // answer that is not computed again.
    std::optional<AssemblyTypeResolver::Modules> assemblies;
    const CodeModule* editor = nullptr;
    std::optional<AssemblyTypeResolver::Modules> core;
    std::optional<std::vector<AssemblyDefInfo>> asmDefs;
    // Keyed by the module's address, so a module has to stay in place for as long as its types are
    // kept here.
    std::map<const CodeModule*, std::vector<const ReflectedType*>> types;
};

State& Resolver() {
    static State state;
    return state;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Null modules means all of the registry's. A visit that returns false ends the walk over the
// remaining modules too, not just the current one.
template <class Visit>
void EachType(const AssemblyTypeResolver::Modules* modules, Visit visit) {
    for (const CodeModule* module : modules != nullptr ? *modules : AssemblyTypeResolver::Assemblies())
        for (const ReflectedType* type : AssemblyTypeResolver::TryToGetTypes(*module))
            if (!visit(*type)) return;
}

std::vector<const ReflectedType*> Collect(const AssemblyTypeResolver::Modules* modules,
                                          const AssemblyTypeResolver::Selector& selector) {
    std::vector<const ReflectedType*> found;
    EachType(modules, [&](const ReflectedType& type) {
        if (selector(type)) found.push_back(&type);
        return true;
    });
    return found;
}

const ReflectedType* First(const AssemblyTypeResolver::Modules* modules,
                           const AssemblyTypeResolver::Selector& selector) {
    const ReflectedType* found = nullptr;
    EachType(modules, [&](const ReflectedType& type) {
        if (selector(type)) found = &type;
        // Going on only while nothing is found makes the earliest match win, in module order and
        // then in type order.
        return found == nullptr;
    });
    return found;
}
}  // namespace

AssemblyGroupType AssemblyGroupTypeHelper::ToAssemblyGroupType(std::string_view name) {
    // Only External or Local comes out of this; the editor and plugin groups are not told apart by
    // name here.
    return Contains(name, "External") || Contains(name, TypeRegistry::EngineModuleName) ? AssemblyGroupType::External
                                                                                        : AssemblyGroupType::Local;
}

std::string AssemblyGroupTypeHelper::ToPath(AssemblyGroupType group) {
    switch (group) {
        case AssemblyGroupType::ExternalEditor:
            return "Editor/";
        case AssemblyGroupType::LocalPlugins:
            return "Assets/Plugins/Scripts/";
        case AssemblyGroupType::LocalPluginsEditor:
            return "Assets/Plugins/Scripts/Editor/";
        case AssemblyGroupType::Local:
            return "Assets/Scripts/";
        case AssemblyGroupType::LocalEditor:
            return "Assets/Scripts/Editor";
        default:
            return "";
    }
}

void AssemblyTypeResolver::UseRegistry(const TypeRegistry* registry) {
    // The reset replaces the whole State, the registry pointer included, so it has to run before
    // the new pointer is set.
    ResetForTests();
    Resolver().registry = registry;
}

const AssemblyTypeResolver::Modules& AssemblyTypeResolver::Assemblies() {
    State& s = Resolver();
    if (!s.assemblies) s.assemblies = s.registry != nullptr ? s.registry->Modules() : Modules{};
    return *s.assemblies;
}

const CodeModule* AssemblyTypeResolver::EditorAssembly() {
    State& s = Resolver();
    // Only a module that was found is remembered; after a failed search the next call goes through
    // the modules again.
    if (s.editor == nullptr) {
        // Appended rather than summed: GCC 12 reports a false array-bounds fault on the inlined sum.
        std::string key(TypeRegistry::EditorModuleName);
        // The comma makes the match stop where the name ends in FullName: a module whose name
        // continues with more letters before its comma is not taken for the editor's.
        key += ',';
        for (const CodeModule* module : Assemblies())
            if (Contains(module->FullName, key)) {
                s.editor = module;
                break;
            }
    }
    return s.editor;
}

const AssemblyTypeResolver::Modules& AssemblyTypeResolver::CoreAssemblies() {
    State& s = Resolver();
    if (!s.core) {
        s.core.emplace();
        for (const CodeModule* module : Assemblies())
            if (Contains(module->Name, TypeRegistry::FrameworkModuleName) ||
                Contains(module->Name, TypeRegistry::GameModuleName))
                s.core->push_back(module);
    }
    return *s.core;
}

const std::vector<AssemblyDefInfo>& AssemblyTypeResolver::AsmDefAssemblies() {
    State& s = Resolver();
    if (!s.asmDefs) {
        s.asmDefs.emplace();
        const std::string assets = PathHelper::AssetFolder();
        // The list already exists at this point, so a missing asset folder is remembered as no
        // definitions until the next reset.
        if (assets.empty() || !std::filesystem::is_directory(assets)) return *s.asmDefs;
        const std::string project = PathHelper::ProjectDir();
        for (const std::filesystem::path& file : DirectoryHelper::GetFiles(assets, "*.asmdef")) {
            std::string absolute = file.generic_string();
            std::string folder = file.parent_path().generic_string() + "/";
            // Only a prefix at position 0 is cut: with project "/p/", the folder "/p/Assets/Core/"
            // becomes "Assets/Core/". A folder outside the project keeps its full path.
            if (folder.rfind(project, 0) == 0) folder = folder.substr(project.size());
            s.asmDefs->push_back({file.stem().string(), std::move(absolute), std::move(folder)});
        }
    }
    return *s.asmDefs;
}

bool AssemblyTypeResolver::IsAsmDefPath(std::string_view path) {
    const std::vector<AssemblyDefInfo>& defs = AsmDefAssemblies();
    // The path may be any part of a definition's absolute path, such as a folder, and the
    // comparison is case-sensitive.
    return std::any_of(defs.begin(), defs.end(),
                       [&](const AssemblyDefInfo& d) { return Contains(d.AbsolutePath, path); });
}

std::string AssemblyTypeResolver::AssemblyRelativePath(const CodeModule& module) {
    // A definition file with exactly the module's name decides first; the fixed folders below
    // serve only modules without one, and only if their name contains "Assembly".
    for (const AssemblyDefInfo& def : AsmDefAssemblies())
        if (def.FileName == module.Name) return def.RelativePath;
    if (!Contains(module.Name, "Assembly")) return "";
    const bool editor = Contains(module.Name, "Editor");
    if (Contains(module.Name, TypeRegistry::FrameworkModuleName))
        return editor ? "Assets/Plugins/Editor/" : "Assets/Plugins/";
    return editor ? "Assets/Scripts/Editor/" : "Assets/Scripts/";
}

const std::vector<const ReflectedType*>& AssemblyTypeResolver::TryToGetTypes(const CodeModule& module) {
    State& s = Resolver();
    // The returned reference stays good while other modules are added, since map entries do not
    // move; a reset ends it.
    auto it = s.types.find(&module);
    if (it != s.types.end()) return it->second;
    std::vector<const ReflectedType*> types;
    try {
        // A module without a lister simply has no types. If listing throws a std::exception, the
        // module counts as empty, and because that result is kept as well, the warning appears
        // once per module until a reset.
        if (module.ListTypes) types = module.ListTypes();
    } catch (const std::exception& e) {
        engine::Log::warning("Cannot list the types of module " + module.Name + ": " + e.what());
        types.clear();
    }
    return s.types.emplace(&module, std::move(types)).first->second;
}

const ReflectedType* AssemblyTypeResolver::ResolveClassByNameEnding(std::string_view endsWith, const Modules* modules) {
    return First(modules, [endsWith](const ReflectedType& t) {
        // The size check comes first because the unsigned subtraction would wrap for a name
        // shorter than the ending. For "LoadSystem" and "System" it compares from 10 - 6 = 4 and
        // matches.
        return t.Name().size() >= endsWith.size() &&
               std::string_view(t.Name()).substr(t.Name().size() - endsWith.size()) == endsWith;
    });
}

std::vector<const ReflectedType*> AssemblyTypeResolver::ResolveClassesByInterfaceType(
    const ReflectedType& interfaceType, const Modules* modules) {
    return Collect(modules, [&](const ReflectedType& t) {
        // Abstract classes are not filtered out here, unlike in FindSubclassesOfType, so a caller
        // that wants to create instances has to check for them.
        return !t.IsGenericType() && !t.IsInterface() && t.IsAssignableTo(interfaceType);
    });
}

std::vector<const ReflectedType*> AssemblyTypeResolver::ResolveClassesByInterfaceType(
    const ReflectedType& interfaceType, const CodeModule& module) {
    // The one-element list may live on the stack, as the result points to types and not into the
    // list.
    const Modules one{&module};
    return ResolveClassesByInterfaceType(interfaceType, &one);
}

const ReflectedType* AssemblyTypeResolver::ResolveClassByType(const Selector& selector, const Modules* modules) {
    return First(modules, selector);
}

const ReflectedType* AssemblyTypeResolver::ResolveClassByType(const Selector& selector, const CodeModule& module) {
    const Modules one{&module};
    return First(&one, selector);
}

std::vector<const ReflectedType*> AssemblyTypeResolver::ResolveClassesByType(const Selector& selector,
                                                                             const Modules* modules) {
    return Collect(modules, selector);
}

std::vector<const ReflectedType*> AssemblyTypeResolver::ResolveClassesByType(const Selector& selector,
                                                                             const CodeModule& module) {
    const Modules one{&module};
    return Collect(&one, selector);
}

std::vector<const ReflectedType*> AssemblyTypeResolver::FindSubclassesOfType(const ReflectedType& type,
                                                                             const Modules* modules) {
    return Collect(modules, [&](const ReflectedType& t) { return !t.IsAbstract() && t.IsSubclassOf(type); });
}

std::any AssemblyTypeResolver::InitializeGenericField(std::any value, const ReflectedType& memberType) {
    // A value that is present is returned as it is. Otherwise strings and arrays get an empty
    // value here, and CreateDefault decides for the other types.
    if (value.has_value()) return value;
    if (memberType.CppType() == std::type_index(typeid(std::string))) return std::any(std::string());
    if (memberType.IsArray()) return std::any(std::vector<std::any>{});
    return memberType.CreateDefault();
}

std::any AssemblyTypeResolver::InitializeGenericField(std::any value, const ReflectedField& member) {
    // Without a known field type no default can be chosen, so even an empty value goes back
    // unchanged.
    if (member.FieldType == nullptr) return value;
    return InitializeGenericField(std::move(value), *member.FieldType);
}

// This forgets the registry as well, so queries find no modules until UseRegistry sets one again.
void AssemblyTypeResolver::ResetForTests() { Resolver() = State{}; }

}  // namespace bix
