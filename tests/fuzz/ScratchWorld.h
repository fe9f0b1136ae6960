#pragma once

// A running world whose persistent data folder is a scratch folder of this process, removed when
// the run ends; the fuzzers of readers that go through the save folder keep one for the whole run.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/scene/World.h"

namespace fuzzing {

struct ScratchWorld {
    explicit ScratchWorld(const std::string& name)
        : root(std::filesystem::temp_directory_path() / ("bix-fuzz-" + name + "-" + std::to_string(::getpid()))) {
        world.paths().persistentData = root;
    }
    ~ScratchWorld() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ScratchWorld(const ScratchWorld&) = delete;
    ScratchWorld& operator=(const ScratchWorld&) = delete;

    // The world whose folders the store and the loaders read.
    engine::World world;
    std::filesystem::path root;
};

}  // namespace fuzzing
