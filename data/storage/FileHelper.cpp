#include "data/storage/FileHelper.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

namespace bix {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error = errno) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

std::string Reason(int error) { return std::strerror(error); }

std::ifstream OpenForReading(const std::string& path, std::ios::openmode mode = std::ios::in) {
    std::ifstream in(path, mode);
    if (!in) Fail("cannot open the file", path);
    return in;
}

// Drops a line's carriage return, so that files with either line end read alike.
void TrimCarriageReturn(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

// Writes the whole buffer to a descriptor, retrying after interruptions and short writes.
bool WriteFully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

enum class Mode { Replace, FreshAndSynced };

// What is at the path when a writer opens it is not a regular file (a folder, a pipe, a device);
// writing there could block for ever on a pipe or reach what is no file of ours.
constexpr int kNotRegular = -1;

// Opens the regular file at the path for writing, made when there is none; -1 with errno set, or
// kNotRegular in `refused`, otherwise. Opened without blocking (a pipe planted at the path cannot
// stall the writer) and checked to be a regular file before anything is truncated or written.
int OpenRegularForWriting(const std::string& path, int flags, int& refused) {
    refused = 0;
    const int fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A pipe without a reader refuses a writer that does not wait, and a folder any writer.
        struct stat info {};
        if ((errno == ENXIO || errno == EISDIR) && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            refused = kNotRegular;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        refused = kNotRegular;
        return -1;
    }
    // A regular file never blocks; the flag goes so that writes behave as plain ones.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Creates or truncates the file and writes the bytes; false when it did not, errno telling why or
// `refused` kNotRegular. A fresh file is made new (a link or anything else under its name is not
// written through) and is on the disk when it returns.
bool WriteFile(const std::string& path, const char* data, std::size_t size, int& refused, Mode mode = Mode::Replace) {
    const bool fresh = mode == Mode::FreshAndSynced;
    refused = 0;
    int fd = -1;
    if (fresh) {
        ::unlink(path.c_str());
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_EXCL | O_NOFOLLOW, 0644);
    } else {
        fd = OpenRegularForWriting(path, 0, refused);
        if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
            const int truncateError = errno;
            ::close(fd);
            errno = truncateError;
            return false;
        }
    }
    if (fd < 0) return false;
    bool ok = WriteFully(fd, data, size) && (!fresh || FileHelper::SyncToDisk(fd) == 0);
    const int writeError = errno;
    if (::close(fd) != 0 && ok) return false;
    errno = writeError;
    return ok;
}

bool WriteFile(const std::string& path, const char* data, std::size_t size) {
    int refused = 0;
    return WriteFile(path, data, size, refused);
}

[[noreturn]] void FailWrite(const std::string& path, int refused) {
    if (refused == kNotRegular) Fail("cannot write the file: it is not a regular file", path, EINVAL);
    Fail("cannot write the file", path);
}

void WriteOrFail(const std::string& path, const char* data, std::size_t size) {
    int refused = 0;
    if (!WriteFile(path, data, size, refused)) FailWrite(path, refused);
}

const char* Slice(const std::vector<std::uint8_t>& bytes, int count, int startIndex) {
    if (count < 0 || startIndex < 0 ||
        static_cast<std::size_t>(startIndex) + static_cast<std::size_t>(count) > bytes.size())
        Fail("the range to write lies outside the bytes", "", EINVAL);
    return reinterpret_cast<const char*>(bytes.data()) + startIndex;
}

// Makes the rename durable; a folder that cannot be synced only loses durability, not data.
void SyncFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    FileHelper::SyncToDisk(fd);
    ::close(fd);
}

// The file that is about to be replaced stays as the backup, which is replaced in one step so
// that a good backup is there at every moment: a second name for the file (or a copy where the
// file system has no hard links) is made under the backup's temporary name and renamed over the
// backup. A backup that cannot be made does not stop the save.
void KeepAsBackup(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    const std::string backup = path + std::string(FileHelper::BackupSuffix);
    const std::string temporary = FileHelper::TemporaryFor(backup);
    ::unlink(temporary.c_str());
    if (::link(path.c_str(), temporary.c_str()) != 0) {
        std::error_code failed;
        std::filesystem::copy_file(path, temporary, failed);
        if (failed) {
            ::unlink(temporary.c_str());
            return;
        }
    }
    FileHelper::Step("backup linked");
    ::rename(temporary.c_str(), backup.c_str());
    FileHelper::Step("backup renamed");
    // Where the backup already was the file (a save stopped before its own rename, or another
    // writer's backup of the same file), the rename did nothing and the temporary name remains.
    ::unlink(temporary.c_str());
}

