#include <gtest/gtest.h>

#include <string>

#include "data/templates/ContentReport.h"
#include "engine/core/Log.h"
#include "engine/testing/Harness.h"
#include "presentation/enemies/SightReactions.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

// Counts the warnings and keeps the last one in room made ahead, so that keeping it allocates nothing.
class LastWarningSink final : public engine::LogSink {
public:
    LastWarningSink() { line.reserve(8192); }
    void write(const engine::LogEntry& entry) override {
        if (entry.level != engine::LogLevel::Warning) return;
        line.assign(entry.message);
        ++count;
    }
    std::string line;
    int count = 0;
};

// The harness's capture keeps a copy of every entry: this test's sink takes its place, and the
// lines go to standard error as in the game.
class MissingReportAllocationTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        ContentReport::Forget();
        engine::Log::removeSink(&log());
        engine::Log::addSink(&sink);
        engine::Log::setStderrEnabled(true);
        engine::Log::info("the level has loaded");  // the log is in use before any report
    }
    void TearDown() override {
        engine::Log::setStderrEnabled(false);
        engine::Log::removeSink(&sink);
        engine::Log::addSink(&log());
        ContentReport::Forget();
    }
    // A report of a missing part, on an object whose name is longer than a short string.
    void Report() { ReportMissing(kWho, object, kWhat, kInstead); }
    void MakeRoom() { MakeRoomToReportMissing(kWho, object, kWhat, kInstead); }

    static constexpr const char* kWho = "DroneFollowBehaviour";
    static constexpr const char* kWhat = "path points to fly back to";
    static constexpr const char* kInstead = "it patrols where it stands";
    static constexpr const char* kText =
        "DroneFollowBehaviour on SleepingDroneWithALongName has no path points to fly back to; it patrols where "
        "it stands";
    engine::SceneObject& object = world().create("SleepingDroneWithALongName");
    LastWarningSink sink;
};

// Made ahead, the first report and every later one allocate nothing, and it is logged once; room
// made again, or for a report made already, changes nothing.
TEST_F(MissingReportAllocationTest, AReportGivenRoomAheadAllocatesNothingAndIsLoggedOnce) {
    struct Case {
        const char* name;
        int roomsBefore;  // MakeRoom calls before the first report
        bool roomAfter;   // MakeRoom once the report is made
    };
    for (const Case& c : {Case{"room made once", 1, false}, Case{"room made twice", 2, false},
                          Case{"room made for a report made already", 1, true}}) {
        SCOPED_TRACE(c.name);
        ContentReport::Forget();
        sink.count = 0;
        for (int i = 0; i < c.roomsBefore; ++i) MakeRoom();
        EXPECT_EQ(sink.count, 0) << "making room reports nothing";
        EXPECT_EQ(testing::AllocationsOf([&] { Report(); }), 0u) << "the first report";
        EXPECT_EQ(sink.count, 1);
        EXPECT_EQ(sink.line, kText);
        if (c.roomAfter) MakeRoom();
        EXPECT_EQ(testing::AllocationsOf([&] {
                      Report();
                      Report();
                  }),
                  0u)
            << "the reports after it";
        EXPECT_EQ(sink.count, 1) << "reported once";
    }
}

// Forgetting the reports drops their room too: the report is made again afterwards, once.
TEST_F(MissingReportAllocationTest, ForgettingTheReportsLetsThemBeMadeAgain) {
    for (const bool roomAgain : {false, true}) {
        SCOPED_TRACE(roomAgain ? "room made again" : "no room made again");
        ContentReport::Forget();
        sink.count = 0;
        MakeRoom();
        Report();
        ContentReport::Forget();
        if (roomAgain) MakeRoom();
        Report();
        Report();
        EXPECT_EQ(sink.count, 2);
        EXPECT_EQ(sink.line, kText);
    }
}

}  // namespace
}  // namespace bix
