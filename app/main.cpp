// The game executable.
//   bix                      opens the window and runs until it is closed
//   bix --frames N           stops after N frames (0 to 2147483647)
//   bix --headless           runs the same loop without a window or audio device
//   bix --content DIR        reads the game's content from DIR (it holds Resources/)
//   bix --data DIR           keeps saves and the analytics file in DIR (tests, scratch runs)
//   bix --screenshot F.bmp   with --headless: draws every frame and writes the last one to F.bmp
//   bix --level N            starts in the level scene BakedLevelN instead of the first scene
//   bix --soak N             with --headless and --level: plays N frames with scripted touches,
//                            watching the resident memory, and fails when it keeps growing
//   bix --time-start         prints how long after the process started the first frame was drawn
//                            (a headless run draws its frames for it)
// SIGTERM and SIGINT end any run as closing the window does (settings are saved, exit code 0).
// It boots the first scene of the build list under content/Resources. Saves and analytics go to
// the user's application folder with a window, to a folder of this user's own for headless runs.

#include <SDL.h>

#include <time.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Soak.h"
#include "data/platform/BuildInformation.h"
#include "engine/core/Log.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "engine/platform/StopSignals.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneDirector.h"
#include "engine/sdl/DataFolder.h"
#include "engine/sdl/FileAnalytics.h"
#include "engine/sdl/SdlBackend.h"
#include "generated/Contexts.h"
#include "main/GameStart.h"
#include "presentation/image/BmpEncoder.h"

#ifndef BIX_CONTENT_DIR
#define BIX_CONTENT_DIR "content"
#endif
#ifndef BIX_STREAMING_DIR
#define BIX_STREAMING_DIR "StreamingAssets"
#endif

namespace {

struct Options {
    bool headless = false;
    int frames = -1;
    std::filesystem::path content = BIX_CONTENT_DIR;
    std::optional<std::filesystem::path> data;
    std::optional<std::filesystem::path> screenshot;
    std::optional<int> level;
    std::optional<int> soak;
    bool timeStart = false;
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
        } else if (arg == "--soak" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            int n = 0;
            if (!ParseCount(value, n) || n < 100) {
                std::cerr << "bix: --soak needs a whole number of frames from 100, not '" << value << "'\n";
                return false;
            }
            options.soak = n;
        } else if (arg == "--time-start") {
            options.timeStart = true;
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
                         "[--screenshot FILE.bmp] [--soak N] [--time-start]\n";
            return false;
        }
    }
    if (options.screenshot && !options.headless) {
        std::cerr << "bix: --screenshot draws the frames of a --headless run\n";
        return false;
    }
    if (options.soak && (!options.headless || !options.level || options.frames >= 0)) {
        std::cerr << "bix: --soak plays a level of a --headless run (--level N) for its own count of frames\n";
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

// Seconds since the process started, by the kernel's start time (whole clock ticks, 10 ms on
// most systems); negative when it cannot be read.
double SecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1.0;
    // The fields after the program's name, which is in parentheses and may hold spaces; the start
    // time is the 22nd field of the line, the 20th after the name, so 19 are passed over.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int i = 0; i < 19 && fields >> field; ++i) {}
    unsigned long long startTicks = 0;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!(fields >> startTicks) || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1.0;
    const double since = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    return since - static_cast<double>(startTicks) / static_cast<double>(ticksPerSecond);
}

// The first frame, with the time it was drawn: since the process started, and on the monotonic
// clock, by which a program that started this one measures it more finely.
void RunTimedFirstFrame(engine::Engine& engine) {
    engine.runFrame();
    const double monotonic = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const double since = SecondsSinceProcessStart();
    std::ostringstream line;
    line.setf(std::ios::fixed);
    line.precision(3);
    line << "First frame drawn ";
    if (since >= 0.0)
        line << since << " s after the process started";
    else
        line << "(the process start time could not be read)";
    line.precision(6);
    line << "; monotonic clock " << monotonic << " s\n";
    std::cout << line.str() << std::flush;
}

int Run(engine::Backend& backend, engine::HeadlessBackend* headless, const Options& options,
        std::vector<std::string> buildList, int firstScene) {
    const engine::DataFolder data = ChooseDataFolder(options);
    // One process at a time writes into a data folder: the one holding its lock, for its whole
    // life. Another reads the saves there and writes nothing, and so does a run whose lock cannot
    // be taken at all.
    std::optional<engine::DataFolderLock> lock;
    if (!data.path.empty()) lock.emplace(data.path);
    const bool writes = lock && lock->held();
    // Made before the engine, so it outlives every system that was given it. Without a folder the
    // path stays empty and nothing is written: no save, no analytics file.
    std::unique_ptr<engine::FileAnalytics> analytics;
    if (writes) analytics = std::make_unique<engine::FileAnalytics>(data.path / "analytics.jsonl");
    engine::Engine engine(backend);
    if (data.path.empty())
        engine::Log::warning("No data folder: " + data.problem + "; this run keeps no saves and no analytics");
    else if (!writes && lock->heldElsewhere())
        engine::Log::warning("The data folder " + data.path.string() + " is not this run's to write (" +
                             lock->problem() + "); this run reads the saves there and writes nothing");
    else if (!writes)
        engine::Log::error("This run cannot save: " + lock->problem() + "; its progress, its settings and its " +
                           "analytics are not written to " + data.path.string() + ", whose saves it only reads");
    bix::PrepareGame(engine, {options.content, data.path, std::move(buildList), firstScene, analytics.get(), writes,
                              BIX_STREAMING_DIR});
    // The build information that the build wrote goes to the log once the first scene is there.
    bix::AddRuntimeInitializeMethods(engine.startHooks(),
                                     bix::AndroiBuildInformationDataLogger::RuntimeInitializeMethods());
    if (options.soak && headless != nullptr) return bix::RunSoak(engine, *headless, *options.soak, *options.level);
    int frames = 0;
    if (options.timeStart && options.frames != 0) {
        RunTimedFirstFrame(engine);
        frames = 1;
    }
    frames += engine.run(options.frames < 0 ? -1 : options.frames - frames);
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
    // SIGTERM and SIGINT end a run as closing the window does: settings saved, exit 0.
    if (!engine::StopSignals::install())
        engine::Log::warning("The stop signals could not be handled; SIGTERM and SIGINT end the game unsaved");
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
        firstScene = bix::LevelSceneIndex(buildList, *options.level);
        if (firstScene < 0) {
            std::cerr << "bix: the build list has no level scene BakedLevel" << *options.level << "\n";
            return 1;
        }
    }
    if (options.headless) {
        engine::HeadlessBackend backend;
        if (options.screenshot || options.timeStart) backend.drawPixels();
        const int code = Run(backend, &backend, options, std::move(buildList), firstScene);
        if (code == 0 && options.screenshot && !WriteScreenshot(backend, *options.screenshot)) return 1;
        return code;
    }
    engine::SdlBackend backend;
    if (!backend.open()) {
        std::cerr << "bix: no window (" << backend.error() << "); use --headless to run without a display\n";
        return 1;
    }
    return Run(backend, nullptr, options, std::move(buildList), firstScene);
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
