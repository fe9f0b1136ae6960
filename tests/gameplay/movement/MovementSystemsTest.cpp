#include <gtest/gtest.h>

#include <memory>

#include "data/tables/PlayerConstants.h"
#include "engine/core/Display.h"
#include "gameplay/movement/AlienConstants.h"
#include "gameplay/movement/MovementSystems.h"

namespace bix {
namespace {

constexpr float kH = 1.0f / 60.0f;

// The movement rules alone, one Command tick per frame; the tunables are the defaults.
class MovementSystemsTest : public ::testing::Test {
protected:
    Contexts contexts;
    GameContext& game = contexts.game();
    PlayerPositionUpdateSystem player{contexts};
    AlienPositionUpdateSystem alien{contexts};
    MoveForwardSystem forward{contexts};

    void SetUp() override {
        PlayerConstants::AssignInstance(std::make_shared<PlayerConstants>());
        engine::Display::setSize(1366, 768);
    }
    void TearDown() override { PlayerConstants::ResetForTests(); }

    void Frame(float tick = kH) {
        for (CommandEntity* e : contexts.command().GetEntities()) e->Destroy();
        contexts.command().CreateEntity()->AddTick(tick);
        player.Execute();
        alien.Execute();
        forward.Execute();
    }
    GameEntity* Player(Vector2 velocity = {}) {
        GameEntity* e = game.CreateEntity();
        e->isPlayer(true);
        e->AddPosition({0.0f, 0.0f, 0.0f});
        e->AddVelocity(velocity);
        return e;
    }
};

// Walking with the stick fully right: the body keeps the velocity it is given, so each frame
// starts from the last one. The velocity is the step's rate, which settles at about half the target.
TEST_F(MovementSystemsTest, WalkingVelocityRisesTowardHalfTheTarget) {
    GameEntity* e = Player();
    e->isLanded(true);
    e->AddMovementInput({1.0f, 0.0f});
    struct Case {
        int frames;
        Vector2 expected;
        float tolerance;
    };
    const Case cases[] = {
        {1, {0.0641623f, -0.0064162f}, 1e-6f},
        {1, {0.1203363f, -0.0120336f}, 1e-6f},  // the second frame
        {1998, {0.4979756f, -0.0497976f}, 1e-4f},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.frames; ++i) Frame();
        EXPECT_NEAR(e->velocity()->Value.x, c.expected.x, c.tolerance);
        EXPECT_NEAR(e->velocity()->Value.y, c.expected.y, c.tolerance);
        EXPECT_EQ(e->gravityScale()->Value, 0.0f);
    }
}

TEST_F(MovementSystemsTest, SteeringTargetsOneFrameFromRest) {
    struct Case {
        const char* name;
        bool landed;
        Vector2 stick;
        float screenY;  // the player's screen y as a fraction of the screen height
        Vector2 expected;
    };
    const Case cases[] = {
        {"landed, stick at its centre: target (0, -0.1)", true, {0.0f, 0.0f}, 0.5f, {0.0f, -0.0064482f}},
        {"flying straight up, low on the screen", false, {0.0f, 1.0f}, 0.5f, {0.0f, 0.1289646f}},
        {"flying straight up inside the top band: pushed down", false, {0.0f, 1.0f}, 0.9f, {0.0f, -0.1289646f}},
        {"flying diagonally", false, {0.6f, 0.8f}, 0.5f, {0.0773788f, 0.1031717f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameEntity* e = Player();
        e->isLanded(c.landed);
        e->AddScreenPosition({600.0f, c.screenY * 768.0f});
        // A released frame first, so the shared rate starts from rest.
        Frame();
        e->ReplaceVelocity({0.0f, 0.0f});
        e->AddMovementInput(c.stick);
        Frame();
        EXPECT_NEAR(e->velocity()->Value.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(e->velocity()->Value.y, c.expected.y, 1e-6f);
        e->Destroy();
    }
}

// The top band follows the screen's height as it is now, like the screen positions do.
TEST_F(MovementSystemsTest, FlyingClampFollowsAResizedScreen) {
    GameEntity* e = Player();
    e->AddScreenPosition({600.0f, 0.9f * 768.0f});
    Frame();
    e->AddMovementInput({0.0f, 1.0f});
    engine::Display::setSize(1366, 2000);  // the same pixel row is now low on the screen
    Frame();
    EXPECT_NEAR(e->velocity()->Value.y, 0.1289646f, 1e-6f);
}

TEST_F(MovementSystemsTest, ReleasedStickCapsTheFallAndLightensGravity) {
    struct Case {
        Vector2 velocity;
        Vector2 expected;
    };
    const Case cases[] = {
        {{0.5f, -2.5f}, {0.5f, -1.7f}},
        {{0.5f, -1.0f}, {0.5f, -1.0f}},
        {{0.0f, 3.0f}, {0.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        GameEntity* e = Player(c.velocity);
        Frame();
        EXPECT_EQ(e->velocity()->Value, c.expected);
        EXPECT_FLOAT_EQ(e->gravityScale()->Value, 0.4f);
        e->Destroy();
    }
}

// The rate is reset to the velocity while the stick is released; a zero tick leaves it as it is,
// so the first steering frame of zero length gives back that velocity, whatever the body says.
TEST_F(MovementSystemsTest, ZeroTickKeepsTheRate) {
    GameEntity* e = Player({0.3f, -0.2f});
    Frame();
    e->ReplaceVelocity({5.0f, 5.0f});
    e->AddMovementInput({1.0f, 0.0f});
    Frame(0.0f);
    EXPECT_EQ(e->velocity()->Value, (Vector2{0.3f, -0.2f}));
}

TEST_F(MovementSystemsTest, OtherRulesOwnFrozenAlienAndNonPlayerEntities) {
    GameEntity* frozen = Player({0.0f, -3.0f});
    frozen->isFreezePosition(true);
    GameEntity* other = game.CreateEntity();
    other->AddPosition({});
    other->AddVelocity({0.0f, -3.0f});
    Frame();
    EXPECT_EQ(frozen->velocity()->Value, (Vector2{0.0f, -3.0f}));
    EXPECT_FALSE(frozen->hasGravityScale());
    EXPECT_EQ(other->velocity()->Value, (Vector2{0.0f, -3.0f}));
}

TEST_F(MovementSystemsTest, AlienSpeedFollowsTheStickBeyondTheThreshold) {
    struct Case {
        bool input;
        float x;
        bool defending;
        bool moveForward;
        float speed;
    };
    const Case cases[] = {
        {true, 0.2f, false, true, 0.0f},   {true, -0.25f, false, true, -3.0f},
        {true, 0.9f, false, true, 3.0f},   {true, 0.9f, true, false, 7.0f},  // defending: Speed keeps its value
        {false, 0.0f, false, false, 7.0f},                                   // no stick: Speed keeps its value
    };
    for (const Case& c : cases) {
        GameEntity* e = Player();
        e->isAlien(true);
        e->isMoveForward(true);
        e->AddSpeed(7.0f);
        e->isDefending(c.defending);
        if (c.input) e->AddMovementInput({c.x, 0.3f});
        Frame(0.0f);
        EXPECT_EQ(e->isMoveForward(), c.moveForward) << c.x;
        EXPECT_EQ(e->speed()->Speed, c.speed) << c.x;
        e->Destroy();
    }
    GameEntity* notPlayer = game.CreateEntity();
    notPlayer->isAlien(true);
    notPlayer->AddMovementInput({1.0f, 0.0f});
    Frame(0.0f);
    EXPECT_FALSE(notPlayer->isMoveForward());
    EXPECT_FALSE(notPlayer->hasSpeed());
}

TEST_F(MovementSystemsTest, MoveForwardAdvancesAlongTheHeading) {
    GameEntity* walker = game.CreateEntity();
    walker->AddPosition({1.0f, 2.0f, 3.0f});
    walker->AddHeading({-1.0f, 0.0f, 0.0f});
    walker->AddSpeed(AlienConstants::WALK_SPEED);
    walker->isMoveForward(true);
    GameEntity* idle = game.CreateEntity();
    idle->AddPosition({1.0f, 2.0f, 3.0f});
    idle->AddHeading({1.0f, 0.0f, 0.0f});
    idle->AddSpeed(3.0f);
    Frame(0.5f);
    EXPECT_EQ(walker->position()->Position, (Vector3{-0.5f, 2.0f, 3.0f}));
    EXPECT_EQ(idle->position()->Position, (Vector3{1.0f, 2.0f, 3.0f}));
    Frame(0.25f);
    EXPECT_EQ(walker->position()->Position, (Vector3{-1.25f, 2.0f, 3.0f}));
}

}  // namespace
}  // namespace bix
