/*
 * Checks a physics pass against a real 2D physics world. Most tests give entities components, run
 * a frame and compare the components and body state it leaves. The frame helper first destroys the
 * previous frame's Command and Input entities, then adds one tick and steps the pass once, so a
 * component changed between two frames is input to the second one. Entities with a body reach it
 * through a handle that counts position writes, which shows who moved what. Tests that pass a zero
 * tick look at reactions and queries without motion mixed in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Display.h"
#include "engine/testing/Harness.h"
#include "gameplay/physics/AutoUpdatePositionSystem.h"
#include "gameplay/physics/PhysicsSystems.h"

namespace bix {
namespace {

using engine::Vec2;
// Default tick in seconds. The expected falls and speeds are computed from the same constant, so
// changing it keeps them consistent.
constexpr float kH = 1.0f / 60.0f;

// The entity's side of a real body, counting the pushes it receives.
class BodyHandle final : public IRigidbody {
public:
    // Holds a reference and does not own the body, so the scene object must outlive any use of the
    // handle.
    explicit BodyHandle(engine::Body2D& body) : _body(body) {}
    // Both enums are converted by value, so their enumerators must keep the same numbers.
    RigidbodyType2D Type() const override { return static_cast<RigidbodyType2D>(_body.type()); }
    void Type(RigidbodyType2D v) override { _body.setType(static_cast<engine::BodyType2D>(v)); }
    Vector2 Velocity() const override { return _body.velocity(); }
    void Velocity(Vector2 v) override { _body.setVelocity(v); }
    // The body has no depth, so z reads as 0 here whatever the entity's own z is.
    Vector3 Position() const override { return {_body.position().x, _body.position().y, 0.0f}; }
    void Position(Vector3 v) override {
        // Counts every call, even one that writes the position the body already has, so a
        // redundant push is visible to the tests.
        ++positionPushes;
        _body.setPosition({v.x, v.y});
    }
    float GravityScale() const override { return _body.gravityScale(); }
    void GravityScale(float v) override { _body.setGravityScale(v); }
    int positionPushes = 0;

private:
    engine::Body2D& _body;
};

// One physics pass per frame, as in the loop: a Command tick, the pass, then the next frame's
// cleanup of the Command and Input entities.
class PhysicsSystemsTest : public engine::testing::EngineTest {
protected:
    engine::PhysicsWorld2D& physics = engine::PhysicsWorld2D::of(world());
    Contexts contexts;
    GameContext& game = contexts.game();
    // Members are built in declaration order: the pass takes the contexts and the physics world,
    // so both must stay declared above it.
    std::shared_ptr<PhysicsSystems> pass = std::make_shared<PhysicsSystems>(contexts, physics);
    // Entities keep raw pointers to these handles. Holding them by unique_ptr keeps their
    // addresses fixed when the vector grows.
    std::vector<std::unique_ptr<BodyHandle>> handles;

    // Destroying old Command entities first leaves exactly one tick for the pass. Old Input
    // entities go too, so a test that creates its own contact reports cannot use this helper.
    void Frame(float tick = kH) {
        for (CommandEntity* e : contexts.command().GetEntities()) e->Destroy();
        for (InputEntity* e : contexts.input().GetEntities()) e->Destroy();
        contexts.command().CreateEntity()->AddTick(tick);
        pass->Step();
    }
    engine::SceneObject& Ground(const char* name, float y, float width = 40.0f) {
        engine::SceneObject& o = world().create(name);
        o.setLayer(9);
        o.transform().setPosition({0.0f, y, 0.0f});
        // The line is centred on x 0: a width of 4 covers x from -2 to 2, and the default 40
        // covers -20 to 20.
        const Vec2 line[] = {{-width / 2, 0.0f}, {width / 2, 0.0f}};
        o.add<engine::EdgeShape2D>().setPoints(line);
        return o;
    }
    // A physical entity: a dynamic ball with its Position, Velocity, type and gravity scale.
    GameEntity* Ball(Vector3 at, RigidbodyType2D type = RigidbodyType2D::Dynamic, float gravity = 1.0f) {
        engine::SceneObject& o = world().create("Ball");
        o.setLayer(8);
        o.transform().setPosition(at);
        engine::Body2D& body = o.add<engine::Body2D>();
        body.fixedRotation = true;
        o.add<engine::CircleShape2D>().radius = 0.25f;
        // The handle is stored before the entity refers to it, and it lives until the fixture is
        // destroyed.
        handles.push_back(std::make_unique<BodyHandle>(body));
        GameEntity* e = game.CreateEntity();
        e->AddPosition(at);
        e->AddVelocity({0.0f, 0.0f});
        e->AddPhysics2DBody(type);
        e->AddGravityScale(gravity);
        e->AddRigidbody(handles.back().get());
        return e;
    }
    // The downcast holds because the fixture gives entities no other kind of rigidbody. The entity
    // must come from Ball, or there is no rigidbody to read.
    BodyHandle& HandleOf(GameEntity* e) { return static_cast<BodyHandle&>(*e->rigidbody()->Value); }
};

// The world updates velocity before position, so step i moves the ball by g * h * h * i, and n
// steps sum to n(n + 1) / 2 of these. With n = 20 the fall is 9.81 / 3600 * 210 = 0.572, and the
// speed is 9.81 * 20 / 60 = 3.27 downwards.
TEST_F(PhysicsSystemsTest, FallingEntitiesFollowTheClosedFormForGravityScales0And1) {
    GameEntity* floating = Ball({0.0f, 10.0f, 2.0f}, RigidbodyType2D::Dynamic, 0.0f);
    GameEntity* falling = Ball({5.0f, 10.0f, 2.0f}, RigidbodyType2D::Dynamic, 1.0f);
    const int n = 20;
    for (int i = 0; i < n; ++i) Frame();
    EXPECT_EQ(floating->position()->Position, (Vector3{0.0f, 10.0f, 2.0f}));
    EXPECT_NEAR(falling->position()->Position.y, 10.0f - 9.81f * kH * kH * n * (n + 1) / 2.0f, 1e-4f);
    EXPECT_EQ(falling->position()->Position.z, 2.0f);  // the depth is never read back
    EXPECT_NEAR(falling->velocity()->Value.y, -9.81f * kH * n, 1e-4f);
}

// The pass writes Position itself when it reads bodies back, and must tell those writes from
// changes made by game code. The push counter shows the difference: it rises once for the first
// Position and once for the later move, and stays put during plain falling.
TEST_F(PhysicsSystemsTest, OnlyChangesFromOutsideThePassArePushedAndTheyReachTheBodyInTheNextPass) {
    GameEntity* e = Ball({0.0f, 10.0f, 0.0f});
    Frame();
    EXPECT_EQ(HandleOf(e).positionPushes, 1);  // the entity's first Position
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(HandleOf(e).positionPushes, 1);  // read-backs are not pushed again
    // A checkpoint restart: game code moves the entity; the next pass moves the body first.
    e->ReplacePosition({3.0f, 4.0f, 0.0f});
    // The ball has gathered falling speed by now. With a normal tick it would leave (3, 4) in this
    // same pass and the exact comparisons would fail.
    Frame(0.0f);
    EXPECT_EQ(HandleOf(e).positionPushes, 2);
    EXPECT_EQ(e->position()->Position, (Vector3{3.0f, 4.0f, 0.0f}));  // zero tick: positions stay
    EXPECT_EQ(HandleOf(e).Position(), (Vector3{3.0f, 4.0f, 0.0f}));
}

// Follows the body type through freezing, unfreezing and a static start. Type is checked on both
// the entity and the body, since the pass must keep the two in step.
TEST_F(PhysicsSystemsTest, FreezingAndUnfreezingAndStaticBodies) {
    GameEntity* e = Ball({0.0f, 10.0f, 0.0f});
    Frame();
    Frame();
    e->isFreezePosition(true);
    Frame();
    // Kinematic with zero velocity within the same pass; no longer pushed nor read back.
    EXPECT_EQ(e->physics2DBody()->Type, RigidbodyType2D::Kinematic);
    EXPECT_EQ(HandleOf(e).Type(), RigidbodyType2D::Kinematic);
    EXPECT_EQ(e->velocity()->Value, Vector2{});
    // Baseline for the frozen state: the next frame must change neither the count nor the body's
    // place, even though the entity's Position is replaced.
    const int pushes = HandleOf(e).positionPushes;
    const Vector3 held = HandleOf(e).Position();
    e->ReplacePosition({7.0f, 7.0f, 0.0f});
    Frame();
    EXPECT_EQ(HandleOf(e).positionPushes, pushes);
    EXPECT_EQ(HandleOf(e).Position(), held);
    // The entity keeps the new value although the body stayed behind, which shows that frozen
    // bodies are not read back.
    EXPECT_EQ(e->position()->Position, (Vector3{7.0f, 7.0f, 0.0f}));
    // Unfreezing makes it dynamic even when its template said kinematic.
    GameEntity* k = Ball({10.0f, 10.0f, 0.0f}, RigidbodyType2D::Kinematic);
    // The flag has to be on for one pass first, so that clearing it is a change the pass can react
    // to.
    k->isFreezePosition(true);
    Frame();
    k->isFreezePosition(false);
    // Both entities are unfrozen in the same pass, one created dynamic and one kinematic, and both
    // must end up dynamic.
    e->isFreezePosition(false);
    Frame();
    EXPECT_EQ(k->physics2DBody()->Type, RigidbodyType2D::Dynamic);
    EXPECT_EQ(HandleOf(k).Type(), RigidbodyType2D::Dynamic);
    EXPECT_EQ(e->physics2DBody()->Type, RigidbodyType2D::Dynamic);
    // A static body loses its Velocity when the type is assigned.
    GameEntity* s = Ball({20.0f, 10.0f, 0.0f}, RigidbodyType2D::Static);
    Frame();
    EXPECT_FALSE(s->hasVelocity());
    EXPECT_EQ(HandleOf(s).Type(), RigidbodyType2D::Static);
}

// Covers two values derived from the step: how far the player moved, and the angle a Rotation
// takes from the velocity.
TEST_F(PhysicsSystemsTest, PlayerDistanceAndRotationFromTheStep) {
    GameEntity* player = Ball({0.0f, 10.0f, 1.0f});
    player->isPlayer(true);
    Frame();
    // One step of fall at 0.4 gravity, 0.4 * 9.81 / 3600 = 0.00109. It is positive for a falling
    // player, so the direction is the old position minus the new one.
    const float fallen = 0.4f * 9.81f * kH * kH;  // the released stick's fall gravity, set in the pass
    ASSERT_TRUE(player->hasDirection());
    EXPECT_NEAR(player->direction()->Direction.y, fallen, 1e-5f);
    // The entity's depth of 1 minus the body's 0 gives 1.
    EXPECT_EQ(player->direction()->Direction.z, 1.0f);  // the body's z is 0
    // The angles follow the slope y / x and not the full heading, so (1, 1) and (-1, -1) both give
    // 45. Zero velocity has no slope and must give 0, and a vertical one must give -90 without
    // failing on the division.
    const struct {
        Vector2 velocity;
        float degrees;
    } cases[] = {{{1, 1}, 45}, {{-1, 1}, -45}, {{-1, -1}, 45}, {{0, 0}, 0}, {{0, -2}, -90}};
    // A kinematic mover: its velocity is pushed, never read back.
    GameEntity* mover = Ball({5.0f, 10.0f, 0.0f}, RigidbodyType2D::Kinematic);
    mover->AddRotation(Quaternion{});
    for (const auto& c : cases) {
        mover->ReplaceVelocity(c.velocity);
        Frame(0.0f);
        const Vector3 euler = mover->rotation()->Rotation.eulerAngles();
        // Euler angles may come back as 315 where -45 is expected. The remainder by 360 turns that
        // difference of 360 into 0.
        EXPECT_NEAR(std::remainder(euler.z - c.degrees, 360.0f), 0.0f, 1e-3f) << c.velocity.x << "," << c.velocity.y;
    }
}

// An entity's pixel position depends on the camera's Position and the display size. Without a
// camera Position the old value of (-1, -1) must stay.
TEST_F(PhysicsSystemsTest, ScreenPositionsUseTheRealAspectAndNeedACameraWithPosition) {
    GameEntity* e = game.CreateEntity();
    e->AddPosition({1.0f, 1.0f, 0.0f});
    e->AddScreenPosition({-1.0f, -1.0f});
    // The camera entity carries a null camera, so the results below come from its Position
    // component alone.
    GameEntity* camera = game.SetCamera(nullptr);
    Frame();
    EXPECT_EQ(e->screenPosition()->ScreenPosition, (Vector2{-1.0f, -1.0f}));  // no camera Position yet
    camera->AddPosition({0.0f, 0.0f, -10.0f});
    for (auto [width, height] : {std::pair{1600, 900}, std::pair{1000, 1000}}) {
        engine::Display::setSize(width, height);
        Frame();
        // Height of the visible area at the entity's depth, 10 units in front of the camera. The
        // width follows from the aspect: 1600 by 900 makes it 1.78 times the height, and 1000 by
        // 1000 makes them equal.
        const float h = 10.0f * ScreenPositionUpdateSystem::screenYConst;
        const float w = h * static_cast<float>(width) / static_cast<float>(height);
        const Vector2 sp = e->screenPosition()->ScreenPosition;
        // The camera looks at x 0, so half the width is added to measure from the left edge.
        // Dividing by the width gives a fraction of the screen, which is then scaled to pixels.
        EXPECT_NEAR(sp.x, (1.0f + w / 2) / w * static_cast<float>(width), 1e-2f);
        EXPECT_NEAR(sp.y, (1.0f + h / 2) / h * static_cast<float>(height), 1e-2f);
    }
    // The display size is static and outlasts this test, so a fixed size is put back for the tests
    // that run after it.
    engine::Display::setSize(1366, 768);
}

// The two grounds share a layer, so the name is what marks the preferred one. From y 2 the decor
// at 1 is nearer, yet the entity lands on 0. From y 3.2 the preferred ground is 3.2 away and out
// of reach, so the decor 2.2 below wins. At x 10 there is no decor and the ground is 5 below, so y
// stays 5.
TEST_F(PhysicsSystemsTest, SnapToGroundPrefersGroundLayer1AndKeepsPositionWithoutAHit) {
    Ground("Decor", 1.0f, 4.0f);  // nearer, only around x 0
    Ground("GroundLayer1", 0.0f);
    const struct {
        const char* name;
        Vector3 at;
        float y;
    } cases[] = {{"both below: GroundLayer1", {0.0f, 2.0f, 0.0f}, 0.0f},
                 {"only the decor below", {1.0f, 3.2f, 0.0f}, 1.0f},  // GroundLayer1 is beyond the ray
                 {"no ground within 3", {10.0f, 5.0f, 0.0f}, 5.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameEntity* e = game.CreateEntity();
        e->isSnapToGround(true);
        e->AddPosition(c.at);
        Frame(0.0f);
        EXPECT_NEAR(e->position()->Position.y, c.y, 1e-4f);
        // Removes the entity so that the next case runs with a single snapping one.
        e->Destroy();
    }
}

// The wall is centred on x 0 and 0.2 wide, so its faces are at -0.1 and 0.1. From -0.8 the gap is
// 0.7 and the speed drops to 0; from -1.5 it is 1.4 and the speed stays 3. The 0.8 case repeats
// the stop from the other side with a negative speed.
TEST_F(PhysicsSystemsTest, TheAlienStopsBeforeAWallWithinOneUnit) {
    engine::SceneObject& wall = world().create("Wall");
    wall.setLayer(9);
    wall.add<engine::BoxShape2D>().size = {0.2f, 4.0f};
    const struct {
        float x, speed, expected;
    } cases[] = {{0.6f, 0.0f, 0.0f}, {-0.8f, 3.0f, 0.0f}, {-1.5f, 3.0f, 3.0f}, {0.8f, -3.0f, 0.0f}};
    for (const auto& c : cases) {
        GameEntity* alien = game.CreateEntity();
        alien->isAlien(true);
        alien->AddSpeed(c.speed);
        alien->AddPosition({c.x, 0.0f, 0.0f});
        Frame(0.0f);
        EXPECT_EQ(alien->speed()->Speed, c.expected) << c.x << " " << c.speed;
        alien->Destroy();
    }
}

// Each report yields a pair and its mirror, and a report that mirrors the one right before it adds
// nothing. In the second case R and S come between, so the last report yields its own two pairs
// again: three reports, six pairs. A null side is passed on as null.
TEST_F(PhysicsSystemsTest, InputContactsBecomeOnePairEachWayUnlessTheMirrorIsNotAdjacent) {
    GameEntity* P = game.CreateEntity();
    GameEntity* Q = game.CreateEntity();
    GameEntity* R = game.CreateEntity();
    GameEntity* S = game.CreateEntity();
    const struct {
        const char* name;
        std::vector<std::pair<GameEntity*, GameEntity*>> reports;
        std::vector<std::pair<GameEntity*, GameEntity*>> pairs;
    } cases[] = {
        {"mirror reports", {{P, Q}, {Q, P}}, {{P, Q}, {Q, P}}},
        {"repeat not adjacent", {{P, Q}, {R, S}, {Q, P}}, {{P, Q}, {Q, P}, {R, S}, {S, R}, {Q, P}, {P, Q}}},
        {"ground without an entity", {{P, nullptr}}, {{P, nullptr}, {nullptr, P}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Frame is not used here because it would destroy the reports before the pass sees them.
        // Only the results of the previous case are removed.
        for (CommandEntity* e : contexts.command().GetEntities()) e->Destroy();
        for (auto [a, b] : c.reports) {
            InputEntity* report = contexts.input().CreateEntity();
            report->isCollisionEnter(true);
            report->AddEntityA(a);
            report->AddEntityB(b);
            report->AddCollisionPoint({1.0f, 2.0f, 0.0f});
        }
        pass->Step();
        std::vector<std::pair<Entity*, Entity*>> made;
        std::vector<CommandEntity*> commands;
        contexts.command().GetGroup(CommandMatcher::CollisionEnter()).GetEntities(commands);
        for (CommandEntity* e : commands) {
            ASSERT_TRUE(e->isCollisionEnter());
            EXPECT_EQ(e->collisionPoint()->CollisionPoint, (Vector3{1.0f, 2.0f, 0.0f}));
            made.emplace_back(e->entityA()->Value, e->entityB()->Value);
        }
        // Widens the pointers to Entity, the type the command components hold. The comparison is
        // ordered, so the pairs must also come in the order of the reports.
        std::vector<std::pair<Entity*, Entity*>> expected(c.pairs.begin(), c.pairs.end());
        EXPECT_EQ(made, expected);
        for (InputEntity* e : contexts.input().GetEntities()) e->Destroy();
    }
}

// The system settles which entities it follows when it is initialized. One that gains the same
// components later is ignored, and one that is destroyed must be dropped, or a pooled entity in
// its place would be given a Position.
TEST_F(PhysicsSystemsTest, AutoUpdatePositionFollowsTheSnapshotOfItsTransforms) {
    AutoUpdatePositionSystem system(contexts);
    engine::SceneObject& o = world().create("Mover");
    GameEntity* followed = game.CreateEntity();
    followed->isAutoUpdatePosition(true);
    followed->AddTransform(&o.transform());
    system.Initialize();
    GameEntity* late = game.CreateEntity();
    late->isAutoUpdatePosition(true);
    late->AddTransform(&o.transform());
    o.transform().setPosition({1.0f, 2.0f, 3.0f});
    system.Execute();
    // The entity had no Position before, so the system adds the component as well as updating it.
    EXPECT_EQ(followed->position()->Position, (Vector3{1.0f, 2.0f, 3.0f}));
    EXPECT_FALSE(late->hasPosition());
    followed->Destroy();
    GameEntity* reused = game.CreateEntity();  // may take the destroyed entity's place
    reused->AddTransform(&o.transform());
    system.Execute();
    EXPECT_FALSE(reused->hasPosition());
}

}  // namespace
}  // namespace bix
