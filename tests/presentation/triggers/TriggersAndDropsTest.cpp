/*
 * Runs trigger components and drop views against a world that advances in fixed frames. Contact,
 * death and direct calls must reach the target component, and a missing or unsuitable target must
 * end in a warning. The drop tests link a view to an entity and compare collider, body and scale
 * with a table of frames. Objects whose components need their targets early are assembled while
 * inactive, and the drop views are unlinked before the test ends.
 */
#include <gtest/gtest.h>

#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/testing/Harness.h"
#include "presentation/drops/DropViews.h"
#include "presentation/triggers/Triggers.h"

namespace bix {
namespace {

// Counts without any guard of its own, so a trigger that fires twice is visible as 2.
class CountingTarget final : public engine::Script, public ITriggerable {
public:
    void OnTrigger() override { ++fired; }
    int fired = 0;
};

// Frames of 1/16 s, so the sums of frame times are exact.
class TriggersAndDropsTest : public engine::testing::EngineTest {
protected:
    static constexpr float kDt = 0.0625f;
    Contexts contexts;

    void SetUp() override {
        // The frame time is set first and one step is run with it, so a test does not begin on a
        // frame of another length.
        backend().setDelta(kDt);
        step();
    }
    engine::SceneObject& Ball(float x, float y) {
        engine::SceneObject& o = world().create("Ball");
        o.transform().setPosition({x, y, 0.0f});
        o.add<engine::Body2D>();
        o.add<engine::CircleShape2D>().radius = 0.1f;
        return o;
    }
};

TEST_F(TriggersAndDropsTest, TriggerOnContactFiresOnceAndTakesItsBodyOutOfTheSimulation) {
    engine::SceneObject& receiver = world().create("Receiver");
    auto& target = receiver.add<CountingTarget>();
    engine::SceneObject& gate = world().create("Gate");
    // Kept inactive while it is put together, so that the trigger wakes with its shape, body and
    // target already set.
    gate.setActive(false);
    gate.add<engine::Body2D>().setType(engine::BodyType2D::Kinematic);
    auto& box = gate.add<engine::BoxShape2D>();
    box.size = {4.0f, 0.5f};
    box.trigger = true;
    auto& trigger = gate.add<TriggerOnContact>();
    trigger.target.TriggerComponent = &target;
    gate.setActive(true);
    // Two balls enter in the same step, a third one later.
    Ball(-1.0f, 1.0f);
    Ball(1.0f, 1.0f);
    step(30);
    // Falls through the same place 30 frames later. A gate still taking part would raise the count
    // to 2.
    Ball(0.0f, 1.0f);
    step(30);
    EXPECT_EQ(target.fired, 1);
    EXPECT_TRUE(trigger.fired());
    EXPECT_FALSE(gate.find<engine::Body2D>()->simulated());
}

TEST_F(TriggersAndDropsTest, TriggersWithoutATargetLogAndDoNothing) {
    engine::SceneObject& o = world().create("Lonely");
    auto& triggerable = o.add<Triggerable>();
    auto& notTriggerable = o.add<engine::Body2D>();
    auto& wrong = world().create("Wrong").add<Triggerable>();
    // A component that exists but cannot be triggered. It is assigned after the object woke, so
    // Resolve() is called by hand, and the result counts as no target.
    wrong.target.TriggerComponent = &notTriggerable;
    wrong.target.Resolve();
    triggerable.Trigger();
    wrong.Trigger();
    // One warning from each of the two: the empty target and the unsuitable one.
    EXPECT_EQ(log().count(engine::LogLevel::Warning, "Trigger without a target"), 2);
}

TEST_F(TriggersAndDropsTest, DeathStateReceiverAndDeathTrigger) {
    engine::SceneObject& receiver = world().create("Receiver");
    auto& target = receiver.add<CountingTarget>();
    engine::SceneObject& o = world().create("Dying");
    o.setActive(false);
    auto& onDeath = o.add<TriggerOnDeath>();
    onDeath.target.TriggerComponent = &target;
    auto& setDeath = o.add<TriggerReceiverSetDeathState>();
    o.setActive(true);
    GameEntity* e = contexts.game().CreateEntity();
    onDeath.Link(e, contexts);
    setDeath.Link(e, contexts);
    // Being triggered marks the linked entity as dead. The receiver has no target; it acts on its
    // own entity.
    setDeath.OnTrigger();
    EXPECT_TRUE(e->isDead());
    // The Dead listener is called by the event systems; here directly.
    onDeath.OnDead(e);
    EXPECT_EQ(target.fired, 1);
    // Unlinking takes the listener off the entity again, so a later death no longer reaches this
    // component.
    onDeath.UnLink();
    EXPECT_FALSE(e->hasDeadListener());
}

TEST_F(TriggersAndDropsTest, TheCinematicReceiverStartsTheCinematicOfItsObject) {
    engine::SceneObject& o = world().create("Projection");
    auto& cinematic = o.add<CinematicViewBehaviour>();
    auto& receiver = o.add<TriggerReceiverCinematicPlayer>();
    GameEntity* e = contexts.game().CreateEntity();
    e->isCinematic(true);
    cinematic.Link(e, contexts);
    // The receiver was not linked to the entity. It reaches it through the cinematic view on its
    // own object.
    receiver.OnTrigger();
    EXPECT_TRUE(e->isActivate());
    cinematic.Unlink();

    auto& alone = world().create("Alone").add<TriggerReceiverCinematicPlayer>();
    // Without such a view the call only logs, and the warning ends with the object's name so the
    // scene can be corrected.
    alone.OnTrigger();
    EXPECT_EQ(log().count(engine::LogLevel::Warning, "Cinematic trigger without a cinematic on its object: Alone"), 1);
}

// The state expected once that many frames have passed. The counts are totals and must rise from
// row to row, as the loops step by the difference to the previous row.
struct DropFrame {
    int frame;  // frames stepped since the link
    bool collider;
    bool simulated;
    float scale;
};

TEST_F(TriggersAndDropsTest, StoneDropSwitchesItsColliderOnAfterThreeTenths) {
    engine::SceneObject& o = world().create("Stone");
    o.add<engine::Body2D>().setType(engine::BodyType2D::Kinematic);
    auto& collider = o.add<engine::CircleShape2D>();
    auto& view = o.add<StoneDropViewBehaviour>();
    GameEntity* e = contexts.game().CreateEntity();
    view.Link(e, contexts);
    EXPECT_FALSE(collider.enabled());
    // 0.0625 at the link, then one frame time each frame; on once the sum reaches 0.3.
    const DropFrame frames[] = {{1, false, true, 1}, {4, false, true, 1}, {5, true, true, 1}, {8, true, true, 1}};
    int stepped = 0;
    for (const DropFrame& f : frames) {
        // Steps 1, 3, 1 and 3 frames for the totals 1, 4, 5 and 8. The rows at 4 and 5 catch the
        // switch to the exact frame.
        step(f.frame - stepped);
        stepped = f.frame;
        EXPECT_EQ(collider.enabled(), f.collider) << f.frame;
    }
    EXPECT_FALSE(view.ScaleUp.running());
    view.Unlink();  // before the entity's contexts go
}

TEST_F(TriggersAndDropsTest, WaterDropGrowsInThenSwitchesItsColliderOn) {
    engine::SceneObject& o = world().create("Water");
    auto& body = o.add<engine::Body2D>();
    auto& collider = o.add<engine::CircleShape2D>();
    auto& view = o.add<WaterDropViewBehaviour>();
    GameEntity* e = contexts.game().CreateEntity();
    view.Link(e, contexts);
    EXPECT_FALSE(collider.enabled());
    EXPECT_FALSE(body.simulated());
    // The link itself hides the drop: x and y start at zero, while z stays 1.
    EXPECT_EQ(o.transform().localScale(), (Vector3{0.0f, 0.0f, 1.0f}));
    // Growing for 0.1 s, then the body joins the simulation; 0.1 s later the collider is on.
    const DropFrame frames[] = {
        {1, false, false, 0.625f}, {2, false, true, 1.0f}, {3, false, true, 1.0f}, {4, true, true, 1.0f}};
    int stepped = 0;
    for (const DropFrame& f : frames) {
        step(f.frame - stepped);
        stepped = f.frame;
        EXPECT_EQ(collider.enabled(), f.collider) << f.frame;
        EXPECT_EQ(body.simulated(), f.simulated) << f.frame;
        EXPECT_EQ(o.transform().localScale(), (Vector3{f.scale, f.scale, 1.0f})) << f.frame;
    }
    view.Unlink();
}

TEST_F(TriggersAndDropsTest, UnlinkStopsTheLifeCycle) {
    engine::SceneObject& o = world().create("Stone");
    auto& collider = o.add<engine::CircleShape2D>();
    auto& view = o.add<StoneDropViewBehaviour>();
    view.Link(contexts.game().CreateEntity(), contexts);
    step();
    view.Unlink();
    // Ten frames are 0.625 s, well past the 0.3 s after which a linked stone turns its collider
    // on. Unlinking leaves the collider off and does not restore it.
    step(10);
    EXPECT_FALSE(collider.enabled());
    EXPECT_FALSE(view.ScaleUp.running());
}

}  // namespace
}  // namespace bix
