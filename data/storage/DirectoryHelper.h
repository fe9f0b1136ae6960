#pragma once

// Folder operations over std::filesystem. Walks do not follow links to folders and stop at a
// depth of MaxDepth, so that a loop or a very deep tree cannot hold them.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bix {

class DirectoryHelper {
public:
    static constexpr int MaxDepth = 64;

    // True when the folder was created, false when it existed.
    static bool CreateIfNotExists(const std::string& dir);
    // Deletes the folder with all it holds; true when it existed. Refuses (false, logged) an empty
    // path, a root folder, and the save folder or any folder that holds it.
    static bool DeleteIfExists(const std::string& dir);
    // True when the folder itself holds no file (sub-folders are not looked into).
    static bool IsEmpty(const std::string& dir);
    // Copies, overwriting, each file of the source whose extension differs from excludeExtension
    // into the destination (made when missing); with copySubDirs the same for every sub-folder.
    // No excluded extension copies every file. Raises std::filesystem::filesystem_error (no such
    // file) with "Source directory does not exist or could not be found: " + source when the source
    // is missing.
    static void Copy(const std::string& sourceDirName, const std::string& destDirName, bool copySubDirs,
                     const std::string& excludeExtension = "");
    // The same walk, deleting from the destination each file of the source's names that exists there.
    static void Delete(const std::string& sourceDirName, const std::string& destDirName, bool deleteSubDirs,
                       const std::string& excludeExtension = "");
    static void RemoveFilesByExtension(const std::string& path, const std::string& extension);
    // Every file in the folder and its sub-folders whose name matches the filter ('*' any run of
    // characters, '?' one character), sorted by path.
    static std::vector<std::filesystem::path> GetFiles(const std::string& path, const std::string& filter);
    static std::vector<std::filesystem::path> GetFiles(const std::string& path);
    static std::optional<std::string> GetActiveFolderPath();
};

}  // namespace bix
