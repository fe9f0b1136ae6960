#pragma once

// Where the desktop game keeps saves and the analytics file, and whether that folder can be used.
// Nothing falls back to a shared folder: a folder that cannot be used is reported, and the game
// runs on without the files it would have written there.

#include <filesystem>
#include <string>
#include <string_view>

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

// Makes one process at a time the writer of a data folder: an advisory lock (flock) on the file
// FileName in the folder, taken without waiting and held while this object lives. The system
// drops it when the process ends, however it ends, so a crashed holder leaves no stale lock. The
// file is made when missing (whole under a unique name, then linked into place, never through a
// link) and never removed or moved: at most one file is ever locked. What is under its name and
// is no regular file (a folder, a pipe, a link) is held by no process: it is moved aside to
// FileName + CorruptSuffix, with one error line, and the file made again. Starts on one folder
// take their turns at this (a lock on the folder itself, for a few calls).
class DataFolderLock {
public:
    static constexpr const char* FileName = "bix.lock";
    static constexpr const char* CorruptSuffix = ".corrupt";

    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool held() const { return _fd >= 0; }
    // Whether another process holds it (else, when not held, the file could not be used).
    bool heldElsewhere() const { return _heldElsewhere; }
    // Why it is not held, in a few words.
    const std::string& problem() const { return _problem; }
    const std::filesystem::path& file() const { return _file; }

    // Called at each step of taking the lock ("folder busy": another start has its turn;
    // "damaged lock judged", "damaged lock moved"), so that a test can start another holder there.
    static inline void (*AtStepForTests)(std::string_view step) = nullptr;

private:
    std::filesystem::path _file;
    int _fd = -1;
    bool _heldElsewhere = false;
    std::string _problem;
};

}  // namespace engine
