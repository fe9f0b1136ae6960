#include "engine/sdl/DataFolder.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

DataFolder refused(const fs::path& folder, const std::string& why) { return {{}, folder.string() + " " + why}; }

// A directory this user can write to.
DataFolder writableFolder(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return refused(folder, "is not a directory");
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return refused(folder, std::string("cannot be written to (") + std::strerror(errno) + ")");
    return {folder, {}};
}

}  // namespace

DataFolder privateFolder(const fs::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT) return refused(folder, std::string("cannot be examined (") + std::strerror(errno) + ")");
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return refused(folder, std::string("cannot be made (") + std::strerror(errno) + ")");
        if (::lstat(folder.c_str(), &st) != 0)
            return refused(folder, std::string("cannot be examined (") + std::strerror(errno) + ")");
    }
    if (S_ISLNK(st.st_mode)) return refused(folder, "is a link");
    if (!S_ISDIR(st.st_mode)) return refused(folder, "is not a directory");
    if (st.st_uid != ::geteuid())
        return refused(folder, "belongs to user " + std::to_string(st.st_uid) + ", not to this user (" +
                                   std::to_string(::geteuid()) + ")");
    if ((st.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return refused(folder, std::string("is open to other users (mode ") + mode + ")");
    }
    return writableFolder(folder);
}

DataFolder headlessDataFolder(const char* runtimeDir) {
    if (runtimeDir != nullptr && *runtimeDir != '\0') {
        const fs::path runtime = runtimeDir;
        if (!runtime.is_absolute()) return {{}, "XDG_RUNTIME_DIR (" + runtime.string() + ") is not an absolute path"};
        return privateFolder(runtime / "bix");
    }
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) {
        const char* tmpdir = std::getenv("TMPDIR");
        const std::string named = tmpdir == nullptr ? "not set"
                                  : *tmpdir == '\0' ? "empty"
                                                    : "'" + std::string(tmpdir) + "'";
        return {{}, "there is no temporary folder (TMPDIR is " + named + ": " + ec.message() + ")"};
    }
    return privateFolder(temp / ("bix-" + std::to_string(::geteuid())));
}

DataFolder windowDataFolder() {
    char* pref = SDL_GetPrefPath("Bix", "Bix");
    if (pref == nullptr)
        return {{}, std::string("the user's application folder cannot be made (") + SDL_GetError() + ")"};
    const fs::path folder = pref;
    SDL_free(pref);
    return writableFolder(folder);
}

DataFolder chosenDataFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return refused(folder, "cannot be made (" + ec.message() + ")");
    return writableFolder(folder);
}

namespace {

// What stands under a name that should be a regular file, in a few words.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a link";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}

// Moves what is at `file` aside to `aside`, in one step over an earlier one; what stands in the
// way of that (a folder, or a file where the damaged thing is a folder) is removed first. The
// error is empty when it was moved, and "no such file" when it was gone already.
std::error_code moveAside(const fs::path& file, const fs::path& aside) {
    std::error_code error;
    fs::rename(file, aside, error);
    if (!error || error == std::errc::no_such_file_or_directory) return error;
    fs::remove_all(aside, error);
    fs::rename(file, aside, error);
    return error;
}

// The lock is only ever taken on a regular file, so something else under its name (a folder, a
// pipe or a link, as a restore or a damaged disk can leave) is held by no process: it is moved
// aside, as a damaged save is, so that the lock file can be made again. False, with the reason
// in `problem`, when it cannot be moved.
bool repairDamagedLock(const fs::path& file, std::string& problem) {
    struct stat found {};
    if (::lstat(file.c_str(), &found) != 0 || S_ISREG(found.st_mode)) return true;
    const fs::path aside = file.string() + DataFolderLock::CorruptSuffix;
    const std::string damaged = file.string() + " is " + kindOf(found.st_mode) + ", held by no process";
    if (DataFolderLock::AtDamagedLockForTests) DataFolderLock::AtDamagedLockForTests();
    const std::error_code error = moveAside(file, aside);
    // Another start moved it aside first; the lock is made after.
    if (error == std::errc::no_such_file_or_directory) return true;
    if (error) {
        problem = damaged + ", and it cannot be moved aside (" + error.message() + ")";
        return false;
    }
    struct stat moved {};
    if (::lstat(aside.c_str(), &moved) == 0 && S_ISREG(moved.st_mode)) {
        // Another start that moved it first and made the lock again: its lock goes back.
        if (::link(aside.c_str(), file.c_str()) == 0) ::unlink(aside.c_str());
    } else {
        Log::error("The lock file " + damaged + "; it is kept as " + aside.string() + " and made again");
    }
    return true;
}

}  // namespace

DataFolderLock::DataFolderLock(const fs::path& folder) : _file(folder / FileName) {
    if (!repairDamagedLock(_file, _problem)) return;
    // Without blocking on a pipe planted under the name, and never through a link.
    const int fd = ::open(_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        _problem = _file.string() + " cannot be opened (" + std::strerror(errno) + ")";
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        _problem = _file.string() + " is not a regular file";
        ::close(fd);
        return;
    }
    int locked = -1;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        _heldElsewhere = errno == EWOULDBLOCK;
        _problem = _heldElsewhere ? "another process holds " + _file.string()
                                  : _file.string() + " cannot be locked (" + std::strerror(errno) + ")";
        ::close(fd);
        return;
    }
    _fd = fd;
}

DataFolderLock::~DataFolderLock() {
    // Closing the only descriptor drops the lock.
    if (_fd >= 0) ::close(_fd);
}

}  // namespace engine
