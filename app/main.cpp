// The game executable.
//   bix                      opens the window and runs until it is closed
//   bix --frames N           stops after N frames
//   bix --headless           runs the same loop without a window or audio device
// It boots the first scene of the build list under content/Resources.

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "data/Map.h"
#include "engine/core/Log.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Assets.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/sdl/FileAnalytics.h"
#include "engine/sdl/SdlBackend.h"
#include "main/AppController.h"

#ifndef BIX_CONTENT_DIR
#define BIX_CONTENT_DIR "content"
#endif

namespace {

struct Options {
    bool headless = false;
    int frames = -1;
    std::filesystem::path content = BIX_CONTENT_DIR;
};

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || n < 0) {
                std::cerr << "bix: --frames needs a whole number of frames\n";
                return false;
            }
            options.frames = static_cast<int>(n);
        } else if (arg == "--content" && i + 1 < argc) {
            options.content = argv[++i];
        } else {
            std::cerr << "usage: bix [--headless] [--frames N] [--content DIR]\n";
            return false;
        }
    }
    return true;
}

// Saves and the analytics file: the user's application folder with a window, a scratch folder
// for headless runs.
std::filesystem::path SaveFolder(bool headless) {
    if (!headless) {
        if (char* pref = SDL_GetPrefPath("Bix", "Bix")) {
            std::filesystem::path folder = pref;
            SDL_free(pref);
            return folder;
        }
    }
    return std::filesystem::temp_directory_path() / "bix-headless";
}

int Run(engine::Backend& backend, const Options& options) {
    const std::filesystem::path saves = SaveFolder(options.headless);
    // Made before the engine, so it outlives every system that was given it.
    engine::FileAnalytics analytics(saves / "analytics.jsonl");
    engine::Engine engine(backend);
    engine::AppPaths& paths = engine.world().paths();
    paths.data = options.content;
    paths.streamingAssets = options.content / "StreamingAssets";
    paths.persistentData = saves;
    engine.world().assets().setRoot(options.content / "Resources");
    engine.world().catalog().add<bix::Map>("Map");
    bix::RegisterMainTypes(engine.world().catalog());
    engine.world().setAnalytics(&analytics);
    bix::RTInvoker::Install(engine);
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

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) return 2;
    if (!std::filesystem::exists(options.content / "Resources" / "Scenes" / "build.txt")) {
        std::cerr << "bix: no build list under " << options.content.string() << "/Resources/Scenes\n";
        return 1;
    }
    if (options.headless) {
        engine::HeadlessBackend backend;
        return Run(backend, options);
    }
    engine::SdlBackend backend;
    if (!backend.open()) {
        std::cerr << "bix: no window (" << backend.error() << "); use --headless to run without a display\n";
        return 1;
    }
    return Run(backend, options);
}
