#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "data/tables/PlayerConstants.h"
#include "engine/core/Analytics.h"
#include "engine/testing/Harness.h"
#include "engine/ui/EventHub.h"
#include "engine/ui/UiWorld.h"
#include "generated/Contexts.h"
#include "main/Core.h"

namespace bix {
namespace {

constexpr float kHeight = 768.0f;                  // the headless screen is 1366 x 768
constexpr float kCenter = 683.0f;                  // half its width
constexpr float kTenth = 0.1f * kHeight;           // one unit of stick deflection
constexpr std::int64_t kA = 11, kB = 12, kC = 13;  // raw finger ids; the device numbers them 0, 1, 2

// Steps the tree in the engine's frame, as the application does.
class CoreStepper final : public engine::Script {
public:
    Core* core = nullptr;

protected:
    void onFrame() override {
        if (core != nullptr) core->Step();
    }
};

// The whole tree in the game scene inside a headless engine with the UI installed, fed by the
// backend's scripted touches.
class TouchRoadTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        engine::installUi(engine());
        harness.boot();
        PlayerConstants::AssignInstance(std::make_shared<PlayerConstants>());
        core = std::make_unique<Core>(contexts, clock(), analytics);
        stepper = &world().create("Core").add<CoreStepper>();
        stepper->core = core.get();
        GameGroup(GameMatcher::MovementInput()).OnEntityAdded.Add([this](GroupBase*, Entity* e, int, IComponent*) {
            playerInputs.push_back(static_cast<GameEntity*>(e)->movementInput()->NormalizedPosition);
        });
        GameGroup(GameMatcher::Attacking()).OnEntityAdded.Add([this](GroupBase*, Entity*, int, IComponent*) {
            ++attacks;
        });
        contexts.input()
            .GetGroup(InputMatcher::PlayerAttack())
            .OnEntityAdded.Add([this](GroupBase*, Entity*, int, IComponent*) { ++attackRequests; });
        meta.isSwitchToGameSceneMode(true);
        Frame();
        ASSERT_TRUE(meta.isInGameSceneMode());
    }
    void TearDown() override {
        stepper->core = nullptr;
        core.reset();
        PlayerConstants::ResetForTests();
    }

    Group<GameEntity>& GameGroup(const GameMatcher::MatcherType& m) { return contexts.game().GetGroup(m); }
    void Frame() { step(); }
    // The next loop frame; scripted input for it arrives in the next Frame().
    std::uint64_t Next() { return clock().frame() + 1; }
    GameEntity* Player() {
        GameEntity* e = contexts.game().CreateEntity();
        e->isPlayer(true);
        return e;
    }
    InputEntity* Movement() { return contexts.input().movementEntity(); }
    int Touches() { return static_cast<int>(contexts.touch().GetEntities().size()); }
    TouchEntity* Main() {
        for (TouchEntity* e : contexts.touch().GetEntities())
            if (e->isTouchIsMain()) return e;
        return nullptr;
    }
    // Presses one finger at `at`, holds it a frame, and lifts it where it went down.
    void Tap(std::int64_t finger, engine::Vec2 at) {
        script.down(Next(), finger, at);
        Frame();
        script.up(Next(), finger, at);
        Frame();
    }
    // An event hub with its pointer module and a canvas with its hit tester.
    void Ui() {
        canvas = &world().create("Canvas");
        canvas->add<engine::Canvas>();
        canvas->add<engine::UiGraphicHitTester>();
        engine::SceneObject& hub = world().create("EventHub");
        hub.add<engine::UiEventHub>();
        hub.add<engine::PointerModule>();
    }
    // A hit area on the canvas of that size centred on a screen point.
    void UiBox(engine::Vec2 centre, engine::Vec2 size) {
        engine::SceneObject& box = world().create("Box", &canvas->transform());
        engine::UiRect& rect = box.add<engine::UiRect>();
        rect.anchorLo = rect.anchorHi = rect.pivot = {0.5f, 0.5f};
        rect.anchorOffset = centre - engine::Vec2{kCenter, kHeight / 2.0f};
        rect.sizeBeyondAnchors = size;
        box.add<engine::UiHitArea>();
    }

    // Probes outlive the contexts whose groups call them.
    std::vector<Vector2> playerInputs;
    int attacks = 0;
    int attackRequests = 0;

