// Instruction and heap probe of the entity runtime, run through the Game context's generated
// accessors with warm pools.
//
//   probe_instructions --measure    runs every workload once warm, then once measured between
//                                   callgrind client requests; each measured part is dumped under
//                                   the name "<row>/<operations>" (run it under callgrind)
//   probe_instructions --heap       creates 100 000 entities with 3 components each and prints the
//                                   heap bytes and allocations per entity (run it natively)
//   probe_instructions --report DIR reads the callgrind dumps in DIR and prints instructions per
//                                   operation for each row

#include <malloc.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ecs/Collector.h"
#include "generated/game/GameContext.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

// Entities kept alive in each instruction workload, and also the operation count given to Measure,
// so the reported figures are per entity.
constexpr int kLive = 10000;
using L = GameComponentsLookup;
using FL = GameFlagComponentsLookup;

// Runs the workload twice: once to warm pools and tables, once between the client requests.
template <class Work>
void Measure(const char* row, int operations, Work work) {
    // The operation count travels in the dump's name, as in "iterate group, read a field/10000";
    // Report splits it off at the last slash.
    const std::string name = std::string(row) + "/" + std::to_string(operations);
    work();
    // Drops the cost of the setup and of the warm run, so the dump holds the second run alone. As
    // `work` runs twice, it must leave the entities as it found them. Outside Valgrind both
    // requests do nothing.
    CALLGRIND_ZERO_STATS;
    work();
    CALLGRIND_DUMP_STATS_AT(name.c_str());
}

// Gives each entity a Position with its index as x. The pointers are for use while `game` lives.
std::vector<GameEntity*> Populate(GameContext& game, int count) {
    std::vector<GameEntity*> entities;
    entities.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        GameEntity* e = game.CreateEntity();
        e->AddPosition(Vector3{static_cast<float>(i), 0, 0});
        entities.push_back(e);
    }
    return entities;
}

// One operation is an add and a remove. All adds come before the first remove, so every entity
// holds a Cooldown at once and the warm run grows the pool to that size. The entities end as they
// began, which lets Measure repeat it.
void AddThenRemove(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) e->AddCooldown(1.0f, 2.0f);
    for (GameEntity* e : entities) e->RemoveCooldown();
}

// The 32 flags of slot 0, as (index, mask).
struct Flag {
    int index;
    std::int32_t mask;
};
// Flags take the last FlagCount component indices, so flag k has index first + k and mask 1 << k:
// flag 3 gets first + 3 and mask 8. This needs at least 32 flags, or the indices would run past
// the last component.
std::vector<Flag> SlotZeroFlags() {
    std::vector<Flag> flags;
    const int first = L::TotalComponents - FL::FlagCount;
    // The shift is unsigned because k = 31 sets the sign bit of the 32-bit mask.
    for (int k = 0; k < 32; ++k) flags.push_back({first + k, static_cast<std::int32_t>(std::uint32_t{1} << k)});
    return flags;
}

// Measures the same adds and removes with more and more groups watching. Each row has a context of
// its own, so the groups of one row add no cost to another.
void AddRemoveRows() {
    {
        GameContext game;
        auto entities = Populate(game, kLive);
        Measure("add-remove, nothing watching", kLive, [&] { AddThenRemove(entities); });
    }
    {
        GameContext game;
        // The returned group is not read: the row measures what keeping it up to date adds to each
        // change.
        game.GetGroup(GameMatcher::Cooldown());
        auto entities = Populate(game, kLive);
        Measure("add-remove, 1 group", kLive, [&] { AddThenRemove(entities); });
    }
    const std::vector<Flag> flags = SlotZeroFlags();
    for (bool joins : {true, false}) {
        GameContext game;
        auto entities = Populate(game, kLive);
        // Groups on Cooldown and one flag each; the entities hold the first 16 flags.
        for (GameEntity* e : entities)
            for (int k = 0; k < 16; ++k) e->AddFlagComponent(flags[k].index, 0, flags[k].mask);
        // Every entity holds flags 0 to 15. When joined, group g asks for flag g, so adding a
        // Cooldown puts the entity into all 16 groups. Otherwise it asks for flag 16 + g, which no
        // entity holds, so the groups have to look at the change but never take the entity in.
        for (int g = 0; g < 16; ++g) {
            const int flag = flags[joins ? g : 16 + g].index;
            game.GetGroup(GameMatcher::AllOf({L::Cooldown, flag}));
        }
        Measure(joins ? "add-remove, 16 groups joined" : "add-remove, 16 groups never joined", kLive,
                [&] { AddThenRemove(entities); });
    }
}

// One operation is a whole life: create, three adds, destroy. Each entity is destroyed before the
// next is made, so at most one exists beside the populated ones, which are there to fill the
// context.
void CreateDestroyRow() {
    GameContext game;
    auto live = Populate(game, kLive);
    Measure("create-destroy, 3 components", kLive, [&] {
        for (int i = 0; i < kLive; ++i) {
            GameEntity* e = game.CreateEntity();
            e->AddPosition(Vector3{1, 2, 3});
            e->AddVelocity(Vector2{1, 0});
            e->AddCooldown(1.0f, 2.0f);
            e->Destroy();
        }
    });
}

// One operation is a replaced Cooldown plus its share of emptying the collector. t is 1 in the
// warm run and 2 in the measured one, so both runs write a changed value. The clear leaves the
// collector empty for the next run.
void ReplaceDrainRow() {
    GameContext game;
    auto entities = Populate(game, kLive);
    for (GameEntity* e : entities) e->AddCooldown(0.0f, 1.0f);
    auto collector = CollectorContextExtension::CreateCollector(game, GameMatcher::Cooldown());
    float t = 0;
    Measure("replace + collector drain", kLive, [&] {
        t += 1;
        for (GameEntity* e : entities) e->ReplaceCooldown(t, 1.0f);
        collector->ClearCollectedEntities();
    });
}

