#pragma once

// What the benchmarks of played levels share: a scratch folder for the saves, removed at the end,
// the start of the game on the shipped content, the timed step of the controller's tree, and the
// counters of the frame times measured.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneDirector.h"
#include "generated/Contexts.h"
#include "main/AppController.h"
#include "main/Core.h"
#include "main/GameStart.h"
#include "tests/support/AllocationCounter.h"

namespace bix::bench {

// Made in the system's temporary folder; empty when none could be made.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string folder = (std::filesystem::temp_directory_path() / "bix-bench-XXXXXX").string();
        if (mkdtemp(folder.data()) != nullptr) _path = folder;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Readies the game in a new `engine` as the application does, on the content folder, with the
// saves in `data` and the scene that `first` picks from the build list (it may add one) booted
// first; the problem, or nothing.
inline std::string PrepareShippedGame(std::unique_ptr<engine::Engine>& engine, engine::HeadlessBackend& backend,
                                      const std::filesystem::path& content, const ScratchFolder& data,
                                      const std::function<int(std::vector<std::string>&)>& first) {
    if (data.path().empty()) return "no scratch folder for the saves";
    engine::AssetStore store(content / "Resources");
    std::vector<std::string> buildList;
    if (!engine::SceneDirector::readBuildList(store, "Scenes/build", true, buildList))
        return "no build list in the content";
    const int index = first(buildList);
    if (index < 0) return "the build list has no scene to start";
    engine = std::make_unique<engine::Engine>(backend);
    PrepareGame(*engine, {content, data.path(), std::move(buildList), index, nullptr});
    return {};
}

// Adds the test scene to the build list; its index.
inline int WithTestScene(std::vector<std::string>& buildList, const std::string& scene) {
    buildList.emplace_back("Scenes/" + scene);
    return static_cast<int>(buildList.size()) - 1;
}

// Boots into a test scene: it is no "BakedLevel", so in place of its start the game scene of its
// map is asked for.
inline void BootTestScene(engine::Engine& engine, int map) {
    engine.boot();
    for (InputEntity* e : Contexts::sharedInstance().input().GetEntities())
        if (e->hasChangeScene()) e->Destroy();
    AppController::ChangeGameScene(Scenes::Game, map);
}

// Steps the controller's tree in the frame pass in its place, timing each step.
class TimedStep final : public engine::Script {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::Frame;

    Core* core = nullptr;
    double seconds = 0.0;
    std::size_t allocations = 0;

protected:
    void onFrame() override {
        if (core == nullptr) return;
        const std::size_t allocated = testing::allocationCount();
        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        core->Step();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocations = testing::allocationCount() - allocated;
    }
};

// Switches the controller off and puts a timed step of its tree in its place, kept across scene
// loads; the timer.
inline TimedStep& TimeTheTreeStep(engine::World& world) {
    AppController& controller = AppController::Instance();
    controller.setEnabled(false);
    engine::SceneObject& object = world.create("TimedStep");
    world.keepAcrossSceneLoads(object);
    TimedStep& timer = object.add<TimedStep>();
    timer.core = &controller.core();
    return timer;
}

inline double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// The median, 99th percentile and worst of the seconds, in microseconds.
inline void FrameTimeCounters(benchmark::State& state, const std::vector<double>& seconds) {
    state.counters["median_us"] = Quantile(seconds, 0.5) * 1e6;
    state.counters["p99_us"] = Quantile(seconds, 0.99) * 1e6;
    state.counters["worst_us"] = seconds.empty() ? 0.0 : *std::max_element(seconds.begin(), seconds.end()) * 1e6;
}

}  // namespace bix::bench
