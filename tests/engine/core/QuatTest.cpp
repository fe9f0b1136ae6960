/*
 * Checks quaternion rotations against Euler angles in degrees, axis directions, look rotations and
 * blends. Results are mostly compared as rotations through approxEqual, and as angles only where
 * the angles are unique, because several Euler triples can name one rotation. The cases share no
 * state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/core/Quat.h"

namespace engine {
namespace {

// Goes through deltaAngle so that 359.999 and 0 count as equal, although their plain difference is
// almost a full turn.
bool sameAngle(float a, float b) { return std::fabs(deltaAngle(a, b)) < 1e-2f; }

TEST(Quaternion, EulerRoundTrips) {
    const Vec3 table[] = {{0, 0, 0},      {0, 0, 90},    {0, 0, 270},     {30, 0, 0},     {0, 45, 0},   {10, 20, 30},
                          {-30, 200, 15}, {80, 10, 350}, {359, 359, 359}, {45, 135, 225}, {-89, 0, 12}, {0, 180, 0}};
    for (const Vec3& e : table) {
        const Quat q = Quat::euler(e);
        const Vec3 back = q.eulerAngles();
        // The same rotation comes back, each angle in [0, 360).
        EXPECT_TRUE(approxEqual(Quat::euler(back), q, 1e-5f)) << e.x << "," << e.y << "," << e.z;
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        // Away from looking straight up/down the angles themselves come back.
        if (std::fabs(deltaAngle(e.x, 90)) > 1 && std::fabs(deltaAngle(e.x, 270)) > 1 && std::fabs(e.x) < 90) {
            // {-30, 200, 15} comes back with x near 330, which sameAngle accepts as -30. The guard
            // leaves out {-89, 0, 12}, just 1 degree from 270, and {359, 359, 359}, whose x is not
            // below 90.
            EXPECT_TRUE(sameAngle(back.x, e.x) && sameAngle(back.y, e.y) && sameAngle(back.z, e.z))
                << e.x << "," << e.y << "," << e.z << " -> " << back.x << "," << back.y << "," << back.z;
        }
    }
}

TEST(Quaternion, GimbalLockStillGivesTheSameRotation) {
    for (const Vec3& e : {Vec3{90, 30, 40}, Vec3{-90, 10, 70}}) {
        const Quat q = Quat::euler(e);
        EXPECT_TRUE(approxEqual(Quat::euler(q.eulerAngles()), q, 1e-4f));
        // At x = 90 or -90 the y and z turns share one axis, so eulerAngles puts the whole turn in
        // y and leaves z exactly 0. {90, 30, 40} is the same rotation as {90, 350, 0}, and {-90,
        // 10, 70} the same as {-90, 80, 0}.
        EXPECT_EQ(q.eulerAngles().z, 0.0f);
    }
}

TEST(Quaternion, AxisConventions) {
    // Positive z turns x onto y (counter-clockwise on screen).
    EXPECT_TRUE(approxEqual(Quat::aboutZ(90) * Vec3::right(), Vec3::up()));
    EXPECT_TRUE(approxEqual(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right()));
    EXPECT_TRUE(approxEqual(Quat::euler(90, 0, 0) * Vec3::up(), Vec3::forward()));
    // z is applied first, then x, then y.
    const Quat q = Quat::euler(30, 40, 50);
    const Vec3 p{1, 2, 3};
    EXPECT_TRUE(
        approxEqual(q * p, Quat::euler(0, 40, 0) * (Quat::euler(30, 0, 0) * (Quat::euler(0, 0, 50) * p)), 1e-5f));
    EXPECT_TRUE(approxEqual(q.inverse() * (q * p), p, 1e-5f));
}

TEST(Quaternion, LookRotation) {
    struct Case {
        Vec3 forward;
        Vec3 up;
    };
    const Case cases[] = {{{0, 0, 1}, {0, 1, 0}},        {{1, 0, 0}, {0, 1, 0}},
                          {{0.3f, -0.4f, 2}, {0, 1, 0}}, {{0, 1, 0}, {0, 1, 0}},  // forward along up
                          {{0, 0, -1}, {0, 1, 0}},       {{1, 1, 1}, {0, 0, 1}}};
    for (const Case& c : cases) {
        const Quat q = Quat::lookRotation(c.forward, c.up);
        EXPECT_TRUE(approxEqual(q * Vec3::forward(), c.forward.normalized(), 1e-5f));
        const Vec3 localUp = q * Vec3::up();
        // When forward runs along up the cross product is zero and up cannot settle the roll, so
        // for such a case only the forward direction is checked.
        if (cross(c.up, c.forward).sqrMagnitude() > 1e-6f) {
            EXPECT_GE(dot(localUp, c.up), 0.0f);
        }
    }
    EXPECT_EQ(Quat::lookRotation(Vec3::zero()), Quat::identity());
}

TEST(Quaternion, BlendsAndAngles) {
    const Quat a = Quat::aboutZ(10);
    const Quat b = Quat::aboutZ(110);
    EXPECT_NEAR(angle(a, b), 100.0f, 1e-3f);
    EXPECT_NEAR(slerp(a, b, 0.5f).eulerAngles().z, 60.0f, 1e-3f);
    // The factor stops at 1, so 2.0 gives b itself and not a turn beyond 110 degrees.
    EXPECT_NEAR(lerp(a, b, 2.0f).eulerAngles().z, 110.0f, 1e-3f);
    // The short way: -q is the same rotation.
    const Quat negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(approxEqual(lerp(a, negB, 0.5f), lerp(a, b, 0.5f)));
    EXPECT_NEAR(angle(rotateTowards(a, b, 30), a), 30.0f, 1e-3f);
    // Opposite directions have a zero cross product and so give no axis, yet some half turn must
    // still be found.
    EXPECT_TRUE(approxEqual(Quat::fromToRotation(Vec3::right(), Vec3::left()) * Vec3::right(), Vec3::left()));
    EXPECT_TRUE(approxEqual(Quat::fromToRotation({1, 2, 3}, {-2, 0, 1}) * Vec3{1, 2, 3}.normalized(),
                            Vec3{-2, 0, 1}.normalized()));
}

}  // namespace
}  // namespace engine
