#pragma once

#include <climits>
#include <span>
#include <string_view>

#include "engine/platform/StartHooks.h"
#include "framework/core/Behaviours.h"

namespace bix {

// Base of the markers that only tools and annotations read; it carries nothing.
struct StrippableAttribute {};

// Marks a static operation that the start-up calls, by load time and in ascending Order (ties in
// the order of the table that lists them).
struct RuntimeInitializeMethodAttribute {
    bool EditorOnly = false;
    engine::HookTime LoadType = engine::HookTime::AfterFirstScene;
    int Order = 0;
};

// One marked operation of a start-up table.
struct RuntimeInitializeMethod {
    RuntimeInitializeMethodAttribute attribute;
    void (*method)();
    std::string_view name;
};

// Adds the marked operations to the engine's start hooks; editor-only ones are left out.
void AddRuntimeInitializeMethods(engine::StartHooks& hooks, std::span<const RuntimeInitializeMethod> methods);

// The framework's own marked operations: the scheduler's driver and the delayed-call service first
// of all, then the back-key watcher.
std::span<const RuntimeInitializeMethod> FrameworkRuntimeInitializeMethods();

// Markers read by tools only.
struct InitializeMethodAttribute {
    bool EditorOnly = false;
    int Order = 0;
};

struct ScriptableObjectAttribute {
    std::string_view Name;
    bool BuildTargetDependent = false;
};

struct EnumFlagAttribute {
    EnumFlagAttribute() = default;
    explicit EnumFlagAttribute(std::string_view name) : enumName(name) {}
    std::string_view enumName;
};

struct SortingLayerAttribute {};

// An editor-side marker component without run-time behaviour.
class SortEdit : public BaseBehaviour {
public:
    bool Overriden = false;
};

namespace Tarn {
// Build constants read by build tools.
struct ComponentSettings {
    static constexpr std::string_view AppVersion = "1.1";
    static constexpr int AppBuild = 0;
    static constexpr bool IsGameScriptsInPluginsFolder = false;
    static constexpr std::string_view AndroidStoreID = "";
    static constexpr std::string_view iOSStoreID = "";
    static constexpr std::string_view iOSBundleID = "";
    static constexpr std::string_view AppName = "";
};
}  // namespace Tarn

}  // namespace bix
