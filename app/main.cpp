// The game executable.
//   bix                      opens the window and runs until it is closed
//   bix --frames N           stops after N frames (0 to 2147483647)
//   bix --headless           runs the same loop without a window or audio device
//   bix --content DIR        reads the game's content from DIR (it holds Resources/)
//   bix --data DIR           keeps saves and the analytics file in DIR (tests, scratch runs)
//   bix --screenshot F.bmp   with --headless: draws every frame and writes the last one to F.bmp
//   bix --level N            starts in the level scene BakedLevelN instead of the first scene
// It boots the first scene of the build list under content/Resources. Saves and analytics go to
// the user's application folder with a window, to a folder of this user's own for headless runs.

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Map.h"
#include "engine/core/Log.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneDirector.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/sdl/DataFolder.h"
#include "engine/sdl/FileAnalytics.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/ui/UiWorld.h"
#include "main/AppController.h"
#include "presentation/image/BmpEncoder.h"

#ifndef BIX_CONTENT_DIR
#define BIX_CONTENT_DIR "content"
#endif

namespace {

struct Options {
    bool headless = false;
    int frames = -1;
    std::filesystem::path content = BIX_CONTENT_DIR;
    std::optional<std::filesystem::path> data;
    std::optional<std::filesystem::path> screenshot;
    std::optional<int> level;
};

// A whole number from 0 to the int range, the whole argument.
bool ParseCount(std::string_view value, int& n) {
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    return !value.empty() && error == std::errc() && end == value.data() + value.size() && n >= 0;
}

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            int n = 0;
            if (!ParseCount(value, n)) {
                std::cerr << "bix: --frames needs a whole number of frames from 0 to "
                          << std::numeric_limits<int>::max() << ", not '" << value << "'\n";
                return false;
            }
            options.frames = n;
        } else if (arg == "--level" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            int n = 0;
            if (!ParseCount(value, n)) {
                std::cerr << "bix: --level needs a level number, not '" << value << "'\n";
                return false;
            }
            options.level = n;
        } else if (arg == "--content" && i + 1 < argc) {
            options.content = argv[++i];
        } else if (arg == "--data" && i + 1 < argc) {
            options.data = argv[++i];
        } else if (arg == "--screenshot" && i + 1 < argc) {
            const std::filesystem::path file = argv[++i];
            const std::string extension = file.extension().string();
            if (file.filename().string().size() <= extension.size() || extension.empty() ||
                !bix::BmpEncoder::IsSupportedFileExtension(extension.substr(1))) {
                std::cerr << "bix: --screenshot needs a file name ending in .bmp, not '" << file.string() << "'\n";
                return false;
            }
            options.screenshot = file;
        } else {
            std::cerr << "usage: bix [--headless] [--frames N] [--level N] [--content DIR] [--data DIR] "
                         "[--screenshot FILE.bmp]\n";
            return false;
        }
    }
    if (options.screenshot && !options.headless) {
        std::cerr << "bix: --screenshot draws the frames of a --headless run\n";
        return false;
    }
    return true;
}

// The picture of the last frame as a bitmap; false (said why) when it cannot be written.
bool WriteScreenshot(engine::HeadlessBackend& backend, const std::filesystem::path& file) {
    engine::SoftwareSurface* picture = backend.pixels();
    if (picture == nullptr || !picture->valid()) {
        std::cerr << "bix: no picture was drawn, so no screenshot was written\n";
        return false;
    }
    std::vector<engine::Color32> pixels;
    picture->readPixels(pixels);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out || !bix::BmpEncoder::Encode(picture->width(), picture->height(), out, pixels)) {
        std::cerr << "bix: the screenshot could not be written to " << file.string() << "\n";
        return false;
    }
    engine::Log::info("Screenshot written: " + file.string() + " (" + std::to_string(picture->width()) + "x" +
                      std::to_string(picture->height()) + ")");
    return true;
}

// Saves and the analytics file: the folder named on the command line, else the user's application
// folder with a window, else this user's folder for headless runs.
engine::DataFolder ChooseDataFolder(const Options& options) {
    if (options.data) return engine::chosenDataFolder(*options.data);
    if (!options.headless) return engine::windowDataFolder();
    return engine::headlessDataFolder(std::getenv("XDG_RUNTIME_DIR"));
}

