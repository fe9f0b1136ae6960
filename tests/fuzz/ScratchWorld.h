#pragma once

// A scratch folder of this process, removed when the run ends, and a running world whose
// persistent data folder it is; the fuzzers of readers that go through the save folder keep one
// for the whole run.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/scene/World.h"

namespace fuzzing {

struct ScratchFolder {
    explicit ScratchFolder(const std::string& name)
        : root(std::filesystem::temp_directory_path() / ("bix-fuzz-" + name + "-" + std::to_string(::getpid()))) {}
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path root;
};

struct ScratchWorld {
    explicit ScratchWorld(const std::string& name) : folder(name) { world.paths().persistentData = folder.root; }

    ScratchFolder folder;
    // The world whose folders the store and the loaders read.
    engine::World world;
};

}  // namespace fuzzing
