#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/testing/Harness.h"
#include "generated/Contexts.h"
#include "presentation/enemies/SoldierViews.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

// Keeps the last info line in room made ahead, so that keeping it allocates nothing.
class LastLineSink final : public engine::LogSink {
public:
    LastLineSink() { line.reserve(8192); }
    void write(const engine::LogEntry& entry) override {
        if (entry.level == engine::LogLevel::Info) line.assign(entry.message);
    }
    std::string line;
};

class SoldierAllocationTest : public engine::testing::EngineTest {
protected:
    // The harness's capture keeps a copy of every entry: this test's sink takes its place, and the
    // lines go to standard error as in the game.
    void SetUp() override {
        engine::Log::removeSink(&log());
        engine::Log::addSink(&sink);
        engine::Log::setStderrEnabled(true);
    }
    void TearDown() override {
        engine::Log::setStderrEnabled(false);
        engine::Log::removeSink(&sink);
        engine::Log::addSink(&log());
    }
    Contexts contexts;
    LastLineSink sink;
};

// A house soldier logs every sighting with the texts of its three entities; entity texts longer
// than a short string (class names, the view's object name, many components) and a missing target
// included, the line is written and handed to the log without one allocation, the first time too.
TEST_F(SoldierAllocationTest, AHouseSoldiersSightingLogsItsLineWithoutAllocating) {
    GameContext& game = contexts.game();
    auto& soldier = world().create("HouseSoldierWithALongName").add<SoldierInHouseViewBehaviour>();
    GameEntity* self = game.CreateEntity();
    self->AddPosition({1.0f, 2.0f, 0.0f});
    self->AddVisibilityRange(-5.0f, 5.0f);
    self->isInVisibilityRange(true);
    soldier.Link(self, contexts);
    GameEntity* sight = game.CreateEntity();
    sight->isSight(true);
    sight->AddPosition({0.0f, 0.0f, 0.0f});
    engine::Log::info("the level has loaded");  // the log is in use before any sighting

    struct Case {
        GameEntity* entity;
        GameEntity* sight;
        GameEntity* target;
    };
    const Case cases[] = {{self, sight, nullptr}, {self, sight, self}, {nullptr, nullptr, nullptr}};
    // The expected line is made after the sighting: the first one writes texts never cached.
    for (const Case& c : cases) {
        EXPECT_EQ(bix::testing::AllocationsOf([&] { soldier.OnAnySightTargetSeen(c.entity, c.sight, c.target); }), 0u);
        const auto text = [](const GameEntity* e) { return e != nullptr ? e->ToString() : std::string("null"); };
        EXPECT_EQ(sink.line, "OnSightTargetSeen: entity: " + text(c.entity) + ", SightEntity: " + text(c.sight) +
                                 ", SightTargetEntity: " + text(c.target));
    }
    EXPECT_NE(sink.line.find("null"), std::string::npos);
    EXPECT_NE(self->ToString().find("View: HouseSoldierWithALongName"), std::string::npos);
    EXPECT_NE(self->ToString().find("PositionComponent"), std::string::npos);
    soldier.Unlink();
}

}  // namespace
}  // namespace bix
