/*
 * Follows an alien's entity through being linked, having no ground below it and being unlinked,
 * and checks after each step whether its height was corrected. The behaviour works on the entity's
 * position, so the scene object's own transform is never read here.
 */
#include <gtest/gtest.h>

#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/testing/Harness.h"
#include "presentation/movement/AlienGroundSnapBehaviour.h"

namespace bix {
namespace {

class AlienGroundSnapTest : public engine::testing::EngineTest {
protected:
    Contexts contexts;

    void Ground(float y) {
        engine::SceneObject& o = world().create("Ground");
        o.transform().setPosition({0.0f, y, 0.0f});
        const engine::Vec2 line[] = {{-50.0f, 0.0f}, {50.0f, 0.0f}};
        o.add<engine::EdgeShape2D>().setPoints(line);
    }
};

TEST_F(AlienGroundSnapTest, KeepsTheLinkedEntityAboveTheGroundOnlyWhileLinked) {
    Ground(-1.0f);
    Ground(-4.0f);  // farther down: the first hit wins
    engine::SceneObject& alien = world().create("Alien");
    auto& snap = alien.add<AlienGroundSnapBehaviour>();
    snap.SnapDistance = 0.5f;
    step();
    EXPECT_FALSE(snap.enabled());  // no per-frame update before the link
    GameEntity* e = contexts.game().CreateEntity();
    e->AddPosition({2.0f, 3.0f, 1.0f});
    snap.Link(e, contexts);
    step();
    EXPECT_EQ(e->position()->Position.x, 2.0f);
    // The nearer ground at -1 plus the SnapDistance of 0.5 gives -0.5; x and z keep their values.
    EXPECT_NEAR(e->position()->Position.y, -0.5f, 1e-5f);
    EXPECT_EQ(e->position()->Position.z, 1.0f);
    // Nothing below: nothing changes.
    e->ReplacePosition({2.0f, -10.0f, 1.0f});
    step();
    EXPECT_EQ(e->position()->Position, (Vector3{2.0f, -10.0f, 1.0f}));
    snap.UnLink();
    // The same height as before the first snap, so a behaviour still at work would pull it to -0.5
    // again.
    e->ReplacePosition({2.0f, 3.0f, 1.0f});
    step();
    EXPECT_FALSE(snap.enabled());
    EXPECT_EQ(e->position()->Position, (Vector3{2.0f, 3.0f, 1.0f}));
}

}  // namespace
}  // namespace bix
