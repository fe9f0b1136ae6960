#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics2d/Body2D.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "generated/Contexts.h"
#include "main/AppController.h"
#include "presentation/physics/PhysicsEntityListenerBehaviour.h"
#include "tests/main/MainTestState.h"

#ifndef BIX_CONTENT_DIR
#error "the test reads the shipped content"
#endif

namespace bix {
namespace {

// What the game charges per unit the body moves (|dx| + |dy|): on its feet, and in the air.
constexpr float kWalkRate = 1.0f;
constexpr float kFlyRate = 2.0f;

// One frame of the player as the game saw it.
struct Sample {
    Vector3 before;
    Vector3 after;
    float spent = 0.0f;  // health taken by the frame
    bool landed = false;
    float turn = 0.0f;  // the body's angle about z, degrees in (-180, 180]

    float moved() const { return std::fabs(after.x - before.x) + std::fabs(after.y - before.y); }
};

// The shipped game started in "BakedLevel0" on the shipped content, with the player resting on the
// flat ground at the start of the level; the stick is the Game `MovementInput`.
class GroundContactFixture : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        testing::StartMain(engine());
        ASSERT_TRUE(testing::BootIntoLevel(engine(), BIX_CONTENT_DIR, 0));

        harness.boot();
        for (int frame = 0; frame < 10 && !contexts().meta().isInGameSceneMode(); ++frame) step();
        ASSERT_TRUE(contexts().meta().isInGameSceneMode());
        player = contexts().game().playerEntity();
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player->hasRigidbody());
        // Settled on the ground before any steering.
        step(20);
        ASSERT_TRUE(player->isLanded()) << "the player starts on its feet";
        rest = player->position()->Position;
    }

    static Contexts& contexts() { return Contexts::sharedInstance(); }

    // The player set down at x on the flat ground and settled there.
    void SetDownAt(float x) {
        const auto* bridge = static_cast<PhysicsEntityListenerBehaviour*>(player->rigidbody()->Value);
        engine::SceneObject& body = bridge->sceneObject();
        body.transform().setPosition({x, rest.y, rest.z});
        body.find<engine::Body2D>()->setVelocity({0.0f, 0.0f});
        step(20);
        ASSERT_TRUE(player->isLanded()) << "set down on its feet at x " << x;
        rest = player->position()->Position;
    }

    float Turn() const {
        const auto* bridge = static_cast<PhysicsEntityListenerBehaviour*>(player->rigidbody()->Value);
        const float z = bridge->sceneObject().transform().eulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }
    // One frame with the stick held at `stick`.
    Sample Hold(Vector2 stick) {
        player->ReplaceMovementInput(stick);
        return Frame();
    }
    // One frame with the stick let go.
    Sample Release() {
        if (player->hasMovementInput()) player->RemoveMovementInput();
        return Frame();
    }
    Sample Frame() {
        Sample s;
        s.before = player->position()->Position;
        const float health = player->health()->Health;
        step();
        s.after = player->position()->Position;
        s.spent = health - player->health()->Health;
        s.landed = player->isLanded();
        s.turn = Turn();
        return s;
    }
    // Frames of walking: on its feet in every one, never lifted from the height it started at, never
    // turned, and the health spent is the walking rate times the way gone. Returns that way.
    float ExpectWalking(const std::vector<Sample>& frames) {
        const float height = frames.empty() ? 0.0f : frames.front().before.y;
        float moved = 0.0f;
        float spent = 0.0f;
        float turn = 0.0f;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Sample& s = frames[i];
            moved += s.moved();
            spent += s.spent;
            turn = std::max(turn, std::fabs(s.turn));
            const bool lifted = std::fabs(s.after.y - height) > 1e-3f;
            EXPECT_TRUE(s.landed) << "counted as flying in frame " << i << " at x " << s.after.x;
            EXPECT_FALSE(lifted) << "off the ground in frame " << i << " at y " << s.after.y << ", x " << s.after.x;
            if (!s.landed || lifted) break;  // the first frame that goes wrong tells the story
        }
        EXPECT_NEAR(spent, kWalkRate * moved, 1e-3f) << "walked " << moved;
        EXPECT_LT(turn, 0.01f) << "the body rolled on the ground, degrees";
        return moved;
    }

    GameEntity* player = nullptr;
    Vector3 rest;
};

