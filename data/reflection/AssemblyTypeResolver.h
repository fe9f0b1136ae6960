#pragma once

// Type discovery over code modules for the tools: by name ending, interface, selector or base;
// the modules' definition files and their project folders; groups of modules.

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/reflection/TypeRegistry.h"

namespace bix {

// A module definition file ("*.asmdef") of the project.
struct AssemblyDefInfo {
    std::string FileName;      // without extension
    std::string AbsolutePath;  // with "/" separators
    std::string RelativePath;  // the folder holding the file, relative to the project folder, + "/"
};

enum class AssemblyGroupType {
    Unspecified = 0,
    External = 1,
    ExternalEditor = 2,
    LocalPlugins = 3,
    LocalPluginsEditor = 4,
    Local = 5,
    LocalEditor = 6
};

class AssemblyGroupTypeHelper {
public:
    static AssemblyGroupType ToAssemblyGroupType(std::string_view name);
    static std::string ToPath(AssemblyGroupType group);
};

// Every search takes a module list; nullptr means every loaded module. Modules are visited in
// their order and the types of each module in theirs.
class AssemblyTypeResolver {
public:
    using Modules = std::vector<const CodeModule*>;
    using Selector = std::function<bool(const ReflectedType&)>;

    // The registry whose modules are the loaded ones; the module list is made on first use after.
    static void UseRegistry(const TypeRegistry* registry);

    static const Modules& Assemblies();
    // The first module whose full name holds the editor module's name followed by ","; kept once
    // found. nullptr when there is none.
    static const CodeModule* EditorAssembly();
    // The modules whose name holds the framework module's or the game module's name.
    static const Modules& CoreAssemblies();
    // The definition files under the asset folder and its sub-folders; listed once.
    static const std::vector<AssemblyDefInfo>& AsmDefAssemblies();
    static bool IsAsmDefPath(std::string_view path);
    static std::string AssemblyRelativePath(const CodeModule& module);

    // The module's types, listed once; a module whose types cannot be listed gives none, and
    // is not asked again.
    static const std::vector<const ReflectedType*>& TryToGetTypes(const CodeModule& module);

    static const ReflectedType* ResolveClassByNameEnding(std::string_view endsWith, const Modules* modules = nullptr);
    // Every type that is neither generic nor an interface and can be assigned to the interface.
    static std::vector<const ReflectedType*> ResolveClassesByInterfaceType(const ReflectedType& interfaceType,
                                                                           const Modules* modules = nullptr);
    static std::vector<const ReflectedType*> ResolveClassesByInterfaceType(const ReflectedType& interfaceType,
                                                                           const CodeModule& module);
    static const ReflectedType* ResolveClassByType(const Selector& selector, const Modules* modules = nullptr);
    static const ReflectedType* ResolveClassByType(const Selector& selector, const CodeModule& module);
    static std::vector<const ReflectedType*> ResolveClassesByType(const Selector& selector,
                                                                  const Modules* modules = nullptr);
    static std::vector<const ReflectedType*> ResolveClassesByType(const Selector& selector, const CodeModule& module);
    // Every type that derives from `type` and can be made (not abstract).
    static std::vector<const ReflectedType*> FindSubclassesOfType(const ReflectedType& type,
                                                                  const Modules* modules = nullptr);

    // `value` when it holds one; otherwise a new value of the member's type: an empty string, an
    // empty array, or a default-made instance (empty when the type cannot be made).
    static std::any InitializeGenericField(std::any value, const ReflectedType& memberType);
    static std::any InitializeGenericField(std::any value, const ReflectedField& member);

    // Forgets the registry, the module lists, the definition files and the type lists (tests only).
    static void ResetForTests();
};

}  // namespace bix
