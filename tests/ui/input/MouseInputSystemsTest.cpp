/*
 * Runs the desktop input systems as one group, from device events to the requests that the player
 * systems consume. A simulated device receives mouse and key events, the group turns them into
 * Mouse entities, and later systems turn those into Input entities. The left button steers through
 * a single movement entity, while keys produce separate attack, defend and stop requests. Each
 * simulated frame opens the device frame, delivers events, executes and then cleans up, and the
 * tests look at what is left afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/Input.h"
#include "generated/Contexts.h"
#include "ui/input/MouseInputSystems.h"

namespace bix {
namespace {

// The eleven desktop systems in one group, in the order the road needs: device, keys, then the
// readers, the destroyer last.
class MouseInputSystemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The device is installed as the current one before any system runs, and TearDown takes it
        // away again so that no pointer to this fixture's member remains.
        engine::InputState::setCurrent(&device);
        // The fixture keeps its own pointer to this system because the tests ask it for the
        // button's entity.
        road.Add(mouse);
        road.Add(std::make_shared<MouseAttackInputSystem>(contexts));
        road.Add(std::make_shared<MouseDefendInputSystem>(contexts));
        road.Add(std::make_shared<MouseStopDefendInputSystem>(contexts));
        road.Add(std::make_shared<MousePressedToInputSystem>(contexts));
        road.Add(std::make_shared<MousePositionToInputSystem>(contexts));
        road.Add(std::make_shared<MouseReleasedToPlayerInputSystem>(contexts));
        road.Add(std::make_shared<MouseToPlayerAttackSystem>(contexts));
        road.Add(std::make_shared<MouseToPlayerDefendSystem>(contexts));
        road.Add(std::make_shared<MouseToPlayerStopDefendSystem>(contexts));
        road.Add(std::make_shared<MouseDestroySystem>(contexts));
        road.Initialize();
    }
    void TearDown() override { engine::InputState::setCurrent(nullptr); }
    template <class Events>
    void Frame(Events events) {
        // The new device frame has to begin before the events are delivered, so that their press
        // and release edges belong to the frame that Execute reads.
        device.beginFrame(1.0f / 60.0f);
        events();
        road.Execute();
        road.Cleanup();
    }
    InputEntity* Movement() { return contexts.input().movementEntity(); }
    // Input entities carrying each request, consumed by the count.
    struct Requests {
        int attack = 0, defend = 0, stopDefend = 0;
    };
    Requests TakeRequests() {
        Requests r;
        for (InputEntity* e : contexts.input().GetEntities()) {
            // The movement entity is not a one-shot request. It is neither counted nor destroyed,
            // so steering survives this call.
            if (e->isMovement()) continue;
            // The flags are bools and add 0 or 1, so an entity carrying two requests would count
            // in both.
            r.attack += e->isPlayerAttack();
            r.defend += e->isPlayerDefend();
            r.stopDefend += e->isPlayerStopDefend();
            e->Destroy();
        }
        return r;
    }

    engine::InputState device;
    Contexts contexts;
    // Built from contexts, so it must stay declared after it: members are initialised in
    // declaration order.
    std::shared_ptr<MouseInputSystem> mouse = std::make_shared<MouseInputSystem>(contexts);
    Systems road;
};

TEST_F(MouseInputSystemsTest, LeftButtonDrivesTheMovementEntityLikeAFinger) {
    MouseEntity* button = mouse->entity();
    // The button's entity exists as soon as the group is initialised, before any press.
    ASSERT_NE(button, nullptr);
    Frame([&] { device.mouseMoved({100.0f, 50.0f}); });  // hovering is not steering
    EXPECT_EQ(Movement(), nullptr);

    Frame([&] { device.mouseButton(0, true); });
    EXPECT_TRUE(button->isMousePressed());
    ASSERT_NE(Movement(), nullptr);
    EXPECT_EQ(Movement()->movementPivot()->PivotPosition, (Vector2{100.0f, 50.0f}));
    EXPECT_EQ(Movement()->movementPosition()->CurrentPosition, (Vector2{100.0f, 50.0f}));

    // Dragging changes the current position and leaves the pivot at the press point. The steering
    // offset is therefore (180, 90) - (100, 50) = (80, 40).
    Frame([&] { device.mouseMoved({180.0f, 90.0f}); });
    EXPECT_EQ(Movement()->movementPosition()->CurrentPosition, (Vector2{180.0f, 90.0f}));
    EXPECT_EQ(Movement()->movementPivot()->PivotPosition, (Vector2{100.0f, 50.0f}));
    EXPECT_FALSE(Movement()->isMovementReleased());

    // Move and release arrive in the same frame. The last position must still reach the movement
    // entity, although the button is already up when the systems run.
    Frame([&] {
        device.mouseMoved({200.0f, 95.0f});
        device.mouseButton(0, false);
    });
    EXPECT_TRUE(Movement()->isMovementReleased());
    EXPECT_EQ(Movement()->movementPosition()->CurrentPosition, (Vector2{200.0f, 95.0f}));
    // The cleanup after the release forgets the button's positions.
    EXPECT_FALSE(button->isMousePressed());
    EXPECT_FALSE(button->isMouseReleased());
    EXPECT_FALSE(button->hasMousePosition());
    EXPECT_FALSE(button->hasMousePressedPosition());

    // Moving without the button writes nothing more.
    Frame([&] { device.mouseMoved({300.0f, 300.0f}); });
    EXPECT_EQ(Movement()->movementPosition()->CurrentPosition, (Vector2{200.0f, 95.0f}));

    // Tears down the systems themselves, which the fixture's TearDown does not do. The button's
    // entity must go with them.
    road.TearDown();
    EXPECT_EQ(mouse->entity(), nullptr);
    EXPECT_TRUE(contexts.mouse().GetEntities().empty());
}

TEST_F(MouseInputSystemsTest, KeysMakeOneRequestPerEdgeAndTheirMouseEntitiesGo) {
    struct Case {
        const char* name;
        engine::Key key;
        // With both false the key keeps the state the previous row left it in.
        bool press, release;  // edges delivered in one frame each
        Requests expected;
    };
    // The rows share one device and run in order. Space goes down in the first row, is still held
    // in the second and comes up in the third, so rows cannot be moved freely.
    const Case cases[] = {
        {"space attacks on its press", engine::Key::Space, true, false, {1, 0, 0}},
        {"holding space asks no more", engine::Key::Space, false, false, {0, 0, 0}},
        {"releasing space asks nothing", engine::Key::Space, false, true, {0, 0, 0}},
        {"left control defends", engine::Key::LeftControl, true, false, {0, 1, 0}},
        {"letting it go stops defending", engine::Key::LeftControl, false, true, {0, 0, 1}},
        {"right control is no key of the game", engine::Key::RightControl, true, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame([&] {
            if (c.press) device.keyPressed(c.key);
            if (c.release) device.keyReleased(c.key);
        });
        // Taking the requests also destroys them, so each row counts from zero.
        const Requests r = TakeRequests();
        EXPECT_EQ(r.attack, c.expected.attack);
        EXPECT_EQ(r.defend, c.expected.defend);
        EXPECT_EQ(r.stopDefend, c.expected.stopDefend);
        // Only the button's own entity stays in the Mouse context.
        EXPECT_EQ(contexts.mouse().GetEntities().size(), 1u);
    }
}

TEST_F(MouseInputSystemsTest, EveryCollectedMouseRequestBecomesOneInputRequest) {
    for (int i = 0; i < 3; ++i) {
        // The entities are made by hand to get several requests of one kind into a single frame,
        // which one key cannot do. They carry the destroy flag so that they are gone after the
        // frame.
        MouseEntity* e = contexts.mouse().CreateEntity();
        e->isMouseAttack(true);
        e->isMouseDestroy(true);
    }
    // No device events: the three attacks come from the entities above alone.
    Frame([] {});
    EXPECT_EQ(TakeRequests().attack, 3);
    EXPECT_EQ(contexts.mouse().GetEntities().size(), 1u);
}

}  // namespace
}  // namespace bix
