#include "engine/sdl/DataFolder.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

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

using namespace std::chrono_literals;

void step(std::string_view name) {
    if (DataFolderLock::AtStepForTests) DataFolderLock::AtStepForTests(name);
}

std::string reason(int error) { return std::strerror(error); }

// What stands under a name that should be a regular file, in a few words.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a link";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}

// One start at a time looks at the folder's lock file, repairs it, makes it and locks it: an
// exclusive lock on the folder itself, held for those few calls. So no start moves aside a lock
// file that another one has just made, or makes one while another repairs. A start waits a few
// seconds at most for its turn (another one stopped in the middle, by a debugger say, holds it
// longer); a folder that cannot be locked (some network file systems) is used without turns.
class FolderTurn {
public:
    explicit FolderTurn(const fs::path& folder) : _fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (_fd < 0) return;
        const auto until = std::chrono::steady_clock::now() + 5s;
        bool waited = false;
        while (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EINTR) continue;
            if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) {
                _timedOut = error == EWOULDBLOCK;
                ::close(_fd);
                _fd = -1;
                return;
            }
            if (!waited) step("folder busy");
            waited = true;
            std::this_thread::sleep_for(1ms);
        }
    }
    ~FolderTurn() {
        if (_fd >= 0) ::close(_fd);
    }
    FolderTurn(const FolderTurn&) = delete;
    FolderTurn& operator=(const FolderTurn&) = delete;
    bool timedOut() const { return _timedOut; }

private:
    int _fd;
    bool _timedOut = false;
};

// Moves `from` to `aside`, in one step over an earlier one; what stands in the way of that (a
// folder, or a file where the damaged thing is a folder) is removed first.
std::error_code moveAside(const fs::path& from, const fs::path& aside) {
    std::error_code error;
    fs::rename(from, aside, error);
    if (!error) return error;
    fs::remove_all(aside, error);
    fs::rename(from, aside, error);
    return error;
}

// The lock is only ever taken on a regular file, so something else under its name (a folder, a
// pipe or a link, as a restore or a damaged disk can leave) is held by no process: it is moved
// aside, as a damaged save is, so that the lock file can be made again. It goes first into a folder
// of a unique name (a folder under the name is moved onto that folder, which fails for anything
// else), and what was moved is looked at before it is kept as damaged: a lock file that a writer
// outside the turns made under the name meanwhile goes back. False, with the reason in `problem`,
// when it cannot be moved.
bool repairDamagedLock(const fs::path& file, std::string& problem) {
    struct stat found {};
    if (::lstat(file.c_str(), &found) != 0 || S_ISREG(found.st_mode)) return true;
    step("damaged lock judged");
    auto cannotMove = [&](int error) {
        problem = file.string() + " is " + kindOf(found.st_mode) +
                  ", held by no process, and it cannot be moved aside (" + reason(error) + ")";
        return false;
    };
    std::string moving = file.string() + ".moving.XXXXXX";
    if (::mkdtemp(moving.data()) == nullptr) return cannotMove(errno);
    const bool folder = S_ISDIR(found.st_mode);
    const fs::path moved = folder ? fs::path(moving) : fs::path(moving) / "damaged";
    if (::rename(file.c_str(), moved.c_str()) != 0) {
        const int error = errno;
        ::rmdir(moving.c_str());
        // Moved aside by another start, or no folder any more: the name is looked at again when
        // the lock file is opened.
        if (error == ENOENT || (folder && (error == EISDIR || error == ENOTDIR))) return true;
        return cannotMove(error);
    }
    step("damaged lock moved");
    struct stat got {};
    if (::lstat(moved.c_str(), &got) == 0 && S_ISREG(got.st_mode)) {
        ::link(moved.c_str(), file.c_str());
        ::unlink(moved.c_str());
        ::rmdir(moving.c_str());
        return true;
    }
    const fs::path aside = file.string() + DataFolderLock::CorruptSuffix;
    const std::error_code error = moveAside(moved, aside);
    if (!folder) ::rmdir(moving.c_str());
    const std::string damaged = file.string() + " is " + kindOf(got.st_mode) + ", held by no process";
    Log::error("The lock file " + damaged + "; it is kept as " + (error ? moved : aside).string() + " and made again");
    return true;
}

// Opens the lock file, made when there is none: whole under a unique name first and then linked
// into place, which fails when a lock file is there already (that one is opened then), so that a
// lock file under the name is never replaced by another. -1 with errno set when it cannot be.
int openLockFile(const fs::path& file) {
    for (int tries = 0; tries < 8; ++tries) {
        // Without blocking on a pipe planted under the name, and never through a link.
        const int fd = ::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT) return fd;
        std::string fresh = file.string() + ".new.XXXXXX";
        const int made = ::mkostemp(fresh.data(), O_CLOEXEC);
        if (made < 0) return -1;
        const bool placed = ::link(fresh.c_str(), file.c_str()) == 0;
        const int error = errno;
        ::unlink(fresh.c_str());
        if (placed) return made;
        ::close(made);
        if (error != EEXIST) {
            errno = error;
            return -1;
        }
    }
    errno = EAGAIN;
    return -1;
}

// Whether the descriptor is the file under the name.
bool isNamed(int fd, const fs::path& file) {
    struct stat opened {
    }, named{};
    return ::fstat(fd, &opened) == 0 && ::lstat(file.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

DataFolderLock::DataFolderLock(const fs::path& folder) : _file(folder / FileName) {
    const FolderTurn turn(folder);
    if (turn.timedOut()) {
        _heldElsewhere = true;
        _problem = "another process is taking " + _file.string();
        return;
    }
    // A writer outside the turns can still move the file between its opening and its locking: the
    // lock counts when it is on the file under the name.
    for (int tries = 0; tries < 8; ++tries) {
        if (!repairDamagedLock(_file, _problem)) return;
        const int fd = openLockFile(_file);
        if (fd < 0) {
            _problem = _file.string() + " cannot be opened (" + reason(errno) + ")";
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
                                      : _file.string() + " cannot be locked (" + reason(errno) + ")";
            ::close(fd);
            return;
        }
        if (isNamed(fd, _file)) {
            _fd = fd;
            return;
        }
        ::close(fd);
    }
    _problem = _file.string() + " keeps being replaced by another process";
}

DataFolderLock::~DataFolderLock() {
    // Closing the only descriptor drops the lock.
    if (_fd >= 0) ::close(_fd);
}

}  // namespace engine
