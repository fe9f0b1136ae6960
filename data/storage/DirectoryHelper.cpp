/*
 * Creates, deletes, copies and lists folders through std::filesystem. Copying and the mirrored
 * delete share one recursive walk over the source tree, which hands each file and its counterpart
 * path in the destination to a callback. Removing a whole folder takes another path: the target is
 * first resolved and compared with the save folder, and a refusal is logged rather than thrown.
 * Nothing is kept between calls, and most file system failures reach the caller as exceptions.
 */
#include "data/storage/DirectoryHelper.h"

#include <algorithm>
#include <system_error>

#include "data/storage/PathHelper.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace bix {

namespace {

// The absolute, normalised form of a path, whether it exists or not.
fs::path Normal(const fs::path& path) {
    std::error_code ignored;
    fs::path normal = fs::weakly_canonical(fs::absolute(path, ignored), ignored);
    // With an error code, a failed resolution yields an empty path rather than an exception; the
    // purely textual form then stands in.
    return normal.empty() ? path.lexically_normal() : normal;
}

// True when `inner` is `outer` or lies below it.
bool Within(const fs::path& inner, const fs::path& outer) {
    // Compares whole path elements, not characters, so "/data2/x" does not count as lying below
    // "/data".
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a final separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

// Why a recursive delete of dir must not happen, or nothing when it may.
std::optional<std::string> RefusalToDelete(const std::string& dir) {
    if (dir.empty()) return "an empty path";
    const fs::path target = Normal(dir);
    if (target == target.root_path()) return "a root folder";
    const fs::path persistent = PathHelper::PersistentDataPath();
    // The save folder is the inner path here: with saves in "/u/save", deleting "/u" or "/u/save"
    // is refused, while "/u/save/old" may go.
    if (!persistent.empty() && Within(Normal(persistent), target)) return "the save folder or a folder that holds it";
    return std::nullopt;
}

void CheckSource(const std::string& source) {
    std::error_code ignored;
    if (!fs::is_directory(source, ignored))
        throw fs::filesystem_error("Source directory does not exist or could not be found: " + source,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
}

bool Excluded(const fs::path& file, const std::string& excludeExtension) {
    // The extension is compared with its dot and by exact case: ".tmp" excludes "a.tmp", "tmp"
    // excludes nothing.
    return !excludeExtension.empty() && file.extension() == excludeExtension;
}

// Calls onFile for each file of the source that is not excluded, with its name, and, when
// recursive, goes on into every sub-folder (not into links to folders) with the destination's
// sub-folder of the same name.
template <class OnFile>
void Walk(const fs::path& source, const fs::path& dest, bool recursive, const std::string& excludeExtension,
          OnFile&& onFile, int depth = 0) {
    fs::create_directories(dest);
    // The listing is complete before any callback runs, so files added or removed meanwhile cannot
    // disturb the loop; sorting makes the order repeatable.
    std::vector<fs::directory_entry> entries{fs::directory_iterator(source), fs::directory_iterator()};
    std::sort(entries.begin(), entries.end());
    for (const fs::directory_entry& entry : entries) {
        // is_directory() follows links, so a linked folder must be caught before the next test.
        // Links to regular files pass on and count as files.
        if (entry.is_symlink() && entry.is_directory()) continue;
        if (entry.is_directory()) {
            if (recursive && depth < DirectoryHelper::MaxDepth)
                Walk(entry.path(), dest / entry.path().filename(), recursive, excludeExtension, onFile, depth + 1);
        } else if (entry.is_regular_file() && !Excluded(entry.path(), excludeExtension)) {
            onFile(entry.path(), dest / entry.path().filename());
        }
    }
}

// '*' any run of characters, '?' one: a greedy match that goes back only to the last star.
bool Matches(std::string_view name, std::string_view filter) {
    std::size_t n = 0, f = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (f < filter.size() && (filter[f] == '?' || filter[f] == name[n])) {
            ++n;
            ++f;
        } else if (f < filter.size() && filter[f] == '*') {
            star = f++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last star takes one more character and matching resumes behind it.
            // For "aab" against "*ab", the first try fails at the second "a"; mark moves to 1 and
            // "ab" then matches.
            f = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (f < filter.size() && filter[f] == '*') ++f;
    return f == filter.size();
}

}  // namespace

bool DirectoryHelper::CreateIfNotExists(const std::string& dir) { return fs::create_directories(dir); }

bool DirectoryHelper::DeleteIfExists(const std::string& dir) {
    if (const auto refusal = RefusalToDelete(dir)) {
        engine::Log::error("Refusing to delete the folder '" + dir + "': it is " + *refusal);
        return false;
    }
    // The link itself is examined, so a dangling one still counts as existing; remove_all likewise
    // removes a link without touching what it points to.
    if (!fs::exists(fs::symlink_status(dir))) return false;
    fs::remove_all(dir);
    return true;
}

bool DirectoryHelper::IsEmpty(const std::string& dir) {
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (!entry.is_directory()) return false;
    return true;
}

void DirectoryHelper::Copy(const std::string& sourceDirName, const std::string& destDirName, bool copySubDirs,
                           const std::string& excludeExtension) {
    // Must precede the walk, which makes the destination first: a missing source would otherwise
    // leave an empty folder behind.
    CheckSource(sourceDirName);
    Walk(sourceDirName, destDirName, copySubDirs, excludeExtension, [](const fs::path& from, const fs::path& to) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    });
}

void DirectoryHelper::Delete(const std::string& sourceDirName, const std::string& destDirName, bool deleteSubDirs,
                             const std::string& excludeExtension) {
    CheckSource(sourceDirName);
    Walk(sourceDirName, destDirName, deleteSubDirs, excludeExtension, [](const fs::path&, const fs::path& target) {
        // Only names are compared, not contents. A link or folder under the name stays, and a
        // missing file is passed over.
        if (fs::is_regular_file(fs::symlink_status(target))) fs::remove(target);
    });
}

void DirectoryHelper::RemoveFilesByExtension(const std::string&, const std::string&) {}

std::vector<fs::path> DirectoryHelper::GetFiles(const std::string& path, const std::string& filter) {
    std::vector<fs::path> files;
    fs::recursive_directory_iterator it(path), end;
    for (; it != end; ++it) {
        // Must be set before the iterator advances, since it stops only the next descent. Entries
        // directly in the starting folder have depth 0.
        if (it.depth() >= MaxDepth) it.disable_recursion_pending();
        if (it->is_regular_file() && Matches(it->path().filename().string(), filter)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<fs::path> DirectoryHelper::GetFiles(const std::string& path) { return GetFiles(path, "*"); }

std::optional<std::string> DirectoryHelper::GetActiveFolderPath() { return std::nullopt; }

}  // namespace bix
