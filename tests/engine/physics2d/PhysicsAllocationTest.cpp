#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/testing/PhysicsPile.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// Once the pile rests, a step with its contact dispatch and the queries the game makes each
// frame allocate nothing in our layer.
TEST(PhysicsAllocation, WarmStepsAndQueriesAllocateNothing) {
    World world;
    PhysicsWorld2D& physics = testing::buildPile(world, 300);
    RayHit2D hits[10];
    Shape2D* shapes[5];
    auto frame = [&] {
        physics.step(1.0f / 60.0f);
        physics.ray({0.0f, 30.0f}, {0.0f, -1.0f}, 40.0f, {}, hits);
        physics.circleSweep({0.0f, 30.0f}, 0.3f, {0.001f, 0.0f}, 0.01f, {}, hits);
        physics.pointOverlap({0.0f, 0.6f}, {}, shapes);
    };
    frame();  // the query buffers reach their size
    const std::uint64_t heard = testing::ContactCounter::heard;
    const std::uint64_t rebuilds = physics.rebuilds(), pushes = physics.pushes();
    {
        bix::testing::AllocationScope scope;
        for (int i = 0; i < 60; ++i) frame();
        EXPECT_EQ(scope.allocations(), 0u);
    }
    EXPECT_GT(testing::ContactCounter::heard - heard, 60u * 300u);  // every ball rests on something
    // Rolling balls: their read-back turns neither into pushes nor into fixture rebuilds.
    EXPECT_EQ(physics.rebuilds(), rebuilds);
    EXPECT_EQ(physics.pushes(), pushes);
}

// Colliders that follow a moving node are rebuilt each frame: a concave outline split into convex
// pieces, a box and an edge line. Once the outline buffers have their size, rebuilding allocates
// nothing.
TEST(PhysicsAllocation, RebuildingMovedShapesAllocatesNothing) {
    World world;
    PhysicsWorld2D& physics = PhysicsWorld2D::of(world);
    physics.autoStep = false;
    SceneObject& owner = world.create("Owner");
    owner.add<Body2D>().setType(BodyType2D::Kinematic);
    SceneObject& bone = world.create("Bone", &owner.transform());
    // A star of ten points: concave, more than a piece holds.
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        const float angle = static_cast<float>(i) * 36.0f * kDeg2Rad, radius = i % 2 == 0 ? 2.0f : 1.0f;
        star.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    bone.add<PolygonShape2D>().setPoints(star);
    bone.add<BoxShape2D>().size = {0.5f, 2.0f};
    const Vec2 line[] = {{0, 0}, {1, 0.5f}, {2, 0}};
    bone.add<EdgeShape2D>().setPoints(line);
    physics.reserve(world);
    int n = 0;
    auto frame = [&] {
        ++n;
        bone.transform().setLocalPosition({0.01f * static_cast<float>(n % 50), 0.0f, 0.0f});
        bone.transform().setLocalRotation(Quat::euler(0.0f, 0.0f, static_cast<float>(n % 90)));
        physics.step(1.0f / 60.0f);
    };
    frame();
    const std::uint64_t rebuilds = physics.rebuilds();
    {
        bix::testing::AllocationScope scope;
        for (int i = 0; i < 60; ++i) frame();
        EXPECT_EQ(scope.allocations(), 0u);
    }
    EXPECT_EQ(physics.rebuilds() - rebuilds, 60u * 3u);  // every shape, every frame
    RayHit2D hits[4];
    EXPECT_GT(physics.ray({-10.0f, 0.5f}, {1.0f, 0.0f}, 20.0f, {}, hits), 0);
}

// Switches its body to static, and then off, at its first contact: inside the dispatch both
// changes wait for its end.
class StopOnContact final : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;
    int contacts = 0;

protected:
    void onContactBegin(const Contact2D&) override {
        if (++contacts > 1) return;
        Body2D* body = sceneObject().find<Body2D>();
        body->setType(BodyType2D::Static);
        body->setSimulated(false);
    }
};

// Every body may change its type and its simulation inside one contact dispatch: after the
// world's reservation, the waiting changes of all of them allocate nothing, and each body ends up
// static and off.
TEST(PhysicsAllocation, BodyChangesInsideAContactDispatchAllocateNothing) {
    constexpr int kBalls = 6;
    World world;
    PhysicsWorld2D& physics = PhysicsWorld2D::of(world);
    physics.autoStep = false;
    world.create("Ground").add<BoxShape2D>().size = {40.0f, 1.0f};  // top at y 0.5
    std::vector<Body2D*> bodies;
    std::vector<StopOnContact*> stops;
    for (int i = 0; i < kBalls; ++i) {
        SceneObject& ball = world.create("Ball");
        ball.transform().setPosition({static_cast<float>(2 * i), 0.9f, 0.0f});
        bodies.push_back(&ball.add<Body2D>());
        ball.add<CircleShape2D>().radius = 0.3f;
        stops.push_back(&ball.add<StopOnContact>());
    }
    physics.step(1.0f / 60.0f);  // built, still in the air
    world.reserve();
    std::size_t allocations = 0;
    for (int i = 0; i < 60 && stops.front()->contacts == 0; ++i)
        allocations += bix::testing::AllocationsOf([&] { physics.step(1.0f / 60.0f); });
    EXPECT_EQ(allocations, 0u);
    for (int i = 0; i < kBalls; ++i) {
        EXPECT_EQ(stops[static_cast<std::size_t>(i)]->contacts, 1) << i;
        EXPECT_EQ(bodies[static_cast<std::size_t>(i)]->type(), BodyType2D::Static) << i;
        EXPECT_FALSE(bodies[static_cast<std::size_t>(i)]->simulated()) << i;
    }
}

}  // namespace
}  // namespace engine
