#include "data/storage/PathHelper.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "engine/scene/Assets.h"
#include "engine/scene/World.h"

namespace bix {

namespace {

struct Computed {
    std::optional<std::string> projectDir;
    std::optional<std::string> libraryDir;
    std::optional<std::string> libraryTarnDir;
};

Computed& Once() {
    static Computed computed;
    return computed;
}

// The path as text without a final separator, so that the suffixes of the folders join it with one.
std::string WithoutTrailingSlash(const std::filesystem::path& path) {
    std::string text = path.generic_string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// The folders of the running world; the helpers are static, so this is the one place that asks for it.
// Without a world every folder is empty.
const engine::AppPaths& Paths() {
    static const engine::AppPaths none;
    const engine::World* world = engine::World::current();
    return world != nullptr ? world->paths() : none;
}

}  // namespace

std::filesystem::path PathHelper::PersistentDataPath() { return Paths().persistentData; }

std::string PathHelper::Documents() {
    const std::filesystem::path persistent = PersistentDataPath();
    if (persistent.empty()) throw std::runtime_error("the application has no persistent data folder");
    const std::string folder = WithoutTrailingSlash(persistent) + "/Documents";
    std::filesystem::create_directories(folder);
    return folder + "/";
}

std::string PathHelper::StreamingAssetsFolder() { return WithoutTrailingSlash(Paths().streamingAssets); }

std::string PathHelper::AssetFolder() { return WithoutTrailingSlash(Paths().data); }

std::string PathHelper::ProjectDir() {
    std::optional<std::string>& dir = Once().projectDir;
    if (!dir) {
        std::string parent = std::filesystem::path(WithoutTrailingSlash(Paths().data)).parent_path().string();
        std::replace(parent.begin(), parent.end(), '\\', '/');
        dir = parent + "/";
    }
    return *dir;
}

std::string PathHelper::LibraryDir() {
    std::optional<std::string>& dir = Once().libraryDir;
    if (!dir) dir = ProjectDir() + "Library";
    return *dir;
}

std::string PathHelper::LibraryTarnDir() {
    std::optional<std::string>& dir = Once().libraryTarnDir;
    if (!dir) {
        const std::string tarn = LibraryDir() + "/Tarn";
        std::filesystem::create_directories(tarn);
        dir = tarn;
    }
    return *dir;
}

void PathHelper::ResetForTests() { Once() = Computed{}; }

}  // namespace bix
