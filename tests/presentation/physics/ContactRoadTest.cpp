/*
 * Drives contacts from the physics world to the collision commands that the gameplay side reads.
 * Views tie scene objects to entities, Frame() clears the last frame's commands and inputs and
 * runs the physics pass, and Made() collects the resulting pairs. The landed checker is tested
 * apart from that pass, first with hand-made contacts and then with the world stepped directly.
 * Entities and components have to be in place before a view is linked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/testing/Harness.h"
#include "gameplay/physics/PhysicsSystems.h"
#include "presentation/physics/PhysicsEntityListenerBehaviour.h"
#include "presentation/physics/PlayerLandedStateCheckerEntityListenerBehaviour.h"

namespace bix {
namespace {

using engine::Vec2;
constexpr float kH = 1.0f / 60.0f;
using Pairs = std::vector<std::pair<Entity*, Entity*>>;

// A small level: ground on layer 9 named "GroundLayer1" without an entity, and physical entities
// shown by views with a body bridge, stepped by the physics pass.
class ContactRoadTest : public engine::testing::EngineTest {
protected:
    ContactRoadTest() {
        engine::SceneObject& ground = world().create("GroundLayer1");
        ground.setLayer(9);
        ground.add<engine::BoxShape2D>().size = {40.0f, 1.0f};  // top at y 0.5
    }
    // Runs before the fixture's members are destroyed, so the views let go of their entities while
    // the contexts still exist.
    void TearDown() override {
        for (ViewBehaviour* v : views)
            if (v->isLinked) v->Unlink();
    }
    // A dynamic circle linked to a new entity with Position, Velocity, Physics2DBody and GravityScale.
    GameEntity* Ball(Vec2 at, float gravity = 1.0f, bool listener = true) {
        engine::SceneObject& o = world().create("Ball");
        o.transform().setPosition({at.x, at.y, 0.0f});
        o.add<engine::Body2D>().fixedRotation = true;
        o.add<engine::CircleShape2D>();
        if (listener) o.add<PhysicsEntityListenerBehaviour>();
        ViewBehaviour& view = o.add<ViewBehaviour>();
        GameEntity* e = contexts.game().CreateEntity();
        e->AddPosition({at.x, at.y, 0.0f});
        e->AddVelocity({0.0f, 0.0f});
        e->AddPhysics2DBody(RigidbodyType2D::Dynamic);
        e->AddGravityScale(gravity);
        // The link comes after the listener and the entity's components are added. Nothing here
        // adds a Rigidbody component; the first test finds it on the entity afterwards, holding
        // this object's listener.
        view.Link(e, contexts);
        views.push_back(&view);
        return e;
    }
    // Clearing comes first, so what the pass produces stays readable after the call, until the
    // next Frame(). Without it, old contacts would be counted again. The Tick command must exist
    // before the pass steps.
    void Frame(float tick = kH) {
        for (CommandEntity* e : contexts.command().GetEntities()) e->Destroy();
        for (InputEntity* e : contexts.input().GetEntities()) e->Destroy();
        contexts.command().CreateEntity()->AddTick(tick);
        pass->Step();
    }
    // Frames until the pass makes contact pairs; those pairs.
    Pairs FramesUntilContact(int most = 120) {
        for (int i = 0; i < most; ++i) {
            Frame();
            Pairs made = Made();
            if (!made.empty()) return made;
        }
        return {};
    }
    // Leaves the matching commands in `commands`, in the order of the returned pairs, so a test
    // can go on to read the contact point of pair 0 from commands[0]. Those pointers hold until
    // the next Frame() destroys the entities. A side without an entity is null.
    Pairs Made() {
        Pairs made;
        commands.clear();
        contexts.command().GetGroup(CommandMatcher::CollisionEnter()).GetEntities(commands);
        for (CommandEntity* c : commands) made.emplace_back(c->entityA()->Value, c->entityB()->Value);
        return made;
    }

    // Declared ahead of the pass, whose initializer takes it: members are built in the order of
    // declaration.
    Contexts contexts;
    std::shared_ptr<PhysicsSystems> pass =
        std::make_shared<PhysicsSystems>(contexts, engine::PhysicsWorld2D::of(world()));
    std::vector<ViewBehaviour*> views;
    std::vector<CommandEntity*> commands;
};

TEST_F(ContactRoadTest, OneTouchGivesTheMirrorPairWithTheFirstContactPointInOneFrame) {
    // No gravity, so the two stay level. With a radius of 0.5 the gap is 1.5 - 1 = 0.5, which p
    // closes at 2 units a second in about 15 frames.
    GameEntity* p = Ball({0.0f, 3.0f}, 0.0f);
    GameEntity* q = Ball({1.5f, 3.0f}, 0.0f);
    p->ReplaceVelocity({2.0f, 0.0f});
    // Both balls carry a listener, yet the touch gives two pairs and not four.
    EXPECT_EQ(FramesUntilContact(), (Pairs{{p, q}, {q, p}}));
    ASSERT_TRUE(commands[0]->hasCollisionPoint());
    const Vector3 point = commands[0]->collisionPoint()->CollisionPoint;
    EXPECT_EQ(commands[1]->collisionPoint()->CollisionPoint, point);
    EXPECT_NEAR(point.y, 3.0f, 1e-3f);
    // Equal circles meet halfway between their centres. The tolerance is below the 0.033 that p
    // travels in one frame.
    EXPECT_NEAR(point.x, (p->position()->Position.x + q->position()->Position.x) / 2.0f, 0.02f);
    EXPECT_EQ(point.z, 0.0f);
    EXPECT_EQ(p->rigidbody()->Value, views[0]->sceneObject().find<PhysicsEntityListenerBehaviour>());
}

TEST_F(ContactRoadTest, GroundWithoutAnEntityGivesPairsWithAnEmptySide) {
    GameEntity* e = Ball({0.0f, 2.0f});
    // The ball has the one listener here, so a single side's report is enough for both pairs.
    EXPECT_EQ(FramesUntilContact(), (Pairs{{e, nullptr}, {nullptr, e}}));
    // Resting on the ground reports no new contact; the Input exit report is made but not filtered.
    Frame();
    EXPECT_EQ(Made(), Pairs{});
    // Replacing the component lifts the ball clear of the ground, and the next pass ends the
    // contact.
    e->ReplacePosition({0.0f, 5.0f, 0.0f});
    Frame();
    std::vector<InputEntity*> exits;
    contexts.input().GetGroup(InputMatcher::CollisionExit()).GetEntities(exits);
    // One input entity for the exit, where an enter becomes two mirrored commands.
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0]->entityA()->Value, e);
    EXPECT_FALSE(exits[0]->hasCollisionPoint());
}

TEST_F(ContactRoadTest, ATriggerGivesPairsWithoutAPoint) {
    engine::SceneObject& zone = world().create("Checkpoint");
    zone.transform().setPosition({0.0f, 2.0f, 0.0f});
    zone.add<engine::Body2D>().setType(engine::BodyType2D::Static);
    zone.add<engine::BoxShape2D>().trigger = true;
    // The zone has a view but no listener; the ball's listener reports for both.
    ViewBehaviour& view = zone.add<ViewBehaviour>();
    GameEntity* checkpoint = contexts.game().CreateEntity();
    view.Link(checkpoint, contexts);
    views.push_back(&view);
    GameEntity* e = Ball({0.0f, 4.0f});
    EXPECT_EQ(FramesUntilContact(), (Pairs{{e, checkpoint}, {checkpoint, e}}));
    EXPECT_FALSE(commands[0]->hasCollisionPoint());
}

TEST_F(ContactRoadTest, AListenerWithoutABodyOnItsObjectLogsAndReportsNothing) {
    engine::SceneObject& o = world().create("Bodiless");
    o.transform().setPosition({0.0f, 2.0f, 0.0f});
    o.add<engine::Body2D>();
    // The circle and the listener sit on a child whose parent has the body. The listener does not
    // accept the parent's body: the link logs an error and gives the entity no Rigidbody.
    engine::SceneObject& child = world().create("Shell", &o.transform());
    child.add<engine::CircleShape2D>();
    child.add<PhysicsEntityListenerBehaviour>();
    ViewBehaviour& view = child.add<ViewBehaviour>();
    GameEntity* e = contexts.game().CreateEntity();
    view.Link(e, contexts);
    views.push_back(&view);
    EXPECT_EQ(log().count(engine::LogLevel::Error, "Shell has no 2D body"), 1);
    EXPECT_FALSE(e->hasRigidbody());
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(contexts.input().GetGroup(InputMatcher::CollisionEnter()).count(), 0);
}

TEST_F(ContactRoadTest, LandedFollowsTheAngleOfTheFeetContact) {
    engine::SceneObject& o = world().create("Player");
    o.transform().setPosition({0.0f, 5.0f, 0.0f});
    o.add<engine::Body2D>();
    engine::CircleShape2D& feet = o.add<engine::CircleShape2D>();
    feet.offset = {0.0f, -0.2f};
    engine::CircleShape2D& head = o.add<engine::CircleShape2D>();
    auto& checker = o.add<PlayerLandedStateCheckerEntityListenerBehaviour>();
    // Picks which of the two circles counts as the feet. It is set before the link and the first
    // contact.
    checker.Collider = &feet;
    ViewBehaviour& view = o.add<ViewBehaviour>();
    GameEntity* player = contexts.game().CreateEntity();
    view.Link(player, contexts);
    views.push_back(&view);

    // A contact of the feet circle at `degrees` off straight down, seen from the circle's centre.
    auto contactAt = [&](float degrees, engine::CircleShape2D& own) {
        engine::Contact2D c;
        c.ownShape = &own;
        c.pointCount = 1;
        const float a = degrees * engine::kDeg2Rad;
        // The feet centre is at 5 - 0.2 = 4.8 and the point lies 0.5 away from it. At 30 degrees
        // that is (0.25, 4.367), at 0 degrees (0, 4.3).
        c.points[0].point = {0.5f * std::sin(a), 5.0f - 0.2f - 0.5f * std::cos(a)};
        return c;
    };
    checker.CheckLandedState(contactAt(30.0f, feet));
    EXPECT_TRUE(player->isLanded());
    EXPECT_NEAR(checker.Angle, 30.0f, 1e-3f);
    // Steeper than the accepted angle, so the contact takes the flag away again and does not
    // merely fail to set it.
    checker.CheckLandedState(contactAt(40.0f, feet));
    EXPECT_FALSE(player->isLanded());
    // Ten degrees would count as landed for the feet, so a flag that stays false shows that the
    // circle was compared.
    checker.CheckLandedState(contactAt(10.0f, head));  // another circle: ignored
    EXPECT_FALSE(player->isLanded());
    engine::Contact2D none;
    none.ownShape = &feet;
    checker.CheckLandedState(none);  // no point: ignored
    EXPECT_FALSE(player->isLanded());

    // On the real ground: landing, then leaving it clears the flag.
    for (int i = 0; i < 120 && !player->isLanded(); ++i) engine::PhysicsWorld2D::of(world()).step(kH);
    EXPECT_TRUE(player->isLanded());
    view.Unlink();
    checker.CheckLandedState(contactAt(0.0f, feet));  // unlinked: nothing changes
    o.find<engine::Body2D>()->setPosition({0.0f, 10.0f});
    // Linked again before the step, since an unlinked checker ignores contacts and would miss the
    // end of this one.
    view.Link(player, contexts);
    engine::PhysicsWorld2D::of(world()).step(kH);
    EXPECT_FALSE(player->isLanded());
}

}  // namespace
}  // namespace bix
