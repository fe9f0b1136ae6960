// The health the levels' routes (LevelRoutes.cpp) leave the player. Walking the shaped ground keeps
// the player on its feet and costs the walking rate; every checkpoint and every level's end is
// reached with a third of the maximum health or more; and the same routes played loosely (a pause
// on the ground before each take-off, each flight held longer) still end their levels. Each run
// prints what it measured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "data/tables/PlayerConstants.h"
#include "presentation/ground/BixGround2D.h"
#include "tests/main/LevelRouteTest.h"

namespace bix::testing {
namespace {

using U = LevelRouteTest::Until;

// The share of the maximum health the player keeps at each checkpoint and at the end.
constexpr float kMargin = 1.0f / 3.0f;
// The loose play: the pause before each take-off, and how much longer each flight is held.
constexpr float kPause = 2.0f;
constexpr float kLonger = 0.3f;

// A walk pays at most this share over the walking rate of the way it covered.
constexpr float kWalkSlack = 1.1f;

// Whether `health` keeps the margin of `max`.
bool KeepsTheMargin(float health, float max) { return health >= kMargin * max; }
// Whether a walk that covered `way` and paid `paid` kept to the walking rate.
bool WalkedAtTheRate(float paid, float way) {
    return paid <= kWalkSlack * PlayerConstants::WALK_HEALTH_COST() * way + 1e-4f;
}

TEST(RouteHealthRulesTest, TheWalkingRateAndTheMarginHoldAtTheirExactValues) {
    PlayerConstants::AssignInstance(std::make_shared<PlayerConstants>());
    struct Walk {
        const char* what;
        float paid, way;
        bool walked;
    };
    const float rate = PlayerConstants::WALK_HEALTH_COST();
    const Walk walks[] = {
        {"at the walking rate", 2.0f * rate, 2.0f, true},
        {"at exactly 1.1 times it", 2.2f * rate, 2.0f, true},
        {"above it", 2.2f * rate + 1e-3f, 2.0f, false},
        {"at the flying rate", 2.0f * PlayerConstants::FLY_HEALTH_COST(), 2.0f, false},
    };
    for (const Walk& w : walks) EXPECT_EQ(WalkedAtTheRate(w.paid, w.way), w.walked) << w.what;
    PlayerConstants::ResetForTests();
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

// --- walking ---

// Where the ground's line bends, in world x.
std::vector<float> Bends(const engine::World& world) {
    std::vector<float> bends;
    const BixGround2D* ground = world.findFirst<BixGround2D>();
    if (ground == nullptr) return bends;
    const float left = ground->transform().position().x;
    const std::vector<engine::Vec3>& p = ground->Points;
    for (std::size_t i = 1; i + 1 < p.size(); ++i) {
        const float before = (p[i].y - p[i - 1].y) / (p[i].x - p[i - 1].x);
        const float after = (p[i + 1].y - p[i].y) / (p[i + 1].x - p[i].x);
        if (std::fabs(after - before) > 1e-4f) bends.push_back(left + p[i].x);
    }
    return bends;
}
// The player's circles reach this far from its x.
constexpr float kReach = 0.1f;
bool NearABend(const std::vector<float>& bends, float x) {
    for (float b : bends)
        if (std::fabs(b - x) <= kReach) return true;
    return false;
}

// Whether a frame took more than any move of its way costs: a hit (a falling stone), not the walk.
bool Hit(const Seen& before, const Seen& after) {
    const float way = std::fabs(after.at.x - before.at.x) + std::fabs(after.at.y - before.at.y);
    return before.health - after.health > PlayerConstants::FLY_HEALTH_COST() * way + 1e-3f;
}

// One stretch the route walks: a leg with the stick pushed right and level, begun on the ground.
struct Stretch {
    float from = 0.0f, to = 0.0f;
    float way = 0.0f;   // |dx| + |dy| summed over its frames
    float paid = 0.0f;  // the health those frames took
    int unlanded = 0;   // its frames not on the ground
    int straight = 0;   // of those, the frames over a straight piece of the line
};

class GroundWalkTest : public RouteHealthTest, public ::testing::WithParamInterface<int> {};

TEST_P(GroundWalkTest, EveryStretchTheRouteWalksKeepsItsFeetAndPaysTheWalkingRate) {
    const int level = GetParam();
    Boot(level);
    const LevelRoute* route = RouteOf(level);
    ASSERT_NE(route, nullptr);
    std::vector<Stretch> stretches;
    const std::vector<float> bends = Bends(world());
    Seen last = Now();
    Stretch* walking = nullptr;
    onFrame = [&] {
        const Seen now = Now();
        // A frame counts when the same life moved freely on the stick; one that healed (food, a
        // checkpoint's refill) is left out, way and cost alike.
        if (walking != nullptr && now.alive && last.alive && now.life == last.life && !now.held && !last.held &&
            now.health <= last.health && !Hit(last, now)) {
            walking->way += std::fabs(now.at.x - last.at.x) + std::fabs(now.at.y - last.at.y);
            walking->paid += last.health - now.health;
            walking->unlanded += now.landed ? 0 : 1;
            walking->straight += !now.landed && !NearABend(bends, now.at.x) ? 1 : 0;
            walking->to = now.at.x;
        }
        last = now;
    };
    for (const RoutePart& part : route->parts)
        for (const Leg& leg : part) {
            const Seen at = Now();
            if (Same(leg.stick, kWalk) && at.alive && at.landed && !at.held) {
                stretches.push_back({at.at.x, at.at.x});
                walking = &stretches.back();
            }
            PlayLeg(leg);
            walking = nullptr;
            if (HasFatalFailure()) return;
        }
    onFrame = nullptr;
    ASSERT_FALSE(stretches.empty()) << "the route walks nowhere";
    for (const Stretch& s : stretches) {
        const float rate = s.way > 0.0f ? s.paid / (PlayerConstants::WALK_HEALTH_COST() * s.way) : 0.0f;
        std::printf(
            "BakedLevel%d walks %.2f to %.2f: way %.3f, paid %.3f (%.2f of the walking rate), %d frames "
            "unlanded, %d of them on a straight piece\n",
            level, s.from, s.to, s.way, s.paid, rate, s.unlanded, s.straight);
        EXPECT_TRUE(WalkedAtTheRate(s.paid, s.way))
            << "BakedLevel" << level << " from " << s.from << " to " << s.to << ": paid " << s.paid << " for " << s.way;
        EXPECT_EQ(s.straight, 0) << "BakedLevel" << level << " from " << s.from << " to " << s.to
                                 << ": frames off a straight piece of the ground";
    }
}

// The levels whose player is the creature: all but the alien's.
INSTANTIATE_TEST_SUITE_P(CreatureLevels, GroundWalkTest,
                         ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15));

// --- the margin ---

struct MarginRow {
    int level;
    int checkpoints;  // the checkpoints the route takes, a restart's counted again
};

void PrintTo(const MarginRow& row, std::ostream* out) { *out << "Level" << row.level; }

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