struct Walk {
    const char* name;
    Vector2 stick;
    float speed;  // where the horizontal speed settles: about half the walking target
};

// Every stick that keeps the target's vertical part below the ground walks.
const Walk kWalks[] = {
    {"FullStickRight", {1.0f, 0.0f}, 0.5f},
    {"HalfStickRight", {0.5f, 0.0f}, 0.25f},
    {"FullStickLeft", {-1.0f, 0.0f}, -0.5f},
    {"RightAndDown", {1.0f, -0.8f}, 0.3f},       // the pull down takes part of the step's length limit
    {"RightAndALittleUp", {1.0f, 0.05f}, 0.5f},  // the walking pull of -0.1 still holds it down
};

void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.name; }

class GroundContactWalkTest : public GroundContactFixture, public ::testing::WithParamInterface<Walk> {};

TEST_P(GroundContactWalkTest, WalkingOnTheFlatGroundIsWalkingInEveryFrameAndCostsTheWalkingRate) {
    const Walk& walk = GetParam();
    // A walk to the left starts farther from the world's edge at x 0, short of the checkpoint at 4:
    // three seconds of flat ground either way.
    if (walk.speed < 0.0f) SetDownAt(3.0f);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<Sample> frames;
    for (int frame = 0; frame < 180; ++frame) frames.push_back(Hold(walk.stick));
    const float moved = ExpectWalking(frames);
    if (HasFailure()) return;
    EXPECT_GT(moved, 1.5f * std::fabs(walk.speed)) << "three seconds of walking, most of them at full speed";
    EXPECT_NEAR(player->velocity()->Value.x, walk.speed, 0.05f) << "walking speed, not flying speed";
    EXPECT_GT((frames.back().after.x - rest.x) * walk.speed, 0.0f) << "the way the stick points";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevelZero, GroundContactWalkTest, ::testing::ValuesIn(kWalks),
                         [](const ::testing::TestParamInfo<Walk>& info) { return std::string(info.param.name); });

using GroundContactTest = GroundContactFixture;

TEST_F(GroundContactTest, AFlightIsFlyingUntilTheFeetComeDownAndThenTheWalkIsWalkingAgain) {
    // Up and to the right: the target lifts off the ground, and every frame in the air pays the
    // flying rate.
    int airborne = 0;
    float highest = rest.y;
    for (int frame = 0; frame < 90; ++frame) {
        const Sample s = Hold({0.7f, 0.7f});
        highest = std::max(highest, s.after.y);
        airborne += s.landed ? 0 : 1;
        EXPECT_NEAR(s.spent, (s.landed ? kWalkRate : kFlyRate) * s.moved(), 1e-4f) << "frame " << frame;
    }
    EXPECT_GE(airborne, 85) << "off the ground from the first frames on";
    EXPECT_GT(highest, rest.y + 0.3f);
    EXPECT_FALSE(player->isLanded());

    // Let go: it falls for free and lands on its feet.
    int fell = 0;
    for (; fell < 600 && !player->isLanded(); ++fell) EXPECT_FLOAT_EQ(Release().spent, 0.0f) << "falling costs nothing";
    ASSERT_TRUE(player->isLanded()) << "never landed again";
    EXPECT_NEAR(player->position()->Position.y, rest.y, 0.01f) << "back on the ground";

    // And walking from there is walking.
    std::vector<Sample> frames;
    for (int frame = 0; frame < 120; ++frame) frames.push_back(Hold({1.0f, 0.0f}));
    EXPECT_GT(ExpectWalking(frames), 0.5f);
}

}  // namespace
}  // namespace bix