// A volatile store keeps the compiler from dropping the summing loop as unused work.
volatile float g_sink;

void IterateRow() {
    GameContext game;
    // Asked for before the entities exist; they come to match when Velocity is added, ahead of the
    // measured part.
    auto& group = game.GetGroup(GameMatcher::AllOf({L::Position, L::Velocity}));
    auto entities = Populate(game, kLive);
    for (GameEntity* e : entities) e->AddVelocity(Vector2{1, 0});
    Measure("iterate group, read a field", kLive, [&] {
        float sum = 0;
        for (GameEntity* e : group.GetEntities()) sum += e->position()->Position.x;
        g_sink = sum;
    });
}

// uordblks covers the blocks in use in the arenas and hblkhd those mapped directly; without the
// second, large allocations would be missed.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

int Heap() {
    constexpr int count = 100000;
    const std::size_t before = HeapInUse();
    const std::size_t allocationsBefore = testing::allocationCount();
    // Made after both starting values are taken, so the context's own memory is spread over the
    // entities too. It must still be alive when the heap is read again.
    auto game = std::make_unique<GameContext>();
    for (int i = 0; i < count; ++i) {
        GameEntity* e = game->CreateEntity();
        e->AddPosition(Vector3{1, 2, 3});
        e->AddVelocity(Vector2{1, 0});
        e->AddCooldown(1.0f, 2.0f);
    }
    const double bytes = static_cast<double>(HeapInUse() - before) / count;
    // The limit of 0.02 per entity means fewer than 2000 allocations for all 100 000.
    const double allocations = static_cast<double>(testing::allocationCount() - allocationsBefore) / count;
    // Amortised: entity objects, components and component pages come in slabs of up to 1024.
    std::printf("%-40s %10.0f bytes %8.3f allocations   (target 160 bytes, amortised 0 allocations: %s)\n",
                "heap per entity (100 000 x 3 components)", bytes, allocations,
                bytes <= 160 && allocations < 0.02 ? "met" : "missed");
    return 0;
}

// The most instructions per operation each row may cost.
const std::map<std::string, int> kInstructionTargets = {
    {"add-remove, nothing watching", 320},  {"add-remove, 1 group", 570},
    {"add-remove, 16 groups joined", 4500}, {"add-remove, 16 groups never joined", 1900},
    {"create-destroy, 3 components", 1000}, {"replace + collector drain", 250},
    {"iterate group, read a field", 9},
};

// Reads "desc: Trigger: Client Request: <row>/<n>" and "summary: <Ir>" of each dump.
int Report(const std::filesystem::path& dir) {
    std::vector<std::pair<std::string, double>> rows;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
    // Orders the dumps by the number after the last dot, so that part 10 follows part 9, which
    // sorting by name would turn round. A name without a dot counts as 0.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        auto part = [](const std::filesystem::path& p) {
            const std::string s = p.filename().string();
            const auto dot = s.rfind('.');
            return dot == std::string::npos ? 0L : std::strtol(s.c_str() + dot + 1, nullptr, 10);
        };
        return part(a) < part(b);
    });
    const std::string trigger = "desc: Trigger: Client Request: ";
    for (const auto& file : files) {
        std::ifstream in(file);
        std::string line, name;
        unsigned long long ir = 0;
        bool found = false;
        while (std::getline(in, line)) {
            if (line.rfind(trigger, 0) == 0) name = line.substr(trigger.size());
            if (line.rfind("summary: ", 0) == 0) {
                ir = std::strtoull(line.c_str() + line.find(' ') + 1, nullptr, 10);
                found = true;
            }
        }
        const auto slash = name.rfind('/');
        // Skips files with no summary or no row name, such as the dump written when the program
        // ends.
        if (!found || slash == std::string::npos) continue;
        // With a summary of 85000, "iterate group, read a field/10000" gives 8.5 instructions per
        // operation.
        const double ops = std::strtod(name.c_str() + slash + 1, nullptr);
        rows.emplace_back(name.substr(0, slash), static_cast<double>(ir) / ops);
    }
    if (rows.empty()) {
        std::fprintf(stderr, "probe: no measured dump in %s\n", dir.c_str());
        return 1;
    }
    for (const auto& [name, perOp] : rows) {
        const auto target = kInstructionTargets.find(name);
        std::printf("%-40s %10.1f instructions per operation", name.c_str(), perOp);
        // The cost is rounded before it is compared: against a target of 9, 9.4 meets it and 9.5
        // misses. A row without a target is printed without a verdict.
        if (target != kInstructionTargets.end())
            std::printf("   (target %d: %s)", target->second, std::lround(perOp) <= target->second ? "met" : "missed");
        std::printf("\n");
    }
    return 0;
}

}  // namespace
}  // namespace bix

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--measure") {
        // This is a warning and no stop: the workloads still run, but leave no dumps.
        if (!RUNNING_ON_VALGRIND) std::fprintf(stderr, "probe: not under callgrind; nothing is measured\n");
        bix::AddRemoveRows();
        bix::CreateDestroyRow();
        bix::ReplaceDrainRow();
        bix::IterateRow();
        return 0;
    }
    if (mode == "--heap") return bix::Heap();
    // Without a folder, --report falls through to the usage text and exit code 2.
    if (mode == "--report" && argc > 2) return bix::Report(argv[2]);
    std::fprintf(stderr, "usage: %s --measure | --heap | --report DIR\n", argv[0]);
    return 2;
}