// "<name>.<digits><TempSuffix>", or the "<name><TempSuffix>" of writers before process ids.
bool IsTemporaryOf(std::string_view entry, std::string_view name) {
    const std::string_view suffix = FileHelper::TempSuffix;
    if (entry.size() < name.size() + suffix.size() || entry.substr(0, name.size()) != name ||
        entry.substr(entry.size() - suffix.size()) != suffix)
        return false;
    std::string_view middle = entry.substr(name.size(), entry.size() - name.size() - suffix.size());
    if (middle.empty()) return true;
    if (middle.size() < 2 || middle.front() != '.') return false;
    middle.remove_prefix(1);
    return middle.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process that writes (or wrote) a tool's temporary ".<name>.<process id>.XXXXXX" of an output
// of that name; 0 when the entry is none.
pid_t OutputTemporaryWriter(std::string_view entry, std::string_view name) {
    constexpr std::size_t kUnique = 6;  // mkostemp's letters
    if (entry.size() < name.size() + 2 || entry[0] != '.' || entry.substr(1, name.size()) != name ||
        entry[name.size() + 1] != '.')
        return 0;
    const std::string_view rest = entry.substr(name.size() + 2);
    const std::size_t dot = rest.find('.');
    if (dot == 0 || dot > 10 || rest.size() != dot + 1 + kUnique ||
        rest.substr(0, dot).find_first_not_of("0123456789") != std::string_view::npos ||
        rest.substr(dot + 1).find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") !=
            std::string_view::npos)
        return 0;
    long long pid = 0;
    for (const char digit : rest.substr(0, dot)) pid = pid * 10 + (digit - '0');
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

// Removes the temporaries of the output `name` in the folder whose writer no longer runs (a tool
// killed in its write, or stopped by a file-size limit). One whose writer runs, or that belongs
// to another user's process that this one may not signal, stays; so does a folder of such a name.
void RemoveOrphanedOutputTemporaries(const std::filesystem::path& folder, const std::string& name) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return;
    for (const std::filesystem::directory_entry& entry : entries) {
        const pid_t writer = OutputTemporaryWriter(entry.path().filename().string(), name);
        if (writer == 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH ||
            std::filesystem::is_directory(entry.symlink_status(error)))
            continue;
        ::unlink(entry.path().c_str());
    }
}

}  // namespace

FileLines::iterator& FileLines::iterator::operator++() {
    if (_owner == nullptr) return *this;
    if (std::getline(*_owner->_stream, _owner->_line)) {
        TrimCarriageReturn(_owner->_line);
    } else {
        _owner->_stream.reset();
        _owner = nullptr;
    }
    return *this;
}

FileLines::iterator FileLines::begin() {
    _stream = std::make_unique<std::ifstream>(OpenForReading(_path));
    return iterator(this);
}

std::string FileHelper::ReadAllText(const std::string& path) {
    std::ifstream in = OpenForReading(path, std::ios::in | std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) Fail("cannot read the file", path);
    return text;
}

std::vector<std::string> FileHelper::ReadAllLines(const std::string& path) {
    std::vector<std::string> lines;
    for (const std::string& line : GetFileByLines(path)) lines.push_back(line);
    return lines;
}

std::vector<std::uint8_t> FileHelper::ReadAllBytes(const std::string& path) {
    const std::string text = ReadAllText(path);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

void FileHelper::WriteAllText(const std::string& path, std::string_view text) {
    WriteOrFail(path, text.data(), text.size());
}

void FileHelper::WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    WriteOrFail(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void FileHelper::WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, int count,
                               int startIndex) {
    WriteOrFail(path, Slice(bytes, count, startIndex), static_cast<std::size_t>(count));
}

void FileHelper::WriteAllLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    WriteAllText(path, text);
}

bool FileHelper::TryWriteAllText(const std::string& path, std::string_view text) {
    return WriteFile(path, text.data(), text.size());
}

bool FileHelper::TryWriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return WriteFile(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool FileHelper::TryWriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, int count,
                                  int startIndex) {
    try {
        WriteAllBytes(path, bytes, count, startIndex);
        return true;
    } catch (const std::filesystem::filesystem_error&) {
        return false;
    }
}

void FileHelper::AppendText(const std::string& path, std::string_view text) {
    int refused = 0;
    const int fd = OpenRegularForWriting(path, O_APPEND, refused);
    if (fd < 0) {
        if (refused == kNotRegular) FailWrite(path, refused);
        Fail("cannot open the file", path);
    }
    std::string line(text);
    line += '\n';
    const bool ok = WriteFully(fd, line.data(), line.size());
    const int writeError = errno;
    if (::close(fd) != 0 || !ok) Fail("cannot write the file", path, ok ? errno : writeError);
}

