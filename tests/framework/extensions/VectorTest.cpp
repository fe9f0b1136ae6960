/*
 * Checks the two- and three-component vector helpers against small hand-worked numbers. Most
 * operations come in two forms: one returns a new vector, the other changes its first argument in
 * place, and for interpolation the two differ in how they treat a factor outside 0 to 1. Damping
 * also carries a velocity that the caller keeps between steps. Exact comparison is used where the
 * floats involved are exact, and a tolerance where rounding can show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "framework/extensions/Vector2Extension.h"
#include "framework/extensions/Vector3Extension.h"
#include "tests/framework/extensions/ScriptedRandom.h"

namespace bix {
namespace {

using engine::Vec2;
using engine::Vec3;
namespace V2 = Vector2Extension;
namespace V3 = Vector3Extension;

// Compares axis by axis with an absolute tolerance, so a failure names the component that is off.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(VectorExtensionTest, NamedAxesChangeAndOthersStay) {
    const Vec3 v{1, 2, 3};
    EXPECT_EQ(V3::SetXY(v, 7, 8), Vec3(7, 8, 3));
    EXPECT_EQ(V3::SetXY(v, Vec2{7, 8}), Vec3(7, 8, 3));
    EXPECT_EQ(V3::SetYZ(v, 7, 8), Vec3(1, 7, 8));
    EXPECT_EQ(V3::SetXZ(v, 7, 8), Vec3(7, 2, 8));
    // A two-component operand leaves z as it was.
    EXPECT_EQ(V3::Add(v, Vec2{1, 1}), Vec3(2, 3, 3));
    // Only x and y are subtracted even though both operands have three components: z stays 3 and
    // does not become 2.
    EXPECT_EQ(V3::Sub(Vec3{1, 2, 3}, Vec3{1, 1, 1}), Vec3(0, 1, 3));
    EXPECT_EQ(V3::MulXZ(v, 2, 3), Vec3(2, 2, 9));
    EXPECT_EQ(V3::Mul(v, Vec2{2, 3}), Vec3(2, 6, 3));
    EXPECT_EQ(V3::Div(v, Vec3{1, 2, 3}), Vec3(1, 1, 1));
    EXPECT_EQ(V2::SetZ(Vec2{1, 2}, 5), Vec3(1, 2, 5));
    EXPECT_EQ(V2::Mul(Vec2{2, 3}, Vec2{4, 5}), Vec2(8, 15));

    // The in-place calls build on each other: (2, 3, 4) after the first, x and y raised to 12 and
    // 13 by the two-component add, z set to 9, then y doubled to 26.
    Vec3 local{1, 2, 3};
    V3::AddLocal(local, Vec3{1, 1, 1});
    V3::SubLocal(local, Vec3{0, 0, 2});
    V3::AddLocal(local, Vec2{10, 10});
    V3::SetZLocal(local, 9);
    V3::MulYLocal(local, 2);
    EXPECT_EQ(local, Vec3(12, 26, 9));
    const float byRef = 0.5f;
    V3::AddXLocal(local, byRef);
    EXPECT_EQ(local.x, 12.5f);
    Vec2 flat{1, 1};
    V2::SetLocal(flat, 3, 4);
    V2::AddLocal(flat, 1, 1);
    V2::DivYLocal(flat, 5);
    EXPECT_EQ(flat, Vec2(4, 1));

    // Division by zero follows IEEE floats and gives infinity; it neither throws nor touches y.
    const Vec2 inf = V2::DivX(Vec2{1, 1}, 0);
    EXPECT_EQ(inf.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(inf.y, 1.0f);
    EXPECT_EQ(V2::down, Vec2(0, -1));
    EXPECT_EQ(V2::left, Vec2(-1, 0));
}

TEST(VectorExtensionTest, ValueLerpsExtrapolateAndInPlaceLerpsClamp) {
    const Vec3 from{0, 0, 0}, to{1, 2, 3};
    // The value form does not clamp, so a factor of 2 goes twice as far as the target.
    EXPECT_EQ(V3::Lerp(from, to, 2), Vec3(2, 4, 6));
    const struct {
        float t;
        Vec3 expected;
    } cases[] = {{2.0f, to}, {-1.0f, from}, {0.5f, Vec3(0.5f, 1, 1.5f)}};
    for (const auto& c : cases) {
        Vec3 moving = from;
        V3::LerpLocal(moving, to, c.t);
        EXPECT_EQ(moving, c.expected) << c.t;
        // The starting value of 9 on each axis must not show in the result: this form overwrites
        // its first argument and interpolates between the other two.
        Vec3 field{9, 9, 9};
        V3::Lerp(field, from, to, c.t);
        EXPECT_EQ(field, c.expected) << c.t;
    }
    Vec3 partial{0, 0, 5};
    // The factor of 3 is clamped to 1, and z keeps its 5 because the target has only two
    // components.
    V3::LerpLocal(partial, Vec2{2, 2}, 3.0f);
    EXPECT_EQ(partial, Vec3(2, 2, 5));
    EXPECT_EQ(V2::Lerp(Vec3{0, 0, 9}, Vec2{2, 4}, 1.5f), Vec2(3, 6));
    Vec2 flat{0, 0};
    V2::Lerp(flat, Vec2{2, 2}, 5.0f);
    EXPECT_EQ(flat, Vec2(2, 2));
    expectNear(V3::SmoothStep(from, to, 0.5f), {0.5f, 1, 1.5f});
    // The curve is t * t * (3 - 2t). For 0.25 that is 0.0625 * 2.5 = 0.15625, which is then scaled
    // by 1, 2 and 3.
    expectNear(V3::SmoothStep(from, to, 0.25f), Vec3(0.15625f, 0.3125f, 0.46875f));
    // Unlike the value form of the plain interpolation, this one clamps its factor.
    EXPECT_EQ(V3::SmoothStep(from, to, 7.0f), to);
}

TEST(VectorExtensionTest, SmoothDampSteps) {
    // smoothTime 0 behaves as 0.0001.
    Vec3 v1{}, v2{};
    // Each call gets its own velocity because the function writes the new one back. Identical
    // effective inputs must then give identical positions and velocities.
    const Vec3 a = V3::SmoothDamp({0, 0, 0}, {10, 0, 0}, v1, 0.0f, 1000.0f, 0.00001f);
    const Vec3 b = V3::SmoothDamp({0, 0, 0}, {10, 0, 0}, v2, 0.0001f, 1000.0f, 0.00001f);
    EXPECT_EQ(a, b);
    EXPECT_EQ(v1, v2);

    // deltaTime 0 keeps the velocity and the position.
    Vec2 velocity{1, 2};
    const Vec2 still = V2::SmoothDamp({3, 4}, {10, 10}, velocity, 0.3f, 100.0f, 0.0f);
    EXPECT_NEAR(still.x, 3, 1e-5f);
    EXPECT_NEAR(still.y, 4, 1e-5f);
    EXPECT_EQ(velocity, Vec2(1, 2));

    // A step that would pass the target lands on it with a zero velocity.
    Vec3 fast{100, 0, 0};
    // At speed 100 a step of half a second would run far beyond a target only 1 away.
    Vec3 current{0, 0, 0};
    V3::SmoothDampLocal(current, {1, 0, 0}, fast, 0.1f, 1000.0f, 0.5f);
    EXPECT_EQ(current, Vec3(1, 0, 0));
    EXPECT_EQ(fast, Vec3(0, 0, 0));

    // maxSpeed limits how far the current is pulled at once; repeated steps converge on the target.
    Vec3 vel{};
    Vec3 pos{};
    // The 200 steps make up 4 seconds. The target is about 7.35 away, which takes some 2.5 seconds
    // at a speed of 3 and leaves time to settle.
    for (int i = 0; i < 200; ++i) V3::SmoothDampLocal(pos, {5, -5, 2}, vel, 0.2f, 3.0f, 0.02f);
    expectNear(pos, {5, -5, 2}, 1e-3f);
    Vec3 limitedVel{};
    // The same single step is taken with a cap of 1 and a cap of 1000; only the order of the two
    // results is checked.
    const Vec3 limited = V3::SmoothDamp({0, 0, 0}, {100, 0, 0}, limitedVel, 1.0f, 1.0f, 0.1f);
    Vec3 freeVel{};
    const Vec3 free = V3::SmoothDamp({0, 0, 0}, {100, 0, 0}, freeVel, 1.0f, 1000.0f, 0.1f);
    EXPECT_LT(limited.x, free.x);
    Vec2 vel2{};
    Vec2 pos2{0, 0};
    V2::SmoothDampLocal(pos2, {1, 1}, vel2, 0.3f, 100.0f, 0.1f);
    EXPECT_GT(pos2.x, 0.0f);
    EXPECT_LT(pos2.x, 1.0f);
}

// The scripted source ignores the requested range and hands out its numbers in order, so the
// results show which axis was drawn first. That is also why 7, 8 and 9 can come back for a range
// of 1. Nine of the ten numbers are used, and the draw count would reveal an extra draw.
TEST(VectorExtensionTest, RandomDrawsAxisByAxis) {
    testing::ScriptedRandom random;
    random.floats = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0.5f};
    EXPECT_EQ(V2::Random(0, 10, 0, 10), Vec2(1, 2));
    // A two-component argument is taken as a range here and gives one number from one draw.
    EXPECT_EQ(V2::Random(Vec2{0, 5}), 3.0f);
    EXPECT_EQ(V3::Random(Vec3{}, Vec3{9, 9, 9}), Vec3(4, 5, 6));
    EXPECT_EQ(V3::Random(Vec3{1, 1, 1}), Vec3(7, 8, 9));
    EXPECT_EQ(random.floatDraws, 9);
}

TEST(VectorExtensionTest, ConversionsAndOthers) {
    EXPECT_TRUE(V2::ToVector3Array({}).empty());
    const std::vector<Vec2> flat{{1, 2}, {3, 4}};
    EXPECT_EQ(V2::ToVector3Array(flat), (std::vector<Vec3>{{1, 2, 0}, {3, 4, 0}}));
    EXPECT_EQ(V3::ToVector3List(flat), (std::vector<Vec3>{{1, 2, 0}, {3, 4, 0}}));
    const std::vector<Vec3> deep{{1, 2, 3}};
    EXPECT_EQ(V3::ToVector2Array(deep), (std::vector<Vec2>{{1, 2}}));
    EXPECT_EQ(V3::ToVector2List(deep), (std::vector<Vec2>{{1, 2}}));
    EXPECT_EQ(V2::ToVector3(Vec2{1, 2}, 7), Vec3(1, 2, 7));

    // Angles are in degrees and turn counter-clockwise, taking the x axis to the y axis. The
    // cosine of 90 degrees is not exactly 0 in floats, hence the tolerance.
    const Vec2 turned = V2::Rotate(Vec2{1, 0}, 90);
    EXPECT_NEAR(turned.x, 0, 1e-6f);
    EXPECT_NEAR(turned.y, 1, 1e-6f);
    // The result is a single number made from x and y: 1 * 1 - 0 * 0. The z values 5 and 7 play no
    // part.
    EXPECT_EQ(V3::Cross(Vec3{1, 0, 5}, Vec3{0, 1, 7}), 1.0f);
    // The squared distance is 1 + 4 + 9, with no root taken.
    EXPECT_EQ(V3::SqrDistance(Vec3{1, 2, 3}, Vec3{0, 0, 0}), 14.0f);
    EXPECT_EQ(V3::Abs(Vec3{-1, 2, -3}), Vec3(1, 2, 3));
    // 0.5 and 1.5 round to 0 and 2; -2.5 rounds to -2.
    EXPECT_EQ(V3::Compress(Vec3{0.125f, 0.375f, -0.625f}, 4), Vec3(0, 0.5f, -0.5f));
}

}  // namespace
}  // namespace bix
