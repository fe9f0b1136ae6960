#pragma once

// Where the desktop game keeps saves and the analytics file, and whether that folder can be used.
// Nothing falls back to a shared folder: a folder that cannot be used is reported, and the game
// runs on without the files it would have written there.

#include <filesystem>
#include <string>

namespace engine {

struct DataFolder {
    std::filesystem::path path;  // empty when there is none to use
    std::string problem;         // why not, in a few words
};

// A folder for this user alone, made with mode 0700 when missing. Refused when it is a link, is
// no directory, belongs to another user, or is open to group or others.
DataFolder privateFolder(const std::filesystem::path& folder);

// Headless runs keep one folder per user across runs: "bix" in the user's runtime folder
// (`runtimeDir`, from XDG_RUNTIME_DIR) when there is one, else "bix-<user id>" in the temporary
// folder (TMPDIR, else /tmp).
DataFolder headlessDataFolder(const char* runtimeDir);

// Runs with a window use the user's application folder, which SDL names and makes.
DataFolder windowDataFolder();

// A folder named on the command line (tests, scratch runs): made when missing, and it must be a
// directory this user can write to.
DataFolder chosenDataFolder(const std::filesystem::path& folder);

}  // namespace engine