std::vector<std::string> FileHelper::GetLinesFromFile(const std::string& filepath) { return ReadAllLines(filepath); }

void FileHelper::WriteLinesToFile(const std::vector<std::string>& lines, const std::string& filepath) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    WriteAllText(filepath, text);
}

bool FileHelper::ContainsString(const std::string& filePath, std::string_view searchedString) {
    for (const std::string& line : GetFileByLines(filePath))
        if (line.find(searchedString) != std::string::npos) return true;
    return false;
}

bool FileHelper::ContainsString(const std::string& filePath, const std::vector<std::string>& searchedStrings) {
    for (const std::string& line : GetFileByLines(filePath))
        for (const std::string& searched : searchedStrings)
            if (line.find(searched) != std::string::npos) return true;
    return false;
}

FileLines FileHelper::GetFileByLines(const std::string& filePath) { return FileLines(filePath); }

std::string FileHelper::TemporaryFor(const std::string& path) {
    return path + "." + std::to_string(::getpid()) + std::string(TempSuffix);
}

void FileHelper::RemoveStaleTemporaries(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string name = file.filename().string();
    const std::string backup = name + std::string(BackupSuffix);
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return;
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string entryName = entry.path().filename().string();
        // Only files and links: a folder under such a name is not a writer's.
        if (!(IsTemporaryOf(entryName, name) || IsTemporaryOf(entryName, backup)) ||
            std::filesystem::is_directory(entry.symlink_status(error)))
            continue;
        ::unlink(entry.path().c_str());
    }
}

bool FileHelper::TryReplaceAllText(const std::string& path, std::string_view text, std::string* error) {
    const std::string temporary = TemporaryFor(path);
    auto fail = [&](const std::string& step) {
        const int cause = errno;
        ::unlink(temporary.c_str());
        if (error) *error = step + ": " + Reason(cause);
        return false;
    };
    int refused = 0;
    if (!WriteFile(temporary, text.data(), text.size(), refused, Mode::FreshAndSynced))
        return fail("cannot write " + temporary);
    Step("temporary written");
    KeepAsBackup(path);
    Step("backup kept");
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot rename " + temporary + " to " + path);
    Step("renamed");
    SyncFolder(path);
    return true;
}

bool FileHelper::TryReplaceOutput(const std::string& path, std::string_view text, std::string& error) {
    // The file replaced is the one a link at the path leads to (made when it is not there yet).
    std::filesystem::path target(path);
    struct stat info {};
    for (int links = 0; ::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode); ++links) {
        std::error_code failed;
        const std::filesystem::path next = std::filesystem::read_symlink(target, failed);
        if (failed || links == 40) {
            error = failed ? "cannot follow its link: " + failed.message() : "it is a loop of links";
            return false;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) {
        error = "cannot look at it: " + Reason(errno);
        return false;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        error = "it is not a regular file: " + std::string(S_ISDIR(info.st_mode)    ? Reason(EISDIR)
                                                           : S_ISFIFO(info.st_mode) ? "a named pipe"
                                                           : S_ISSOCK(info.st_mode) ? "a socket"
                                                                                    : "a device");
        return false;
    }
    mode_t mode = info.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    RemoveOrphanedOutputTemporaries(folder, target.filename().string());
    // Named after this process, so that a later run tells a temporary whose writer was stopped.
    std::string temporary =
        (folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot make a temporary file in " + folder.string() + ": " + Reason(errno);
        return false;
    }
    bool written = ::fchmod(fd, mode) == 0 && WriteFully(fd, text.data(), text.size()) && SyncToDisk(fd) == 0;
    int cause = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        cause = errno;
    }
    if (written && ::rename(temporary.c_str(), target.c_str()) == 0) {
        SyncFolder(target);
        return true;
    }
    if (written) cause = errno;
    error =
        (written ? "cannot rename " + temporary + " onto it: " : "cannot write " + temporary + ": ") + Reason(cause);
    ::unlink(temporary.c_str());
    return false;
}

int (*FileHelper::SyncToDisk)(int fd) = ::fsync;

bool FileHelper::TryReadAllText(const std::string& path, std::string& out, std::size_t maxBytes, std::string& error) {
    out.clear();
    error.clear();
    // Opened without blocking, so that a pipe planted at the path cannot stall the game; what was
    // opened is then checked to be a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) error = "cannot open the file: " + Reason(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "is not a regular file";
        ::close(fd);
        return false;
    }
    // One byte past the bound tells a file that is too large, whatever its reported size.
    char buffer[8192];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot read the file: " + Reason(errno);
            break;
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = "is larger than " + std::to_string(maxBytes) + " bytes";
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!error.empty()) out.clear();
    return error.empty();
}

}  // namespace bix