    engine::RecordingAnalytics analytics;
    engine::InputScript& script = backend().input();
    Contexts contexts;
    MetaContext& meta = contexts.meta();
    std::unique_ptr<Core> core;
    CoreStepper* stepper = nullptr;
    engine::SceneObject* canvas = nullptr;
};

TEST_F(TouchRoadTest, HeldLeftFingerSteersEveryFrameAndItsReleaseLetsGo) {
    GameEntity* player = Player();
    script.down(Next(), kA, {300.0f, 200.0f});
    Frame();
    ASSERT_NE(Movement(), nullptr);
    EXPECT_EQ(Movement()->movementPivot()->PivotPosition, (Vector2{300.0f, 200.0f}));
    EXPECT_TRUE(Movement()->isPersistent());  // the joystick shows while this entity holds a pivot
    EXPECT_TRUE(player->isMoving());
    EXPECT_FALSE(player->hasMovementInput());  // the player's input lasts to the frame's cleanup
    ASSERT_EQ(playerInputs.size(), 1u);
    EXPECT_EQ(playerInputs[0], (Vector2{0.0f, 0.0f}));

    script.move(Next(), kA, {300.0f + 3.0f * kTenth, 200.0f});
    Frame();
    EXPECT_EQ(Movement()->movementPosition()->CurrentPosition, (Vector2{300.0f + 3.0f * kTenth, 200.0f}));
    EXPECT_EQ(Movement()->movementInput()->NormalizedPosition, (Vector2{1.0f, 0.0f}));
    ASSERT_EQ(playerInputs.size(), 2u);
    EXPECT_EQ(playerInputs[1], (Vector2{1.0f, 0.0f}));

    // A finger that stays put is still reported, so the player is steered in every frame of the hold.
    Frame();
    ASSERT_EQ(playerInputs.size(), 3u);
    EXPECT_EQ(playerInputs[2], (Vector2{1.0f, 0.0f}));
    EXPECT_TRUE(player->isMoving());

    script.up(Next(), kA, {300.0f + 3.0f * kTenth, 200.0f});
    Frame();
    EXPECT_FALSE(player->isMoving());
    EXPECT_EQ(Movement(), nullptr);
    EXPECT_EQ(Touches(), 0);
    EXPECT_EQ(attacks, 0);

    // The next press starts a new joystick at its own pivot.
    script.down(Next(), kB, {100.0f, 100.0f});
    Frame();
    ASSERT_NE(Movement(), nullptr);
    EXPECT_EQ(Movement()->movementPivot()->PivotPosition, (Vector2{100.0f, 100.0f}));
    EXPECT_TRUE(player->isMoving());
}

TEST_F(TouchRoadTest, EachAxisOfTheStickIsClampedOnItsOwn) {
    struct Case {
        float right, up;  // deflection in tenths of the screen height
        Vector2 expected;
    };
    const Case cases[] = {
        {3.0f, 0.5f, {1.0f, 0.5f}},
        {1.0f, 1.0f, {1.0f, 1.0f}},  // a diagonal reaches the square's corner
        {-0.25f, 0.0f, {-0.25f, 0.0f}},
        {-4.0f, -2.0f, {-1.0f, -1.0f}},
    };
    const engine::Vec2 pivot{400.0f, 300.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.right << ", " << c.up);
        script.down(Next(), kA, pivot);
        Frame();
        const engine::Vec2 to{pivot.x + c.right * kTenth, pivot.y + c.up * kTenth};
        script.move(Next(), kA, to);
        Frame();
        ASSERT_NE(Movement(), nullptr);
        const Vector2 input = Movement()->movementInput()->NormalizedPosition;
        EXPECT_NEAR(input.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(input.y, c.expected.y, 1e-5f);
        script.up(Next(), kA, to);
        Frame();
        ASSERT_EQ(Movement(), nullptr);
    }
}

