// The soak's verdict on runs of made-up resident memory readings, read at the frames the soak reads
// them: a level that holds steady passes however late in a short run it settles (up to its latest
// warm-up end), a leak still fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>

#include "app/SoakMemory.h"

namespace bix {
namespace {

constexpr std::size_t kMiB = 1u << 20;
constexpr std::size_t kBase = 30 * kMiB;

// Memory that rises by `rise` evenly up to frame `settles`, then holds.
std::function<std::size_t(int)> SettlingAt(int settles, std::size_t rise) {
    return [=](int frame) { return kBase + rise * static_cast<std::size_t>(std::min(frame, settles)) / settles; };
}
// Memory that rises by `perFrame` bytes a frame for the whole run.
std::function<std::size_t(int)> Leaking(std::size_t perFrame) {
    return [=](int frame) { return kBase + perFrame * static_cast<std::size_t>(frame); };
}

struct SoakRun {
    const char* name;
    int frames;
    std::function<std::size_t(int)> resident;
    int warmUpEnd;
    bool fails;
};

SoakMemory Soak(const SoakRun& run) {
    SoakMemory memory(run.frames);
    for (int frame = 1; frame <= run.frames; ++frame)
        if (memory.readsAt(frame)) memory.reading(frame, run.resident(frame));
    return memory;
}

TEST(SoakMemory, ASteadyLevelPassesHoweverLateItSettlesAndALeakFails) {
    const SoakRun runs[] = {
        {"a flat level", 3000, SettlingAt(1, 0), 650, false},
        // 10.7 MiB made room for until frame 1500: settled at 2100, well before the latest end.
        {"a heavy level settling at frame 1500", 3000, SettlingAt(1500, 11 * kMiB), 2100, false},
        {"the last rise exactly 600 frames before a reading", 3000, SettlingAt(1450, 11 * kMiB), 2050, false},
        // Never settled: the warm-up ends at frame 2400, leaving 600 frames to measure.
        {"a level still rising slowly at the end", 3000, SettlingAt(2999, 4 * kMiB), 2400, false},
        {"a large leak of a short run", 3000, Leaking(4 * kMiB / 1000), 2400, true},
        {"a short run", 500, Leaking(4 * kMiB / 1000), 100, false},
        // A full run ends its warm-up at its fifth: a leak of 30 bytes a frame grows it by 2.3 MiB.
        {"a full run holding steady", 100'000, SettlingAt(19'000, 11 * kMiB), 20'000, false},
        {"a full run leaking 30 bytes a frame", 100'000, Leaking(30), 20'000, true},
        {"a full run leaking 20 bytes a frame", 100'000, Leaking(20), 20'000, false},
    };
    for (const SoakRun& run : runs) {
        const SoakMemory memory = Soak(run);
        EXPECT_EQ(memory.warmUpEnd(), run.warmUpEnd) << run.name;
        EXPECT_EQ(memory.grewPastBound(), run.fails) << run.name;
    }
}

TEST(SoakMemory, TheWarmUpEndsBetweenItsFifthAndFrame3000LeavingSixHundredFramesToMeasure) {
    struct Row {
        int frames, earliest, latest;
    };
    const Row rows[] = {{3000, 600, 2400},         {3600, 720, 3000}, {4000, 800, 3000}, {15'000, 3000, 3000},
                        {100'000, 20'000, 20'000}, {600, 120, 120},   {0, 0, 0}};
    for (const Row& r : rows) {
        const SoakMemory memory(r.frames);
        EXPECT_EQ(memory.earliestWarmUpEnd(), r.earliest) << r.frames;
        EXPECT_EQ(memory.latestWarmUpEnd(), r.latest) << r.frames;
        EXPECT_TRUE(memory.readsAt(r.earliest) && memory.readsAt(r.latest) && memory.readsAt(r.frames)) << r.frames;
    }
}

// After the warm-up the memory may rise by the bound itself, not a byte more.
TEST(SoakMemory, TheBoundHoldsAtItsExactValue) {
    for (const std::size_t over : {SoakMemory::kBound, SoakMemory::kBound + 1}) {
        SoakMemory memory(3000);
        for (int frame = 50; frame <= 3000; frame += 50) memory.reading(frame, frame <= 650 ? kBase : kBase + over);
        EXPECT_EQ(memory.warmUpEnd(), 650);
        EXPECT_EQ(memory.warmPeak(), kBase);
        EXPECT_EQ(memory.grewPastBound(), over > SoakMemory::kBound) << over;
    }
}

}  // namespace
}  // namespace bix
