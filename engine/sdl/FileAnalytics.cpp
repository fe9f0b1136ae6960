/*
 * Turns game events into JSON text and appends them to one file through a descriptor that is
 * opened on the first event, not at construction. Each event goes through append, which opens the
 * file if needed, cuts off a torn end while _mayBeTorn is set, and then writes the record. A
 * failure on the way ends in failed and the event is dropped; callers get no error. The descriptor
 * and _mayBeTorn carry over from one event to the next, and no lock guards them here.
 */
#include "engine/sdl/FileAnalytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::string Line(const char* event, int level) {
    Json j = Json::object();
    j["event"] = event;
    j["level"] = level;
    return j.dump();
}

// Reads errno, so it has to run before another system call can overwrite it.
std::string SystemError() { return std::strerror(errno); }
}  // namespace

FileAnalytics::~FileAnalytics() {
    if (_fd >= 0) ::close(_fd);
}

void FileAnalytics::levelStart(int level) { append(Line("level_start", level)); }
void FileAnalytics::levelComplete(int level) { append(Line("level_complete", level)); }
void FileAnalytics::levelFail(int level) { append(Line("level_fail", level)); }

void FileAnalytics::custom(const std::string& name, const AnalyticsParams& params) {
    Json j = Json::object();
    j["event"] = name;
    // Each value is stored with its own type, under a "params" object that is written even when
    // there are no parameters.
    Json p = Json::object();
    // A named pair, not a structured binding: clang 14 cannot capture bindings in a lambda.
    for (const auto& param : params) std::visit([&](const auto& v) { p[param.first] = v; }, param.second);
    j["params"] = p;
    append(j.dump());
}

void FileAnalytics::failed(const std::string& reason) {
    // The flag is never cleared, so a success in between does not bring the warning back.
    if (_failureLogged) return;
    _failureLogged = true;
    Log::warning("Analytics could not be written to " + _file.string() + " (" + reason +
                 "); later failures are not logged");
}

bool FileAnalytics::open() {
    // A failed open leaves _fd at -1, so the next event tries again.
    if (_fd >= 0) return true;
    std::error_code ec;
    // An error here is not reported: the open below then fails and gives the reason.
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), ec);
    // No link is followed and nothing blocks on a pipe planted at the path.
    const int fd = ::open(_file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Copied first, because the lstat calls below can overwrite errno.
        const std::string reason = SystemError();
        struct stat at {};
        if (::lstat(_file.c_str(), &at) == 0 && S_ISLNK(at.st_mode))
            failed("it is a link");
        else if (::lstat(_file.c_str(), &at) == 0 && !S_ISREG(at.st_mode))
            failed("it is not a regular file");
        else
            failed(reason);
        return false;
    }
    // Asks about the open descriptor, not the path, so the answer holds for the very file that was
    // opened.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        failed("it is not a regular file");
        return false;
    }
    _fd = fd;
    _mayBeTorn = true;  // an earlier run may have stopped in the middle of a record
    return true;
}

bool FileAnalytics::dropTornEnd() {
    const off_t size = ::lseek(_fd, 0, SEEK_END);
    if (size < 0) return false;
    // Back from the end to the last line break, a block at a time.
    char block[4096];
    off_t end = size;
    // A file of 10000 bytes is read from 5904, then 1808, then 0. A line break as the last byte
    // gives keep == size and cuts nothing; with no line break at all, the whole file goes.
    while (end > 0) {
        const off_t start = end > static_cast<off_t>(sizeof block) ? end - static_cast<off_t>(sizeof block) : 0;
        const ssize_t n = ::pread(_fd, block, static_cast<std::size_t>(end - start), start);
        if (n != end - start) return false;
        for (ssize_t i = n - 1; i >= 0; --i) {
            if (block[i] != '\n') continue;
            return cutTo(start + i + 1, size);
        }
        end = start;
    }
    return cutTo(0, size);
}

bool FileAnalytics::cutTo(off_t keep, off_t size) {
    if (keep == size) return true;
    if (::ftruncate(_fd, keep) != 0) return false;
    Log::warning("Analytics: the torn last record of " + _file.string() + " was dropped");
    return true;
}

void FileAnalytics::append(const std::string& line) {
    if (!open()) return;
    if (_mayBeTorn) {
        // On failure the mark stays set, so the next event tries the cut again before writing.
        if (!dropTornEnd()) {
            failed("a torn record could not be removed: " + SystemError());
            return;  // never append onto a torn line
        }
        _mayBeTorn = false;
    }
    const std::string record = line + '\n';
    // The length to return to if the record goes out only in part.
    const off_t before = ::lseek(_fd, 0, SEEK_END);
    std::size_t written = 0;
    while (written < record.size()) {
        const ssize_t n = ::write(_fd, record.data() + written, record.size() - written);
        // A signal came before any byte was written: the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string reason = n < 0 ? SystemError() : std::string("nothing was written");
            // Whole or not at all: what part of the record went out is cut back off.
            if (written > 0 && (before < 0 || ::ftruncate(_fd, before) != 0)) _mayBeTorn = true;
            failed(reason);
            return;
        }
        written += static_cast<std::size_t>(n);
    }
}

}  // namespace engine
