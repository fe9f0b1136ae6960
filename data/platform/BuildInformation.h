#pragma once

// The build information shipped with the game: a text file that the build writes into the
// streaming assets and that the start-up writes into the log once.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/scene/Routine.h"
#include "framework/core/Markers.h"

namespace bix {

// What the build writes (as JSON); the logger writes the text as it is and does not read it.
struct AndroiBuildInformationData {
    std::string OSVersion;
    std::string MachineName;
    std::int64_t Tick = 0;
    std::string Time;

    template <class V>
    void fields(V& v) {
        v("OSVersion", OSVersion);
        v("MachineName", MachineName);
        v("Tick", Tick);
        v("Time", Time);
    }
};

class AndroiBuildInformationDataLogger {
public:
    static constexpr std::string_view FILE_NAME = "buildinfo.txt";

    // The start hook: starts CheckBuildStatus on the delayed-call service.
    static void Initialize();
    // Reads <streaming assets>/buildinfo.txt through a file request and logs its text, or an
    // error line naming the path.
    static engine::Routine CheckBuildStatus();
    // The marked start operation, once the first scene (and the delayed-call service) is there.
    static std::span<const RuntimeInitializeMethod> RuntimeInitializeMethods();
};

class AndroidExtensions {
public:
    // Every part of the dotted id but the last, joined by "." ("1.2.3.45" gives "1.2.3"); an id
    // without a point gives the empty text.
    static std::string GetVersionNumberFromBuildID(std::string_view id);
};

// The names of the build targets; the current one is "android" at start.
class BuildTargetHelper {
public:
    static constexpr std::string_view GlobalTarget = "global";
    static constexpr std::string_view WebPlayerTarget = "webplayer";
    static constexpr std::string_view IPhoneTarget = "iphone";
    static constexpr std::string_view AndroidTarget = "android";
    static constexpr std::string_view MetroTarget = "metro";
    static constexpr std::string_view DummyTarget = "dummy";
    static constexpr std::string_view ConsoleTarget = "console";

    static const std::string& CurrentBuildTarget() { return s_CurrentBuildTarget; }
    static void SetCurrentBuildTarget(std::string target) { s_CurrentBuildTarget = std::move(target); }
    static std::string_view GetGlobalBuildTarget() { return GlobalTarget; }
    static void ResetForTests() { s_CurrentBuildTarget = std::string(AndroidTarget); }

private:
    static inline std::string s_CurrentBuildTarget{AndroidTarget};
};

// Editor-side notices; the game runs without an editor, so registering does nothing.
class EditorApplicationUtility {
public:
    template <class Action>
    static void RegisterForExitingPlaymode(Action&&) {}
};

}  // namespace bix
