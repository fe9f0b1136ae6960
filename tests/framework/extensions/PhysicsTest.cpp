/*
 * Checks closed-form physics helpers on plain values, with no scene or physics world: overlap
 * tests, launch angles, projectile flight, the ordering of ray hits and layer masks. The flight
 * formulas are mostly checked against one another, so a change to one shows up as a disagreement
 * with its partners. The buffer-filling forms are compared with the single-value forms in the same
 * way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "framework/extensions/LayerHelper.h"
#include "framework/extensions/PhysicsExtension.h"

namespace bix {
namespace {

using engine::Vec2;
using engine::Vec3;
namespace PE = PhysicsExtension;

TEST(PhysicsExtensionTest, OverlapTestsAtTheirBoundaries) {
    // The distance is exactly 5, and touching counts as a hit here. The z of 0.1 in the next call
    // pushes it just past the radius, so depth counts too.
    EXPECT_TRUE(PE::Hit({0, 0, 0}, {3, 4, 0}, 5));
    EXPECT_FALSE(PE::Hit({0, 0, 0}, {3, 4, 0.1f}, 5));
    // The box ends at x = 1, so a centre at x = 3 is exactly the radius of 2 away. Unlike Hit,
    // this test is strict; at x = 2.9 the gap is 1.9 and it passes.
    EXPECT_FALSE(PE::AABBCircleIntersection({0, 0, 0}, {1, 1, 1}, {3, 0.5f, 0.5f}, 2));  // touching only
    EXPECT_TRUE(PE::AABBCircleIntersection({0, 0, 0}, {1, 1, 1}, {2.9f, 0.5f, 0.5f}, 2));
    EXPECT_TRUE(PE::AABBCircleIntersection({0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, 0.1f));

    const Vec3 c{0, 0, 0};
    const Vec3 p1{-1, -1, 0}, p2{1, -1, 0}, p3{1, 1, 0}, p4{-1, 1, 0};
    // The rectangle spans -1 to 1 on both axes and touching counts. A centre inside hits whatever
    // the radius, even -5. From (5, 5) the nearest corner is 4 * sqrt(2), about 5.66, away: 5.7
    // reaches it and 5.0 does not, though each axis alone is only 4 away.
    const struct {
        Vec3 circle;
        float radius;
        bool hit;
    } cases[] = {{{3, 0, 0}, 2, true},
                 {{3, 0, 0}, 1.9f, false},
                 {{0, 0, 0}, -5, true},
                 {{5, 5, 0}, 5.7f, true},
                 {{5, 5, 0}, 5.0f, false}};
    for (const auto& k : cases)
        EXPECT_EQ(PE::RectCircleIntersection(c, p1, p2, p3, p4, k.circle, k.radius), k.hit) << k.radius;
}

TEST(PhysicsExtensionTest, BallisticAngles) {
    const AngleResult r = PE::AngleToHitCoordinate(10, 5, 0, 9.81f);
    // With speed 10, distance 5 and level ground, the root is about 87.14. The tangents are (100 -
    // 87.14) / 49.05 and (100 + 87.14) / 49.05, giving about 14.7 and 75.3 degrees.
    const float root = std::sqrt(10000.0f - 9.81f * 9.81f * 25.0f);
    ASSERT_TRUE(r.HasResult);
    EXPECT_FLOAT_EQ(r.AngleLowerRadian, std::atan((100.0f - root) / 49.05f));
    EXPECT_FLOAT_EQ(r.AngleHigherRadian, std::atan((100.0f + root) / 49.05f));
    EXPECT_FLOAT_EQ(r.AngleLower, r.AngleLowerRadian * 57.29578f);
    EXPECT_FLOAT_EQ(r.AngleHigher, r.AngleHigherRadian * 57.29578f);
    // The vector form takes its speed from the length, and (6, 8, 0) has length 10.
    EXPECT_FLOAT_EQ(PE::AngleToHitCoordinate(Vec3{6, 8, 0}, 5, 0, 9.81f).AngleLower, r.AngleLower);

    // Speed 1 cannot reach distance 100: the value under the root is negative, so there is no
    // result and the angles stay 0.
    const AngleResult out = PE::AngleToHitCoordinate(1, 100, 0, 9.81f);
    EXPECT_FALSE(out.HasResult);
    EXPECT_EQ(out.AngleLower, 0.0f);
    EXPECT_EQ(out.AngleHigherRadian, 0.0f);
    // v^4 = g (g x^2 + 2 y v^2) with v = 2, g = 1, x = 4, y = 0: one angle only.
    const AngleResult one = PE::AngleToHitCoordinate(2, 4, 0, 1);
    // Both sides are 16, so the root is 0 and both angles are atan(4 / 4).
    EXPECT_TRUE(one.HasResult);
    EXPECT_EQ(one.AngleLower, one.AngleHigher);
    EXPECT_NEAR(one.AngleLower, 45.0f, 1e-4f);
    EXPECT_EQ(out.ToString(), "Has Result: False, which lower component is: 0 / 0 , higher component is: 0 / 0");
    // The initialiser lists both degree values before both radian values, while the text pairs
    // degrees with radians for each angle.
    AngleResult text{true, 1.5f, 2.0f, 0.25f, 0.5f};
    EXPECT_EQ(text.ToString(), "Has Result: True, which lower component is: 1.5 / 0.25 , higher component is: 2 / 0.5");
}

TEST(PhysicsExtensionTest, FlightFormulasAgreeWithEachOther) {
    // Gravity is passed as a positive size to TimeOfFlight, DistanceTraveled and HeightAtX, but as
    // a signed acceleration to YAtTimeDelta and the PositionAtTimeDelta forms, hence -g there.
    // These inputs land after about 1.73 s, some 17.2 units away.
    const float v = 12, a = 0.6f, h = 3, g = 9.81f;
    const float t = PE::TimeOfFlight(v, h, a, g);
    // At the time of flight the signed height formula is back at the ground.
    EXPECT_NEAR(PE::YAtTimeDelta(v, h, a, t, -g), 0.0f, 1e-4f);
    EXPECT_NEAR(PE::XAtTimeDelta(v, a, t), PE::DistanceTraveled(v, h, a, g), 1e-3f);
    EXPECT_NEAR(PE::HeightAtX(v, h, PE::DistanceTraveled(v, h, a, g), a, g), 0.0f, 1e-3f);
    // Only the length of the velocity vector counts; the launch angle still comes from a.
    EXPECT_NEAR(PE::DistanceTraveledFromGround(Vec3{0, v, 0}, a, g), PE::DistanceTraveled(v, 0, a, g), 1e-3f);
    const Vec2 direction = PE::DirectionAtX(v, 4, a, g);
    EXPECT_NEAR(direction.magnitude(), PE::VelocityAtX(Vec3{v, 0, 0}, 4, a, g), 1e-3f);
    EXPECT_EQ(PE::XAtTimeDelta(v, a, 1, 5), v * std::cos(a) + 5);

    const Vec2 p = PE::PositionAtTimeDelta(v, Vec2{1, 2}, a, 0.5f, -g);
    EXPECT_FLOAT_EQ(p.x, PE::XAtTimeDelta(v, a, 0.5f, 1));
    EXPECT_FLOAT_EQ(p.y, PE::YAtTimeDelta(v, 2, a, 0.5f, -g));
    EXPECT_EQ(PE::PositionAtTimeDelta(Vec3{0, 0, v}, Vec2{1, 2}, a, 0.5f, -g), p);
    // Starting from nines shows that all three components are written, z with 0.
    Vec3 p3{9, 9, 9};
    PE::PositionAtTimeDelta3DNonAlloc(v, Vec2{1, 2}, a, 0.5f, -g, p3);
    EXPECT_EQ(p3, Vec3(p.x, p.y, 0));

    const std::vector<float> deltas{0.0f, 0.5f, 1.0f};
    std::vector<Vec3> positions(3);
    PE::PositionAtTimeDeltaNonAlloc(deltas, v, Vec2{1, 2}, a, -g, positions, 3);
    for (std::size_t i = 0; i < 3; ++i) {
        const Vec2 single = PE::PositionAtTimeDelta(v, Vec2{1, 2}, a, deltas[i], -g);
        EXPECT_NEAR(positions[i].x, single.x, 1e-4f);
        EXPECT_NEAR(positions[i].y, single.y, 1e-4f);
    }
    std::vector<float> heights(3);
    // The same numbers now serve as x distances, so the last entry belongs to x = 1.
    PE::HeightAtX(deltas, v, h, a, g, heights, 3);
    EXPECT_NEAR(heights[2], PE::HeightAtX(v, h, 1.0f, a, g), 1e-4f);
    std::vector<Vec2> directions(1);
    // The y and z of 99 must have no effect, as just the x of each point is read.
    PE::DirectionAtXNonAlloc(std::vector<Vec3>{{4, 99, 99}}, v, a, g, directions, 1);
    EXPECT_NEAR(directions[0].y, direction.y, 1e-4f);
    // A count of 4 goes past the three elements and must throw instead of running over the end.
    EXPECT_THROW(PE::HeightAtX(deltas, v, h, a, g, heights, 4), std::out_of_range);
}

TEST(PhysicsExtensionTest, HitsSortNearestFirstWithNotANumberBeforeAll) {
    struct FakeHit {
        float distance;
    };
    // Comparing with a plain < would make NaN equivalent to every number, which breaks the strict
    // weak ordering std::sort requires. The comparer therefore gives NaN a fixed place in front
    // and treats two NaNs as equal.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<FakeHit> hits{{3}, {nan}, {1}, {2}};
    std::sort(hits.begin(), hits.end(), RaycastHitComparer::Default);
    EXPECT_TRUE(std::isnan(hits[0].distance));
    EXPECT_EQ(hits[1].distance, 1);
    EXPECT_EQ(hits[3].distance, 3);
    EXPECT_EQ(RaycastHitComparer::Default.Compare(FakeHit{nan}, FakeHit{nan}), 0);
    EXPECT_EQ(RaycastHitComparer::Default.Compare(FakeHit{2}, FakeHit{nan}), 1);
    EXPECT_EQ(RaycastHitComparer::Default.Compare(FakeHit{2}, FakeHit{2}), 0);
}

TEST(LayerHelperTest, Masks) {
    // The layer number wraps at 32, so 33 means layer 1. Layer 31 sets the sign bit, which makes
    // the mask negative.
    EXPECT_EQ(LayerHelper::GetMask(33), LayerHelper::GetMask(1));
    EXPECT_EQ(LayerHelper::GetMask(0), 1);
    EXPECT_EQ(LayerHelper::GetMask(31), INT32_MIN);
    // Bits are combined with OR, so the repeated 3 counts once: 1 + 8 + 256 is 0x109, where adding
    // would give 0x111.
    EXPECT_EQ(LayerHelper::GetMask({0, 3, 3, 8}), 0x109);
    EXPECT_EQ(LayerHelper::GetMask(std::span<const int>{}), 0);
}

}  // namespace
}  // namespace bix
