#pragma once

// Keep files: a generated source file that lists, for a set of entries, the code lines of those
// still referenced in the project's sources, and keeps the others behind NO_STRIP (which every
// editor build defines).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bix {

struct UnusedCodeHelper {
    std::string Line;       // the line of source text to emit
    std::string SearchKey;  // the text whose presence in the sources marks the entry as used
    std::string SortKey;
    bool IsUsed = false;
};

struct UnusedCodeStripperContext {
    std::string NameSpace;
    std::string TypeName;
    std::string AbsolutePath;  // the file to write
    std::string RelativePath;
    std::vector<UnusedCodeHelper> Codes;
    bool EmitEditorOnlyFields = true;
    std::string SourceFileFilter;
};

// One source file of the project; its text is read on first use and kept.
class FileDescriptor {
public:
    explicit FileDescriptor(std::string path) : FilePath(std::move(path)) {}
    // Throws std::runtime_error naming the file when it cannot be read (or is over 64 MB).
    const std::string& FileContent() const;
    // The path with its links resolved, found on first use.
    const std::string& CanonicalPath() const;

    std::string FilePath;

private:
    mutable std::optional<std::string> s_FileContent;
    mutable std::optional<std::string> s_CanonicalPath;
};

class SourceFileAnalyzer {
public:
    // The folder whose source files (".h" and ".cpp", in all sub-folders) are the project's.
    static void UseFolder(std::string folder);
    // Listed once, sorted by path; paths are absolute with "/" separators.
    static std::vector<FileDescriptor>& SourceFiles();
    // Some file other than excludeFile contains findMe. The one file left out is recognised by
    // its canonical path, so that it is left out also when either side reaches it through a link,
    // and no other file is (a path that merely contains excludeFile's counts).
    static bool IsStringUsedInFile(std::vector<FileDescriptor>& files, std::string_view findMe,
                                   std::string_view excludeFile);
    static void ResetForTests();

private:
    static inline std::string s_Folder;
    static inline std::optional<std::vector<FileDescriptor>> s_SourceFiles;
};

class UnusedCodeStripper {
public:
    static constexpr std::string_view DEFINE_NO_STRIP = "NO_STRIP";
    // The most entries one context may list.
    static constexpr std::size_t MaxCodes = 1'000'000;

    // The context written as JSON: its fields by name, each optional but TypeName and
    // AbsolutePath; "Codes" a list of at most MaxCodes records. Throws std::runtime_error with
    // the reason for text that is no such context.
    static UnusedCodeStripperContext ReadContext(std::string_view text);
    // Marks the entries found in the sources as used and writes the keep file through a temporary
    // file renamed over it; false when the file already held exactly that text. Throws
    // std::runtime_error naming the file and the reason when it cannot be written.
    static bool Generate(UnusedCodeStripperContext& context);
    // The text Generate writes for the entries as they are marked.
    static std::string Text(const UnusedCodeStripperContext& context);
};

}  // namespace bix
