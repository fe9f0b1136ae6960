/*
 * Checks two debug helpers: a configuration of named switches read from a record, and a profiler
 * that gathers statistics over measured spans. The configuration is a shared instance, so its
 * fixture resets it around each test. The profiler gets its time from a function passed to the
 * constructor, which lets the test choose exact durations.
 */
#include "ui/debug/DebugTools.h"

#include <gtest/gtest.h>

#include "engine/testing/Harness.h"

namespace bix {
namespace {

class DebugConfigurationTest : public engine::testing::EngineTest {
protected:
    // Reset before as well as after, so an instance left by another test in the same process
    // cannot hide the record written here.
    void SetUp() override { DebugConfiguration::ResetForTests(); }
    void TearDown() override { DebugConfiguration::ResetForTests(); }
};

TEST_F(DebugConfigurationTest, TheFirstEntryOfANameDecides) {
    writeResource("DebugConfiguration.rec.json", R"({"kind": "record", "type": "DebugConfiguration", "fields": {
        "ToggleEntry": [{"IsEnabled": false, "Name": "Grid", "Description": "first"},
                        {"IsEnabled": true, "Name": "Grid", "Description": "second"},
                        {"IsEnabled": true, "Name": "Sight"}]}})");
    const DebugConfiguration& config = *DebugConfiguration::Instance();
    ASSERT_EQ(config.ToggleEntry.size(), 3u);
    EXPECT_EQ(config.ToggleEntry[1].Description, "second");
    // Grid is listed twice, off and then on. The first entry wins, so the answer is false even
    // though a later one is enabled.
    EXPECT_FALSE(config.IsEntryOn("Grid"));
    EXPECT_TRUE(config.IsEntryOn("Sight"));
    EXPECT_FALSE(config.IsEntryOn("Missing"));
    EXPECT_FALSE(DebugConfiguration{}.IsEntryOn("Sight"));
}

// Ticks advance only when a test says so.
std::int64_t g_ticks = 0;
// Only the difference between two readings matters, so g_ticks never has to be set back.
std::int64_t TestTicks() { return g_ticks; }

TEST(SWProfiler, AFreshProfilerKeepsMinAndMaxAtZeroUntilItIsReset) {
    SWProfiler profiler(&TestTicks);
    profiler.Start();
    g_ticks += 7;
    profiler.Stop();
    // Min starts at 0 and a span of 7 is not below it, so it stays 0. After ResetStatistics the
    // first span sets both ends, which gives 9 and 9 below.
    EXPECT_EQ(profiler.Min, 0);
    EXPECT_EQ(profiler.Max, 7);
    EXPECT_EQ(profiler.Last, 7);

    profiler.ResetStatistics();
    profiler.Measure([] { g_ticks += 9; });
    EXPECT_EQ(profiler.Min, 9);
    EXPECT_EQ(profiler.Max, 9);
    profiler.Measure([] { g_ticks += 4; });
    profiler.Measure([] { g_ticks += 12; });
    EXPECT_EQ(profiler.Min, 4);
    EXPECT_EQ(profiler.Max, 12);
    EXPECT_EQ(profiler.Total, 25);
    EXPECT_EQ(profiler.TotalFrames, 3);
    // The spans since the reset are 9, 4 and 12: total 25 over 3 frames, average 25 / 3 =
    // 8.333333. The earlier span of 7 no longer counts.
    EXPECT_EQ(profiler.ToString(), "Last: 12 | Min: 4 | Max: 12 | AVG: 8.333333 | Total: 25 | Frames: 3");
}

}  // namespace
}  // namespace bix
