#pragma once

// Thin file operations. The plain forms pass the file system's errors on (std::filesystem::
// filesystem_error); the "Try" forms report them as false and raise nothing. Writers, like the
// bounded reader, take only a regular file at the path (or make one): a folder, a pipe or a device
// there is refused ("it is not a regular file"), never waited on.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bix {

// A file's lines as a sequence: the file is opened when the walk begins (a file that cannot be
// opened raises then) and closed after the last line or when the sequence is dropped early.
class FileLines {
public:
    explicit FileLines(std::string path) : _path(std::move(path)) {}

    class iterator {
    public:
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(FileLines* owner) : _owner(owner) { ++*this; }
        const std::string& operator*() const { return _owner->_line; }
        iterator& operator++();
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return _owner == nullptr; }

    private:
        FileLines* _owner = nullptr;
    };

    iterator begin();
    std::default_sentinel_t end() const { return {}; }

private:
    std::string _path;
    std::unique_ptr<std::ifstream> _stream;
    std::string _line;
};

class FileHelper {
public:
    static std::string ReadAllText(const std::string& path);
    static std::vector<std::string> ReadAllLines(const std::string& path);
    static std::vector<std::uint8_t> ReadAllBytes(const std::string& path);

    static void WriteAllText(const std::string& path, std::string_view text);
    static void WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
    // Creates or truncates the file and writes count bytes from startIndex.
    static void WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, int count,
                              int startIndex);
    // Each line followed by a line break; no lines leave an empty file.
    static void WriteAllLines(const std::string& path, const std::vector<std::string>& lines);

    static bool TryWriteAllText(const std::string& path, std::string_view text);
    static bool TryWriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
    static bool TryWriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, int count,
                                 int startIndex);

    // Appends text and a line break.
    static void AppendText(const std::string& path, std::string_view text);
    static std::vector<std::string> GetLinesFromFile(const std::string& filepath);
    // The lines joined by "\n", without a final line break.
    static void WriteLinesToFile(const std::vector<std::string>& lines, const std::string& filepath);
    // True at the first line that contains the text (or any of the texts).
    static bool ContainsString(const std::string& filePath, std::string_view searchedString);
    static bool ContainsString(const std::string& filePath, const std::vector<std::string>& searchedStrings);
    // The file's lines, read one by one as the sequence is walked.
    static class FileLines GetFileByLines(const std::string& filePath);

    // Replaces the file so that a crash at any moment leaves the old or the new content, never a
    // mix: the text goes to TemporaryFor(path), is flushed to the disk and renamed over the file.
    // The file it replaces becomes path + BackupSuffix, in one step over the earlier backup.
    // False, with the reason in error, when anything fails; the file is then as it was.
    static bool TryReplaceAllText(const std::string& path, std::string_view text, std::string* error = nullptr);
    // Replaces the output file of a tool, or makes it: the text goes to a temporary file of a unique
    // name made new in the file's folder (never a link or a pipe planted there), is flushed to the
    // disk and renamed over the file, so that a full disk or a stopped process leaves the old file or
    // the new one, never a part of it. The temporary of an output NAME is ".NAME.<process id>.XXXXXX";
    // those of the output whose writer no longer runs (a tool killed in its write) are removed first. The file keeps
    // its mode (a new one has that of the user's mask). A link is written through: the file it leads to is replaced (or
    // made) and the link stays. A path that is there and is no regular file (a folder, a pipe, a device, a link to one)
    // is refused. False, with the reason in error, when anything fails; nothing is then changed.
    static bool TryReplaceOutput(const std::string& path, std::string_view text, std::string& error);
    // Reads at most maxBytes; false with the reason otherwise ("" when there is no such file).
    static bool TryReadAllText(const std::string& path, std::string& out, std::size_t maxBytes, std::string& error);

    // This process's temporary file for replacing path: path + "." + the process id + TempSuffix,
    // so that two processes replacing one file never write or rename each other's.
    static std::string TemporaryFor(const std::string& path);
    // Removes the temporary files of path and of its backup that writers left behind when they were
    // stopped (those of any process, this one's included); for the one process that writes the
    // file, before it does.
    static void RemoveStaleTemporaries(const std::string& path);

    // Flushes a written file (or a folder) to the disk: fsync, which a test can watch.
    static int (*SyncToDisk)(int fd);

    static constexpr std::string_view TempSuffix = ".tmp";
    static constexpr std::string_view BackupSuffix = ".bak";

    // Called at each step of replacing a file ("temporary written", "backup linked", "backup
    // renamed", "backup kept", "renamed") and by the store's recovery, so that a test can stop the
    // process there.
    static inline void (*AtStepForTests)(std::string_view step) = nullptr;
    static void Step(std::string_view step) {
        if (AtStepForTests) AtStepForTests(step);
    }
};

}  // namespace bix