TEST_F(TouchRoadTest, TapOnTheRightHalfMakesAFlyingPlayerAttackOnce) {
    GameEntity* player = Player();
    Tap(kA, {1000.0f, 300.0f});
    EXPECT_EQ(attackRequests, 1);
    EXPECT_EQ(attacks, 1);
    EXPECT_FALSE(player->isAttacking());  // a one-frame request, cleared by the combat rules
    EXPECT_FALSE(player->isMoving());
    EXPECT_EQ(Movement(), nullptr);

    // Two fingers going down on the right half in one frame ask once.
    script.down(Next(), kA, {900.0f, 300.0f}).down(Next(), kB, {1200.0f, 500.0f});
    Frame();
    EXPECT_EQ(attackRequests, 2);
    EXPECT_EQ(attacks, 2);
    // Holding them asks for nothing more.
    Frame();
    EXPECT_EQ(attackRequests, 2);
}

TEST_F(TouchRoadTest, FingerOverAUiGraphicNeitherSteersNorAttacksWhereverItSlides) {
    GameEntity* player = Player();
    Ui();
    UiBox({200.0f, 200.0f}, {200.0f, 200.0f});
    UiBox({1100.0f, 200.0f}, {200.0f, 200.0f});
    Frame();  // the widgets are laid out at the end of their first frame
    script.down(Next(), kA, {200.0f, 200.0f}).down(Next(), kB, {1100.0f, 200.0f});
    Frame();
    ASSERT_EQ(Touches(), 2);
    for (TouchEntity* e : contexts.touch().GetEntities()) EXPECT_TRUE(e->isTouchIsUnderGUI());
    // Off the widgets now: the press decided.
    script.move(Next(), kA, {400.0f, 500.0f}).move(Next(), kB, {300.0f, 500.0f});
    Frame();
    for (TouchEntity* e : contexts.touch().GetEntities()) EXPECT_FALSE(e->isTouchIsUnderGUI());
    EXPECT_EQ(Main(), nullptr);
    EXPECT_EQ(Movement(), nullptr);
    EXPECT_EQ(attackRequests, 0);
    EXPECT_FALSE(player->isMoving());
    EXPECT_TRUE(playerInputs.empty());

    // Over the UI is judged per finger: a third finger beside the widgets steers.
    script.down(Next(), kC, {500.0f, 600.0f});
    Frame();
    ASSERT_NE(Main(), nullptr);
    EXPECT_EQ(Main()->touchID()->ID, 2);
    EXPECT_FALSE(Main()->isTouchIsUnderGUI());
    EXPECT_TRUE(player->isMoving());
}

TEST_F(TouchRoadTest, SecondLeftFingerDoesNothingAndNeverTakesOver) {
    GameEntity* player = Player();
    script.down(Next(), kA, {200.0f, 200.0f});
    Frame();
    script.down(Next(), kB, {400.0f, 300.0f});
    Frame();
    script.move(Next(), kB, {600.0f, 500.0f});
    Frame();
    EXPECT_EQ(Movement()->movementPivot()->PivotPosition, (Vector2{200.0f, 200.0f}));
    EXPECT_EQ(Movement()->movementPosition()->CurrentPosition, (Vector2{200.0f, 200.0f}));
    EXPECT_EQ(playerInputs.back(), (Vector2{0.0f, 0.0f}));

    script.up(Next(), kA, {200.0f, 200.0f});
    Frame();
    EXPECT_FALSE(player->isMoving());
    // The second finger is still down and moving, but it went down while another was main.
    script.move(Next(), kB, {100.0f, 100.0f});
    Frame();
    script.move(Next(), kB, {150.0f, 100.0f});
    Frame();
    EXPECT_EQ(Main(), nullptr);
    EXPECT_EQ(Movement(), nullptr);
    EXPECT_FALSE(player->isMoving());

    // A finger put down after the release does take over.
    script.down(Next(), kC, {300.0f, 300.0f});
    Frame();
    ASSERT_NE(Main(), nullptr);
    EXPECT_EQ(Movement()->movementPivot()->PivotPosition, (Vector2{300.0f, 300.0f}));
    EXPECT_TRUE(player->isMoving());
}

TEST_F(TouchRoadTest, MainTouchSlidingIntoTheRightHalfKeepsSteeringAndNeverAttacks) {
    Player();
    script.down(Next(), kA, {600.0f, 300.0f});
    Frame();
    script.move(Next(), kA, {1100.0f, 300.0f});
    Frame();
    Frame();
    script.up(Next(), kA, {1200.0f, 300.0f});
    Frame();
    EXPECT_EQ(attackRequests, 0);
    EXPECT_EQ(attacks, 0);
    ASSERT_GE(playerInputs.size(), 3u);
    EXPECT_EQ(playerInputs[1], (Vector2{1.0f, 0.0f}));
}

