// The start of level 2 in the headless engine, as `bix --headless --level 2` starts it, on a scratch
// copy of the shipped content, as shipped and with copies of its first soldier added (soldiers carry
// no physics body, so that only the enemy bound holds them): the time from the engine's first frame
// to the first frame after the level's warm-up, and the peak resident memory of the process. Each
// case runs in a process of its own, so that its peak is its own. What a level's start makes ahead
// for its play is sized by what can be in play at once: a few hundred soldiers more cost megabytes,
// not gigabytes.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/main/PlayedLevelBench.h"
#include "engine/core/Json.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "generated/Contexts.h"
#include "main/GameStart.h"

#ifndef BIX_CONTENT_DIR
#error "the benchmark starts the shipped content"
#endif

namespace {

using namespace bix;
namespace fs = std::filesystem;

constexpr int kLevel = 2;
constexpr const char* kSoldier = "Soldier";  // the copied object, with its children
constexpr int kStartLimit = 600;             // frames the level may take to start
constexpr int kAfterWarmUp = 10;             // frames played after the first with the player

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The copy's ids: each number the soldier's objects and components use gets the copy's prefix.
void Renumber(engine::Json& value, const std::vector<std::int64_t>& ids, const std::string& prefix) {
    auto mapped = [&](const engine::Json& id) {
        return id.is_number_integer() && std::find(ids.begin(), ids.end(), id.get<std::int64_t>()) != ids.end();
    };
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            const bool names = it.key() == "id" || it.key() == "parent" || it.key() == "obj" || it.key() == "cmp";
            if (names && mapped(it.value()))
                it.value() = prefix + std::to_string(it.value().get<std::int64_t>());
            else
                Renumber(it.value(), ids, prefix);
        }
    } else if (value.is_array()) {
        for (engine::Json& item : value) Renumber(item, ids, prefix);
    }
}

// Adds `copies` copies of the level's first soldier (its object and children) to the scene file.
std::string WithSoldiers(const fs::path& scene, int copies) {
    engine::Json json;
    std::string error;
    if (!engine::parseJson(Read(scene), json, error)) return scene.string() + ": " + error;
    engine::Json& objects = json["objects"];
    std::vector<engine::Json> soldier;
    std::vector<std::int64_t> ids;
    for (const engine::Json& o : objects) {
        const bool root = soldier.empty() && o.value("name", "") == kSoldier;
        const bool child = !soldier.empty() && o.contains("parent") && o["parent"].is_number_integer() &&
                           std::find(ids.begin(), ids.end(), o["parent"].get<std::int64_t>()) != ids.end();
        if (!root && !child) continue;
        soldier.push_back(o);
        ids.push_back(o["id"].get<std::int64_t>());
        for (const engine::Json& c : o.value("components", engine::Json::array()))
            if (c.contains("id") && c["id"].is_number_integer()) ids.push_back(c["id"].get<std::int64_t>());
    }
    if (soldier.empty()) return scene.string() + " has no object named " + kSoldier;
    for (int k = 0; k < copies; ++k)
        for (const engine::Json& o : soldier) {
            engine::Json copy = o;
            Renumber(copy, ids, "copy" + std::to_string(k) + ":");
            objects.push_back(std::move(copy));
        }
    std::ofstream(scene, std::ios::binary | std::ios::trunc) << engine::dumpJson(json);
    return {};
}

// The peak resident memory of this process in KiB (VmHWM), 0 when unreadable.
long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

bool Started() {
    Contexts& contexts = Contexts::sharedInstance();
    return contexts.meta().isInGameSceneMode() && contexts.game().playerEntity() != nullptr;
}

// In the child: starts the level with the extra soldiers; "seconds peakKiB", or a problem.
std::string StartLevel(int soldiers) {
    bench::ScratchFolder content, data;
    if (content.path().empty()) return "no scratch folder for the content";
    fs::copy(fs::path(BIX_CONTENT_DIR) / "Resources", content.path() / "Resources", fs::copy_options::recursive);
    const std::string scene = "Resources/Scenes/BakedLevel" + std::to_string(kLevel) + ".scene.json";
    if (std::string problem = WithSoldiers(content.path() / scene, soldiers); !problem.empty()) return problem;
    engine::HeadlessBackend backend;
    std::unique_ptr<engine::Engine> engine;
    std::string problem = bench::PrepareShippedGame(
        engine, backend, content.path(), data, [](std::vector<std::string>& l) { return LevelSceneIndex(l, kLevel); });
    if (!problem.empty()) return problem;
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    for (; frames < kStartLimit && !Started(); ++frames) engine->runFrame();
    if (!Started()) return "the level did not start";
    for (int i = 0; i < kAfterWarmUp; ++i) engine->runFrame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return std::to_string(seconds) + " " + std::to_string(PeakResidentKiB());
}

void BM_LevelStart(benchmark::State& state) {
    const int soldiers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            std::string result;
            try {
                result = StartLevel(soldiers);
            } catch (const std::exception& e) {
                result = e.what();
            }
            const ssize_t written = write(pipeEnds[1], result.data(), result.size());
            _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
        }
        close(pipeEnds[1]);
        std::string result;
        char buffer[256];
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, buffer + n);
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        double seconds = 0.0;
        long peak = 0;
        if (child < 0 || !WIFEXITED(status) || std::sscanf(result.c_str(), "%lf %ld", &seconds, &peak) != 2) {
            state.SkipWithError(("the start failed: " + result).c_str());
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["start_s"] = seconds;
        state.counters["peak_resident_MiB"] = static_cast<double>(peak) / 1024.0;
    }
    state.counters["extra_soldiers"] = soldiers;
}

}  // namespace

BENCHMARK(BM_LevelStart)->Arg(0)->Arg(500)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
