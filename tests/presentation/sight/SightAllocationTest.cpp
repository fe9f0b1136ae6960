#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"
#include "engine/physics2d/Body2D.h"
#include "engine/testing/Harness.h"
#include "presentation/sight/CircleShapeGenerator.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

using SightAllocationTest = engine::testing::EngineTest;

// A field first cast in the open, then with a wall edge in its fan: the refined rays around the
// edge give it more vertices and triangles than before, all within the room it took when it woke.
TEST_F(SightAllocationTest, AFieldGrowingItsRefinedRaysAllocatesNothing) {
    world().beginWakeBatch();
    engine::SceneObject& owner = world().create("Owner");
    auto& field = world().create("Eye", &owner.transform()).add<CircleShapeGenerator>();
    field.CollisionLayer = 1 << 9;
    world().endWakeBatch();
    field.Generate();
    ASSERT_EQ(field.Mesh->triangles().size(), 3u * 51u);

    // The wall's left end at 10 degrees right of the facing, 2 ahead.
    engine::SceneObject& wall = world().create("Wall");
    wall.setLayer(9);
    wall.transform().setPosition({2.1f * std::tan(10.0f * engine::kDeg2Rad) + 5.0f, 2.1f, 0.0f});
    wall.add<engine::Body2D>().setType(engine::BodyType2D::Static);
    wall.add<engine::BoxShape2D>().size = {10.0f, 0.2f};
    engine::RayHit2D hits[1];
    engine::PhysicsWorld2D::of(world()).ray({0.0f, 0.0f}, {0.0f, 1.0f}, 1.0f, {}, hits);  // the wall is built
    world().reserve();                                                                    // the level's warm-up

    EXPECT_EQ(bix::testing::AllocationsOf([&] { field.Generate(); }), 0u);
    EXPECT_GT(field.vertices.size(), 52u);
    EXPECT_EQ(field.Mesh->triangles().size(), 3u * (field.vertices.size() - 1));
}

}  // namespace
}  // namespace bix