int Run(engine::Backend& backend, const Options& options, std::vector<std::string> buildList, int firstScene) {
    const engine::DataFolder data = ChooseDataFolder(options);
    // Made before the engine, so it outlives every system that was given it. Without a folder the
    // path stays empty and nothing is written: no save, no analytics file.
    std::unique_ptr<engine::FileAnalytics> analytics;
    if (!data.path.empty()) analytics = std::make_unique<engine::FileAnalytics>(data.path / "analytics.jsonl");
    engine::Engine engine(backend);
    engine::installUi(engine);
    engine::AppPaths& paths = engine.world().paths();
    paths.data = options.content;
    paths.streamingAssets = options.content / "StreamingAssets";
    paths.persistentData = data.path;
    if (data.path.empty())
        engine::Log::warning("No data folder: " + data.problem + "; this run keeps no saves and no analytics");
    engine.world().assets().setRoot(options.content / "Resources");
    engine.world().scenes().setBuildList(std::move(buildList));
    engine.world().catalog().add<bix::Map>("Map");
    bix::RegisterMainTypes(engine.world().catalog());
    if (analytics) engine.world().setAnalytics(analytics.get());
    bix::RTInvoker::Install(engine);
    if (firstScene > 0)
        engine.setFirstSceneLoader(
            [&engine, firstScene] { engine.world().scenes().loadNow(firstScene, engine::SceneLoad::Replace); });
    const int frames = engine.run(options.frames);
    // What the run ended in: the Meta mode flags that hold.
    std::string modes;
    bix::MetaContext& meta = bix::Contexts::sharedInstance().meta();
    const std::pair<const char*, bool> flags[] = {
        {"InRealTimeMode", meta.isInRealTimeMode()},   {"InMenuSceneMode", meta.isInMenuSceneMode()},
        {"InGameSceneMode", meta.isInGameSceneMode()}, {"InLoadingSceneMode", meta.isInLoadingSceneMode()},
        {"InMenuMode", meta.isInMenuMode()},           {"InPlayingMode", meta.isInPlayingMode()}};
    for (const auto& [name, on] : flags)
        if (on) modes += std::string(" ") + name;
    engine::Log::info("Stopped after " + std::to_string(frames) + " frames; modes:" + modes);
    return 0;
}

int Main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) return 2;
    // The build list is checked before a window opens; what is wrong with it is logged.
    std::vector<std::string> buildList;
    engine::AssetStore content(options.content / "Resources");
    if (!engine::SceneDirector::readBuildList(content, "Scenes/build", true, buildList)) {
        std::cerr << "bix: no usable build list under " << options.content.string() << "/Resources/Scenes\n";
        return 1;
    }
    // The build index of the level asked for; 0, the build list's first scene, otherwise.
    int firstScene = 0;
    if (options.level) {
        const std::string name = "BakedLevel" + std::to_string(*options.level);
        auto named = std::find_if(buildList.begin(), buildList.end(), [&](const std::string& path) {
            return engine::SceneDirector::nameFromPath(path) == name;
        });
        if (named == buildList.end()) {
            std::cerr << "bix: the build list has no level scene " << name << "\n";
            return 1;
        }
        firstScene = static_cast<int>(named - buildList.begin());
    }
    if (options.headless) {
        engine::HeadlessBackend backend;
        if (options.screenshot) backend.drawPixels();
        const int code = Run(backend, options, std::move(buildList), firstScene);
        if (code == 0 && options.screenshot && !WriteScreenshot(backend, *options.screenshot)) return 1;
        return code;
    }
    engine::SdlBackend backend;
    if (!backend.open()) {
        std::cerr << "bix: no window (" << backend.error() << "); use --headless to run without a display\n";
        return 1;
    }
    return Run(backend, options, std::move(buildList), firstScene);
}

}  // namespace

int main(int argc, char** argv) {
    // Whatever escapes the engine's own guards ends the run with a message, not an abort.
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "bix: stopped by an unexpected error: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "bix: stopped by an unexpected error\n";
    }
    return 1;
}
