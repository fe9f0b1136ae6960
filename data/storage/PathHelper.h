#pragma once

// The application's well-known folders as texts ending where the callers expect: Documents, the
// save folder, ends in "/", the others do not (ProjectDir does).

#include <filesystem>
#include <string>

namespace bix {

class PathHelper {
public:
    // The persistent data path + "/Documents/"; the folder is created when missing, at every read.
    // Throws std::runtime_error when the engine has no persistent data path.
    static std::string Documents();
    static std::string StreamingAssetsFolder();
    // The parent folder of the data path with "/" for every backslash, and a final "/"; computed once.
    static std::string ProjectDir();
    // ProjectDir + "Library"; computed once.
    static std::string LibraryDir();
    // LibraryDir + "/Tarn", created when missing; computed once.
    static std::string LibraryTarnDir();
    static std::string AssetFolder();

    // The one place that reads the engine's persistent data folder (saves live below it).
    static std::filesystem::path PersistentDataPath();

    // Forgets the folders computed once (tests only).
    static void ResetForTests();
};

}  // namespace bix
