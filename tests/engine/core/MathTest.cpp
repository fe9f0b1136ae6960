/*
 * Checks the engine's math routines against values worked out by hand: scalars, angles, damping,
 * splines, vectors, colours, rectangles and matrices. The tests share no state and can run in any
 * order. Results that must come out exactly are compared with EXPECT_EQ, and those that pass
 * through trigonometry or longer float sums get a tolerance. Much of the weight lies on edge cases
 * such as empty ranges, zero vectors, values that are no number and singular matrices, whose
 * results callers can rely on.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Mat4.h"
#include "engine/core/Math.h"
#include "engine/core/Rect.h"
#include "engine/core/Spline.h"
#include "engine/core/Vector.h"

namespace engine {
namespace {

TEST(Rounding, HalfGoesToEvenNeighbour) {
    struct Case {
        float in;
        float out;
    };
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The values 2.4999998 and
    // 2.5000002 are the floats right beside 2.5 and must round the ordinary way. EXPECT_EQ treats
    // -0 and 0 as equal, so the sign of a zero isn't checked.
    const Case cases[] = {{0.5f, 0.0f},       {1.5f, 2.0f},   {2.5f, 2.0f},   {3.5f, 4.0f},
                          {-0.5f, -0.0f},     {-1.5f, -2.0f}, {-2.5f, -2.0f}, {2.4999998f, 2.0f},
                          {2.5000002f, 3.0f}, {-3.7f, -4.0f}, {7.0f, 7.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
        EXPECT_EQ(roundToInt(c.in), static_cast<int>(c.out)) << c.in;
    }
}

TEST(Approximately, RelativeAndAbsoluteTolerance) {
    struct Case {
        float a;
        float b;
        bool equal;
    };
    // The tolerance is the larger of a relative part and a tiny absolute one. At a million the
    // relative part is about 1, so a gap of 0.9 passes and 2 fails. Next to zero it vanishes, and
    // the absolute part takes over.
    const Case cases[] = {
        {1.0f, 1.0f, true},
        {1.0f, 1.0000005f, true},  // below 1e-6 of the larger magnitude
        {1.0f, 1.000002f, false},
        {1000000.0f, 1000000.9f, true},  // tolerance grows with the magnitude
        {1000000.0f, 1000002.0f, false},
        {0.0f, 0.0f, true},
        {0.0f, 1e-44f, true},  // below 8 * the smallest positive float
        {0.0f, 1e-40f, false},
        {-1.0f, 1.0f, false},
        {0.1f + 0.2f, 0.3f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(approximately(c.b, c.a), c.equal) << "symmetric " << c.a << " vs " << c.b;
    }
}

TEST(ScalarRoutines, Table) {
    EXPECT_EQ(clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(clamp(-1, 0, 3), 0);
    // lerp limits t to 1 and stops at 4, while the unclamped form goes on to 2 + 2 * 1.5 = 5.
    EXPECT_EQ(lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(lerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(inverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(inverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    // An empty range gives 0 instead of a division by zero.
    EXPECT_EQ(inverseLerp(2.0f, 2.0f, 9.0f), 0.0f);
    EXPECT_EQ(smoothStep(0.0f, 1.0f, 0.5f), 0.5f);
    // The curve is 3t² - 2t³; at t = 0.25 that is 0.15625, so the result is 1.5625.
    EXPECT_FLOAT_EQ(smoothStep(0.0f, 10.0f, 0.25f), 10.0f * (3 * 0.0625f - 2 * 0.015625f));
    EXPECT_EQ(smoothStep(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(moveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(moveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    // Zero counts as positive, so sign never yields 0 here.
    EXPECT_EQ(sign(0.0f), 1.0f);
    // The result is wrapped into the range from 0 up to the length, where std::fmod would keep the
    // sign and give -30.
    EXPECT_EQ(repeat(-30.0f, 360.0f), 330.0f);
    // Goes up to 2 and then back by the remaining 1.
    EXPECT_EQ(pingPong(3.0f, 2.0f), 1.0f);
}

TEST(AngleLerp, TakesTheShortWayRound) {
    struct Case {
        float from;
        float to;
        float t;
        float expected;
    };
    // The result isn't wrapped: 350 to 10 is 20 degrees forward, so half way is 360 and not 0.
    // From 0 to 270 the short way is -90, which gives -45.
    const Case cases[] = {{350.0f, 10.0f, 0.5f, 360.0f},
                          {10.0f, 350.0f, 0.5f, 0.0f},
                          {0.0f, 90.0f, 0.5f, 45.0f},
                          {0.0f, 270.0f, 0.5f, -45.0f},
                          {0.0f, 90.0f, 2.0f, 90.0f}};  // t is clamped
    for (const Case& c : cases) EXPECT_NEAR(lerpAngle(c.from, c.to, c.t), c.expected, 1e-4f) << c.from << "->" << c.to;
    // Exactly half a turn stays positive, and one degree more flips to the other side.
    EXPECT_EQ(deltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_EQ(deltaAngle(0.0f, 181.0f), -179.0f);
}

TEST(SmoothDamp, ScalarFollowsTheClosedFormStep) {
    // One step written out: omega = 4, x = 0.4.
    float velocity = 0.0f;
    // omega is 2 / smoothTime, and x is omega times the time step. The velocity is both read and
    // written, so a caller must keep it between steps.
    const float out = smoothDamp(10.0f, 0.0f, velocity, 0.5f, kInfinity, 0.1f);
    const float x = 0.4f;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float temp = (0.0f + 4.0f * 10.0f) * 0.1f;
    EXPECT_FLOAT_EQ(velocity, (0.0f - 4.0f * temp) * e);
    EXPECT_FLOAT_EQ(out, 0.0f + (10.0f + temp) * e);
}

TEST(SmoothDamp, EdgeCases) {
    // A zero delta leaves the position and the velocity as they were.
    float velocity = 2.0f;
    EXPECT_FLOAT_EQ(smoothDamp(1.0f, 5.0f, velocity, 0.3f, kInfinity, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(velocity, 2.0f);
    // A step that would pass the target lands on it with a zero velocity.
    velocity = 100.0f;
    // Unchecked, the step would reach about 6.8, well past the target of 1.
    EXPECT_EQ(smoothDamp(0.0f, 1.0f, velocity, 0.5f, kInfinity, 0.1f), 1.0f);
    EXPECT_EQ(velocity, 0.0f);
    // Smooth time 0 behaves as 0.0001.
    float v1 = 0.0f, v2 = 0.0f;
    EXPECT_EQ(smoothDamp(3.0f, 0.0f, v1, 0.0f, kInfinity, 0.00001f),
              smoothDamp(3.0f, 0.0f, v2, 0.0001f, kInfinity, 0.00001f));
    // The speed limit caps the change considered: at most maxSpeed * smoothTime away.
    float limited = 0.0f, free = 0.0f;
    // With a limit of 1 and a smooth time of 1, the distance of 100 is treated as 1, so this step
    // stays above 99 while the free one falls to about 98.3.
    const float a = smoothDamp(100.0f, 0.0f, limited, 1.0f, 1.0f, 0.1f);
    const float b = smoothDamp(100.0f, 0.0f, free, 1.0f, kInfinity, 0.1f);
    EXPECT_GT(a, b);
    EXPECT_GT(a, 99.0f);
    // Vector form: overshoot test on the dot product, widened 2D form agrees with 3D.
    Vec3 v3;
    const Vec3 p3 = smoothDamp(Vec3{1, 2, 0}, Vec3{4, -2, 0}, v3, 0.4f, kInfinity, 0.05f);
    Vec2 v2d;
    const Vec2 p2 = smoothDamp(Vec2{1, 2}, Vec2{4, -2}, v2d, 0.4f, kInfinity, 0.05f);
    EXPECT_EQ(p3.xy(), p2);
    EXPECT_EQ(v3.xy(), v2d);
}

TEST(CatmullRom, PassesThroughInnerControlPoints) {
    const std::vector<Vec3> points = {{-1, 5, 0}, {0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 3, 2}, {5, 0, 0}};
    const int n = static_cast<int>(points.size());
    // Parameter t = j / (n - 3) lands exactly on points[j + 1].
    for (int j = 0; j <= n - 3; ++j) {
        // Six points give three segments, so t = 1/3 lands on points[2]. The first and last points
        // only shape the curve and aren't reached.
        const float t = static_cast<float>(j) / static_cast<float>(n - 3);
        EXPECT_TRUE(approxEqual(catmullRomPath(points, t), points[static_cast<std::size_t>(j + 1)], 1e-5f)) << j;
    }
    // Between points it follows the polynomial of its segment.
    const float t = 0.6f;  // span 1.8: segment k = 1, u = 0.8
    EXPECT_TRUE(
        approxEqual(catmullRomPath(points, t), catmullRom(points[1], points[2], points[3], points[4], 0.8f), 1e-5f));
    // Out-of-range parameters are clamped; one that is no number reads as 0.
    EXPECT_EQ(catmullRomPath(points, -1.0f), catmullRomPath(points, 0.0f));
    EXPECT_TRUE(approxEqual(catmullRomPath(points, 7.0f), points[4], 1e-5f));
    // Infinity isn't clamped to the end as 7 is; it reads as 0, the same as NaN.
    for (float t : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(catmullRomPath(points, t), catmullRomPath(points, 0.0f)) << t;
        // With three points the path starts at points[0], not points[1] as it does for longer
        // ones.
        EXPECT_EQ(catmullRomPath(std::span<const Vec3>(points).first(3), t), points[0]) << t;
    }
}

TEST(CatmullRom, ShortPaths) {
    EXPECT_EQ(catmullRomPath({}, 0.5f), Vec3::zero());
    const std::array<Vec3, 1> one = {Vec3{1, 2, 3}};
    EXPECT_EQ(catmullRomPath(one, 0.5f), one[0]);
    const std::array<Vec3, 3> three = {Vec3{0, 0, 0}, Vec3{2, 0, 0}, Vec3{2, 2, 0}};
    // Too few points for a cubic segment, so the path runs straight from point to point: 0.75 of
    // two legs is 1.5, half way along the second.
    EXPECT_EQ(catmullRomPath(three, 0.75f), (Vec3{2, 1, 0}));
}

TEST(Vectors, NormaliseAnglesAndMoves) {
    // A vector this short has no dependable direction and becomes zero.
    EXPECT_EQ(Vec3(0.000001f, 0, 0).normalized(), Vec3::zero());
    EXPECT_FLOAT_EQ(Vec2(3, 4).normalized().magnitude(), 1.0f);
    EXPECT_FLOAT_EQ(angle(Vec3{1, 0, 0}, Vec3{0, 0, 5}), 90.0f);
    EXPECT_EQ(angle(Vec3::zero(), Vec3{1, 0, 0}), 0.0f);
    struct Case {
        Vec2 from;
        Vec2 to;
        float expected;
    };
    // Counter-clockwise is positive. The last row lies just below the negative x axis, so its
    // angle is close to -180 and not +180.
    const Case signedCases[] = {{{1, 0}, {0, 1}, 90.0f},
                                {{1, 0}, {0, -1}, -90.0f},
                                {{0, 1}, {-1, 0}, 90.0f},
                                {{1, 0}, {1, 0}, 0.0f},
                                {{1, 0}, {-1, -0.0001f}, -180.0f}};
    for (const Case& c : signedCases) EXPECT_NEAR(signedAngle(c.from, c.to), c.expected, 0.01f);
    EXPECT_EQ(moveTowards(Vec2{0, 0}, Vec2{3, 4}, 10.0f), (Vec2{3, 4}));
    EXPECT_TRUE(approxEqual(moveTowards(Vec2{0, 0}, Vec2{3, 4}, 2.5f), Vec2{1.5f, 2.0f}));
    EXPECT_EQ(cross(Vec3::right(), Vec3::up()), Vec3::forward());
}

TEST(Colors, ByteConversionRoundsAndClamps) {
    EXPECT_EQ((Color{1.0f, 0.0f, 0.5f, 2.0f}.to32()), (Color32{255, 0, 128, 255}));
    EXPECT_EQ((Color{-1.0f, 0.2f, 0.498f, 1.0f}.to32()), (Color32{0, 51, 127, 255}));
    const Color32 c{10, 20, 30, 40};
    EXPECT_EQ(c.toColor().to32(), c);
    EXPECT_EQ(lerp(Color::black(), Color::white(), 0.5f), (Color{0.5f, 0.5f, 0.5f, 1.0f}));
}

TEST(Rects, EdgesAndContainment) {
    const Rect r = Rect::fromEdges(1, 2, 4, 6);
    EXPECT_EQ(r, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(r.center(), (Vec2{2.5f, 4.0f}));
    // The lower edges belong to the rectangle and the upper ones don't, so x = 4 is outside and
    // rectangles that only touch don't overlap.
    EXPECT_TRUE(r.contains({1, 2}));
    EXPECT_FALSE(r.contains({4, 3}));
    EXPECT_TRUE(r.overlaps(Rect{3.5f, 5.5f, 1, 1}));
    EXPECT_FALSE(r.overlaps(Rect{4, 2, 1, 1}));
    // Swapped edges aren't reordered; the width is simply 1 - 5.
    EXPECT_EQ(Rect::fromEdges(5, 0, 1, 1).width, -4.0f);
    EXPECT_EQ((RectOffset{3, 5, 1, 2}).horizontal(), 8);
}

TEST(Matrices, TrsInverseAndProduct) {
    const Quat q = Quat::euler(10, 20, 30);
    const Mat4 m = Mat4::trs({1, 2, 3}, q, {2, 2, 2});
    const Vec3 p{0.5f, -1, 4};
    // The point is scaled first, then rotated, then moved.
    EXPECT_TRUE(approxEqual(m.multiplyPoint3x4(p), Vec3{1, 2, 3} + q * (p * 2.0f), 1e-5f));
    EXPECT_TRUE(approxEqual(m.inverse().multiplyPoint3x4(m.multiplyPoint3x4(p)), p, 1e-5f));
    const Mat4 product = m * m.inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
    // A matrix that can't be inverted yields the zero matrix, which a caller can test for.
    EXPECT_EQ(Mat4::zero().inverse(), Mat4::zero());
    Mat4 a = Mat4::identity();
    a.m03 = 5;
    Mat4 b = Mat4::identity();
    b.m00 = 2;
    // The right-hand matrix acts first: 1 * 2 + 5 = 7 here, and (1 + 5) * 2 = 12 the other way
    // round.
    EXPECT_EQ((a * b).multiplyPoint3x4({1, 1, 1}), (Vec3{7, 1, 1}));
    EXPECT_EQ((b * a).multiplyPoint3x4({1, 1, 1}), (Vec3{12, 1, 1}));
    Mat4 projective = Mat4::identity();
    // These two entries make w equal to z. multiplyPoint divides by it, so (2, 4, 2) becomes (1,
    // 2, 1), while multiplyPoint3x4 leaves the bottom row out.
    projective.m32 = 1;
    projective.m33 = 0;
    EXPECT_EQ(projective.multiplyPoint({2, 4, 2}), (Vec3{1, 2, 1}));
    EXPECT_EQ(projective.multiplyPoint3x4({2, 4, 2}), (Vec3{2, 4, 2}));
}

}  // namespace
}  // namespace engine
