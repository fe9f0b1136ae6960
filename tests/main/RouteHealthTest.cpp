// The health the levels' routes (LevelRoutes.cpp) leave the player: every checkpoint and every
// level's end is reached with a third of the maximum health or more, and the same routes played
// loosely (a pause on the ground before each take-off, each flight held longer) still end their
// levels. Each run prints what it measured.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/main/LevelRouteTest.h"

namespace bix::testing {
namespace {

using U = LevelRouteTest::Until;

// The share of the maximum health the player keeps at each checkpoint and at the end.
constexpr float kMargin = 1.0f / 3.0f;
// The loose play: the pause before each take-off, and how much longer each flight is held.
constexpr float kPause = 2.0f;
constexpr float kLonger = 0.3f;

// Whether `health` keeps the margin of `max`.
bool KeepsTheMargin(float health, float max) { return health >= kMargin * max; }

TEST(RouteHealthRulesTest, TheMarginHoldsAtItsExactValue) {
    struct Left {
        float health, max;
        bool kept;
    };
    const Left lefts[] = {{40.0f, 120.0f, true}, {39.99f, 120.0f, false}, {60.0f, 120.0f, true}, {0.0f, 120.0f, false}};
    for (const Left& l : lefts) EXPECT_EQ(KeepsTheMargin(l.health, l.max), l.kept) << l.health << " of " << l.max;
}

bool Same(engine::Vec2 a, engine::Vec2 b) { return a.x == b.x && a.y == b.y; }
bool Lifts(engine::Vec2 stick) { return Same(stick, kClimb) || Same(stick, kSteep); }

// The player as the last frame left it: where, its health and the life it is in.
struct Seen {
    bool alive = false;
    int life = -1;
    Vector3 at{};
    float health = 0.0f;
    float max = 0.0f;
    bool landed = false;
    bool held = false;  // frozen by a cinematic or a boss, or in a boss's mouth
};

class RouteHealthTest : public LevelRouteTest {
protected:
    static Seen Now() {
        Seen s;
        GameEntity* p = Player();
        s.alive = Alive() && p->hasHealth() && p->hasMaxHealth();
        if (!s.alive) return s;
        s.life = p->creationIndex();
        s.at = p->position()->Position;
        s.health = p->health()->Health;
        s.max = p->maxHealth()->MaxHealth;
        s.landed = p->isLanded();
        s.held = p->isFreezePosition() || p->hasBitten();
        return s;
    }
    // Plays one leg, returning the frames it took and, in `airborne`, those the living player
    // spent off the ground.
    int PlayLeg(const Leg& leg, int* airborne = nullptr) {
        int frames = 0;
        auto watch = onFrame;
        onFrame = [&] {
            ++frames;
            if (airborne != nullptr && Alive() && !Player()->isLanded()) ++*airborne;
            if (watch) watch();
        };
        Play(std::span<const Leg>(&leg, 1));
        onFrame = watch;
        return frames;
    }
};

// --- the margin ---

struct MarginRow {
    int level;
    int checkpoints;  // the checkpoints the route takes, a restart's counted again
};

// Where the player arrives with the health it had in the frame before.
struct Arrival {
    std::string what;
    float x, health, max;
};

class RouteMarginTest : public RouteHealthTest, public ::testing::WithParamInterface<std::tuple<MarginRow, bool>> {
protected:
    // Plays the route (loosely or as it stands) and gathers the arrivals at the checkpoints and at
    // the end: the frame the level is finished, whatever finishes it.
    std::vector<Arrival> PlayWatching(const LevelRoute& route, bool loose) {
        std::vector<Arrival> arrivals;
        auto& flags = contexts().game().GetGroup(GameMatcher::Checkpoint());
        auto& finished = contexts().game().GetGroup(GameMatcher::MapFinished());
        Seen last = Now();
        Seen lastAlive = last;
        int flagsBefore = flags.count();
        bool ended = false;
        onFrame = [&] {
            const Seen now = Now();
            if (now.alive && last.alive && now.life == last.life && flags.count() < flagsBefore)
                arrivals.push_back({"checkpoint", now.at.x, last.health, last.max});
            if (!ended && finished.count() > 0) {
                ended = true;
                arrivals.push_back({"the end", lastAlive.at.x, lastAlive.health, lastAlive.max});
            }
            flagsBefore = flags.count();
            last = now;
            if (now.alive) lastAlive = now;
        };
        for (const RoutePart& part : route.parts)
            for (const Leg& leg : part) {
                const Seen at = Now();
                const bool takeOff = Lifts(leg.stick) && at.alive && at.landed && !at.held;
                if (loose && takeOff) {
                    const Leg pause{"a pause on the ground", kLetGo, U::Lasted, kPause, 3};
                    PlayLeg(pause);
                    if (HasFatalFailure()) return arrivals;
                }
                // A flight: a leg on the stick that the player spent mostly in the air (a walk
                // that begins with the feet lifted is none).
                int airborne = 0;
                const int frames = PlayLeg(leg, &airborne);
                if (HasFatalFailure()) return arrivals;
                const bool flies = !Same(leg.stick, kLetGo) && !at.held && 2 * airborne > frames;
                if (loose && flies && !ended) {
                    const Leg longer{"the flight held longer", leg.stick, U::Lasted,
                                     kLonger * static_cast<float>(frames) / kSecond, 10};
                    PlayLeg(longer);
                    if (HasFatalFailure()) return arrivals;
                }
            }
        onFrame = nullptr;
        return arrivals;
    }
};

TEST_P(RouteMarginTest, TheRouteReachesEveryCheckpointAndTheEnd) {
    const auto [row, loose] = GetParam();
    Boot(row.level);
    const LevelRoute* route = RouteOf(row.level);
    ASSERT_NE(route, nullptr);
    const std::vector<Arrival> arrivals = PlayWatching(*route, loose);
    std::ostringstream told;
    told << "BakedLevel" << row.level << (loose ? " played loosely" : "") << ":";
    for (const Arrival& a : arrivals)
        told << " " << a.what << " at " << a.x << " with " << a.health << " of " << a.max << ";";
    std::printf("%s\n", told.str().c_str());
    if (HasFatalFailure()) return;
    ASSERT_FALSE(arrivals.empty() || arrivals.back().what != "the end") << told.str();
    if (loose) return;  // the loose play only has to end the level
    EXPECT_EQ(static_cast<int>(arrivals.size()) - 1, row.checkpoints) << told.str();
    for (const Arrival& a : arrivals)
        EXPECT_TRUE(KeepsTheMargin(a.health, a.max))
            << "BakedLevel" << row.level << ": " << a.what << " at " << a.x << " with " << a.health << " of " << a.max;
}

const MarginRow kMarginRows[] = {
    {0, 1}, {1, 0}, {2, 2},  {3, 1},  {4, 1},  {5, 2},  {6, 1},  {7, 1},
    {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}, {13, 2}, {14, 2}, {15, 1},
};

INSTANTIATE_TEST_SUITE_P(Levels, RouteMarginTest,
                         ::testing::Combine(::testing::ValuesIn(kMarginRows), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<MarginRow, bool>>& info) {
                             return "Level" + std::to_string(std::get<0>(info.param).level) +
                                    (std::get<1>(info.param) ? "Loosely" : "AsLaidOut");
                         });

}  // namespace
}  // namespace bix::testing
