/*
 * Checks how Input requests change the player's Game entity: moving, stopping, attacking and
 * defending. The systems do not search for the player when they execute; they follow players
 * joining and leaving, so a system must exist before the player does. A frame runs the execute
 * steps in order, then the movement cleanup, and finally destroys the requests. The tests cover
 * the rules for the two kinds of player and what happens when players come and go.
 */
#include <gtest/gtest.h>

#include <memory>

#include "generated/Contexts.h"
#include "ui/input/PlayerInputSystems.h"

namespace bix {
namespace {

// The five player input systems in their tree order, fed with Input request entities.
class PlayerInputSystemsTest : public ::testing::Test {
protected:
    // Declared first because the reference and the systems below are built from it, and destroyed
    // last for the same reason.
    Contexts contexts;
    InputContext& input = contexts.input();
    // Held by pointer so that a test can destroy this system while the contexts and the other
    // systems live on.
    std::unique_ptr<PlayerMovementInputSystem> movement = std::make_unique<PlayerMovementInputSystem>(contexts);
    PlayerMovementInputReleasedSystem released{contexts};
    PlayerAttackInputSystem attack{contexts};
    PlayerDefendInputSystem defend{contexts};
    PlayerStopDefendInputSystem stopDefend{contexts};

    GameEntity* Player() {
        // The systems are fixture members and already exist, so setting the flag below is what
        // makes them notice this player.
        GameEntity* e = contexts.game().CreateEntity();
        e->isPlayer(true);
        return e;
    }
    // Runs the execute steps, then the cleanup; the requests are consumed.
    void Frame() {
        movement->Execute();
        // The release is handled after movement, so a frame that carries both ends with the player
        // stopped.
        released.Execute();
        attack.Execute();
        defend.Execute();
        stopDefend.Execute();
        movement->Cleanup();
        for (InputEntity* e : input.GetEntities()) e->Destroy();
    }
};

TEST_F(PlayerInputSystemsTest, AttackAndDefendFollowTheKindOfPlayer) {
    enum Request { Attack, Defend, StopDefend };
    struct Case {
        const char* name;
        bool alien, target, defending;
        Request request;
        bool attacking, defendingAfter;
    };
    // An alien needs a target and must not be defending to attack; the other kind attacks
    // regardless of either. Defend and stop requests change aliens only, so the last row keeps its
    // defending flag.
    const Case cases[] = {
        {"bix attacks", false, false, false, Attack, true, false},
        {"bix attacks while flagged defending", false, false, true, Attack, true, true},
        {"alien without a target", true, false, false, Attack, false, false},
        {"alien with a target", true, true, false, Attack, true, false},
        {"alien with a target while defending", true, true, true, Attack, false, true},
        {"alien defends", true, false, false, Defend, false, true},
        {"bix does not defend", false, false, false, Defend, false, false},
        {"alien stops defending", true, false, true, StopDefend, false, false},
        {"bix stop request is dropped", false, false, true, StopDefend, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameEntity* player = Player();
        player->isAlien(c.alien);
        player->isDefending(c.defending);
        // The target is a plain entity without the player flag, so the systems do not take it for
        // a new player.
        if (c.target) player->AddTarget(contexts.game().CreateEntity());
        InputEntity* request = input.CreateEntity();
        if (c.request == Attack) request->isPlayerAttack(true);
        if (c.request == Defend) request->isPlayerDefend(true);
        if (c.request == StopDefend) request->isPlayerStopDefend(true);
        Frame();
        EXPECT_EQ(player->isAttacking(), c.attacking);
        EXPECT_EQ(player->isDefending(), c.defendingAfter);
        // Clears the player and its target, so the next row starts with a newly joined player.
        for (GameEntity* e : contexts.game().GetEntities()) e->Destroy();
    }
}

TEST_F(PlayerInputSystemsTest, MovementInputLastsTheFrameAndTheReleaseStopsMoving) {
    GameEntity* player = Player();
    InputEntity* stick = input.CreateEntity();
    stick->AddMovementInput({0.5f, -0.25f});
    input.CreateEntity()->AddMovementInput({-1.0f, 1.0f});  // a second request in the frame is not used
    // The steps are called directly instead of through Frame(), so the input can be seen between
    // Execute and Cleanup. With two requests present, the first one supplies the value.
    movement->Execute();
    ASSERT_TRUE(player->hasMovementInput());
    EXPECT_EQ(player->movementInput()->NormalizedPosition, (Vector2{0.5f, -0.25f}));
    EXPECT_TRUE(player->isMoving());
    movement->Cleanup();
    EXPECT_FALSE(player->hasMovementInput());
    // Cleanup removes the input but not the moving flag, which stays until a release request
    // arrives.
    EXPECT_TRUE(player->isMoving());       // until the release
    EXPECT_NO_THROW(movement->Cleanup());  // nothing left to remove

    input.CreateEntity()->isMovementReleased(true);
    // The two movement requests still exist at this point, since only Frame() destroys them. The
    // player must end up stopped despite them.
    Frame();
    EXPECT_FALSE(player->isMoving());
}

TEST_F(PlayerInputSystemsTest, WatchFollowsTheLastPlayerToJoinAndForgetsOnAnyLeave) {
    GameEntity* first = Player();
    GameEntity* second = Player();
    // With two players present the request goes to the one that joined last; the first is no
    // longer followed.
    input.CreateEntity()->isPlayerAttack(true);
    Frame();
    EXPECT_FALSE(first->isAttacking());
    EXPECT_TRUE(second->isAttacking());

    // The first one leaves: the watch forgets the player although the second is still there.
    second->isAttacking(false);
    // Dropping the flag is enough to leave; the entity itself stays alive. The second player gets
    // no more input until some player joins again.
    first->isPlayer(false);
    input.CreateEntity()->isPlayerAttack(true);
    input.CreateEntity()->AddMovementInput({1.0f, 0.0f});
    Frame();
    EXPECT_FALSE(second->isAttacking());
    EXPECT_FALSE(second->isMoving());
    EXPECT_FALSE(second->hasMovementInput());
}

TEST_F(PlayerInputSystemsTest, PlayerAlreadyPresentWhenBuiltIsNotSeenAndAGoneSystemLeavesNoHandler) {
    GameEntity* early = Player();
    // Built after the player joined, so it has no player to act on and the request passes without
    // effect.
    PlayerAttackInputSystem late{contexts};
    input.CreateEntity()->isPlayerAttack(true);
    // Only the late system is run. The fixture's own attack system did see the player join and is
    // left out.
    late.Execute();
    EXPECT_FALSE(early->isAttacking());

    // Without its handlers on the group, players joining after the system went touch nothing.
    movement.reset();
    // Joining and leaving both notify whoever still listens. A handler left behind by the
    // destroyed movement system would be called on a dead object.
    EXPECT_NO_THROW(Player()->Destroy());
}

}  // namespace
}  // namespace bix