TEST_F(TouchRoadTest, FingerOnTheCentreLineBothSteersAndAttacks) {
    GameEntity* player = Player();
    script.down(Next(), kA, {kCenter, 300.0f});
    Frame();
    EXPECT_NE(Main(), nullptr);
    EXPECT_TRUE(player->isMoving());
    EXPECT_EQ(attackRequests, 1);
    EXPECT_EQ(attacks, 1);

    // Just either side of it, with no main touch: only one of the two.
    script.up(Next(), kA, {kCenter, 300.0f});
    Frame();
    Tap(kA, {kCenter - 0.5f, 300.0f});
    EXPECT_EQ(attackRequests, 1);
    Tap(kA, {kCenter + 0.5f, 300.0f});
    EXPECT_EQ(attackRequests, 2);
    EXPECT_EQ(playerInputs.size(), 4u);  // press and release frame of the centre and the left tap
}

TEST_F(TouchRoadTest, WithoutAPlayerAPressAndReleaseChangeNoGameEntity) {
    script.down(Next(), kA, {200.0f, 200.0f});
    Frame();
    ASSERT_NE(Movement(), nullptr);
    script.up(Next(), kA, {200.0f, 200.0f});
    Frame();
    Tap(kB, {1000.0f, 300.0f});
    EXPECT_EQ(Movement(), nullptr);
    EXPECT_EQ(attackRequests, 1);
    EXPECT_EQ(attacks, 0);
    EXPECT_TRUE(contexts.game().GetEntities().empty());
}

TEST_F(TouchRoadTest, LeavingTheGameSceneWithAFingerHeldReleasesTheStick) {
    GameEntity* player = Player();
    player->isPersistent(true);  // kept across the scenes for this test
    script.down(Next(), kA, {200.0f, 200.0f});
    Frame();
    script.move(Next(), kA, {300.0f, 200.0f});
    Frame();
    ASSERT_TRUE(player->isMoving());

    meta.isSwitchToMenuSceneMode(true);
    Frame();
    ASSERT_FALSE(meta.isInGameSceneMode());
    EXPECT_EQ(Touches(), 0);
    EXPECT_FALSE(player->isMoving());
    EXPECT_EQ(Movement(), nullptr);  // no joystick is left at the old pivot

    // Outside the game scene the finger is not read at all.
    script.move(Next(), kA, {400.0f, 200.0f});
    Frame();
    Tap(kB, {1000.0f, 300.0f});
    EXPECT_EQ(Touches(), 0);
    EXPECT_EQ(Movement(), nullptr);
    EXPECT_EQ(attackRequests, 0);

    // Back in the game scene, the finger still down went down elsewhere: it is tracked, not main.
    meta.isSwitchToGameSceneMode(true);
    Frame();
    script.move(Next(), kA, {500.0f, 200.0f});
    Frame();
    EXPECT_EQ(Touches(), 1);
    EXPECT_EQ(Main(), nullptr);
    EXPECT_EQ(Movement(), nullptr);
    EXPECT_FALSE(player->isMoving());
    script.up(Next(), kA, {500.0f, 200.0f});
    Frame();
    EXPECT_EQ(Touches(), 0);
    EXPECT_FALSE(player->isMoving());
}

TEST_F(TouchRoadTest, LeavingTheGameSceneWithNoMainFingerSendsNoRelease) {
    GameEntity* player = Player();
    player->isPersistent(true);
    int releases = 0;
    auto& released = contexts.input().GetGroup(InputMatcher::MovementReleased());
    const HandlerId probe = released.OnEntityAdded.Add([&](GroupBase*, Entity*, int, IComponent*) { ++releases; });
    script.down(Next(), kA, {1000.0f, 200.0f});  // a right-half finger is never main
    Frame();
    meta.isSwitchToMenuSceneMode(true);
    Frame();
    EXPECT_EQ(Touches(), 0);
    EXPECT_EQ(releases, 0);
    EXPECT_EQ(Movement(), nullptr);
    released.OnEntityAdded.Remove(probe);
}

}  // namespace
}  // namespace bix
