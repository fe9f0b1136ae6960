/*
 * Gives each instance its own directory tree, points the world's paths at it and then resets the
 * static state of the store, so that paths or objects cached earlier cannot leak in. Read and
 * Write touch the files directly, without going through the store.
 */
#pragma once

// A scratch persistent data folder for one test, with the store and the folders forgotten before
// and after, and the log captured.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/storage/PathHelper.h"
#include "data/storage/StorageManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/World.h"

namespace bix::testing {

class SaveFolder {
public:
    SaveFolder() {
        static std::atomic<int> counter{0};
        // The process id separates test programs running side by side, the counter separates
        // instances within one.
        root = std::filesystem::temp_directory_path() /
               ("bix-storage-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
        std::filesystem::create_directories(root / "Persistent");
        world.paths() = {root / "Persistent", root / "Project" / "Data", root / "Streaming"};
        Forget();
    }
    ~SaveFolder() {
        Forget();
        std::error_code ignored;
        // A folder left read-only would keep its entries from being removed. The error code stops
        // a missing folder from throwing out of the destructor.
        std::filesystem::permissions(documents(), std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root, ignored);
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    std::filesystem::path documents() const { return root / "Persistent" / "Documents"; }
    std::filesystem::path file(const std::string& name) const { return documents() / name; }

    static void Forget() {
        StorageManager::ResetForTests();
        PathHelper::ResetForTests();
    }

    // Gives an empty string for a file that cannot be opened, so absence needs its own check.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::filesystem::path& path, std::string_view text) {
        std::filesystem::create_directories(path.parent_path());
        // The unnamed stream is closed at the end of this statement, so the text can be read back
        // at once.
        std::ofstream(path, std::ios::binary) << text;
    }

    // The running world whose folders the store reads.
    engine::World world;
    std::filesystem::path root;
    engine::ScopedLogCapture log;
};

}  // namespace bix::testing
