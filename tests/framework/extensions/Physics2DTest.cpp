/*
 * Runs the jump and explosion helpers on real bodies in a physics world and checks the numbers
 * they give. The fixture turns automatic stepping off, so a pushed body gains its velocity in the
 * one explicit step call, whose length is known. A last test checks when a behaviour looks up its
 * body.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/testing/Harness.h"
#include "framework/core/Behaviours.h"
#include "framework/extensions/Physics2DExtension.h"

namespace bix {
namespace {

using engine::Vec2;
using engine::Vec3;
constexpr float kH = 1.0f / 60.0f;

class Physics2DTest : public engine::testing::EngineTest {
protected:
    Physics2DTest() { physics().autoStep = false; }
    engine::PhysicsWorld2D& physics() { return engine::PhysicsWorld2D::of(world()); }
    engine::Body2D& body(Vec2 at) {
        engine::SceneObject& o = world().create("Body");
        o.transform().setPosition({at.x, at.y, 0});
        engine::Body2D& b = o.add<engine::Body2D>();
        b.setGravityScale(0);
        o.add<engine::BoxShape2D>();  // mass 1
        return b;
    }
};

TEST_F(Physics2DTest, JumpSpeedAndHeightUseTheWorldsGravityAndTheBodysScale) {
    engine::Body2D& b = body({0, 0});
    b.setGravityScale(2);
    // Launch speed is sqrt(2 * g * scale * height): with g 9.81, scale 2 and height 1 that is
    // sqrt(39.24), about 6.26.
    EXPECT_FLOAT_EQ(Physics2DExtension::GetForceForHeight(b, 1), std::sqrt(9.81f * 2 * 2));
    EXPECT_FLOAT_EQ(Physics2DExtension::GetHeightByForce(b, std::sqrt(9.81f * 4)), 1);
    EXPECT_FLOAT_EQ(Physics2DExtension::GetRigidbody2DForceForHeight(b, 1), std::sqrt(9.81f * 4));
    b.setGravityScale(0);
    // Without gravity nothing stops the rise, so the height is infinite rather than an error or
    // zero.
    EXPECT_TRUE(std::isinf(Physics2DExtension::GetHeightByForce(b, 3)));
}

TEST_F(Physics2DTest, ExplosionPushesInsideTheRadiusPullsBeyondItAndNothingAtTheCentre) {
    // The force falls off linearly as 10 * (1 - distance / radius). At distance 1 of radius 2 it
    // is 5; at distance 4 it is -10, which points back to the centre.
    const struct {
        const char* name;
        Vec2 at;
        float radius;
        Vec2 velocity;  // after one step: force × step length (mass 1)
    } cases[] = {
        {"at the centre", {0, 0}, 2, {0, 0}},
        {"half way out", {1, 0}, 2, {5 * kH, 0}},
        {"at twice the radius", {0, 4}, 2, {0, -10 * kH}},
        {"radius 0 gives no number", {1, 0}, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Body2D& b = body(c.at);
        Rigidbody2DExtension::AddExplosionForce(b, 10, Vec3{0, 0, 0}, c.radius);
        physics().step(kH);
        EXPECT_NEAR(b.velocity().x, c.velocity.x, 1e-5f);
        EXPECT_NEAR(b.velocity().y, c.velocity.y, 1e-5f);
        // Each body goes before the next is made, so two boxes never meet in the world and disturb
        // the velocities.
        world().destroyNow(b.sceneObject());
    }
    // One warning for all four cases together: the others must stay silent.
    EXPECT_EQ(log().count(engine::LogLevel::Warning, "force"), 1);
}

TEST_F(Physics2DTest, TheBehavioursBodyIsLookedUpOnce) {
    engine::SceneObject& o = world().create("Holder");
    auto& behaviour = o.add<TarnBehaviour>();
    EXPECT_EQ(behaviour.cachedRigidbody2D(), nullptr);
    o.add<engine::Body2D>();
    EXPECT_EQ(behaviour.cachedRigidbody2D(), nullptr);  // cached as none
    engine::SceneObject& other = world().create("Other");
    engine::Body2D& b = other.add<engine::Body2D>();
    // This behaviour first asks when a body is already there, so it finds it.
    auto& second = other.add<TarnBehaviour>();
    EXPECT_EQ(second.cachedRigidbody2D(), &b);
}

}  // namespace
}  // namespace bix
