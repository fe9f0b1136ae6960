/*
 * Checks the indices the triangulator returns: exact results for a square, coverage and direction
 * for simple outlines, and the outcome for outlines with no area or with crossing edges. The
 * result holds three indices per triangle. A helper turns them back into signed areas, positive
 * for counter-clockwise, so that the tests can judge direction and coverage without fixing which
 * triangles are chosen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "presentation/ground/Triangulator.h"

namespace bix {
namespace {

using engine::Vec2;

// Signed area of each triangle of the result, over the given points.
std::vector<float> TriangleAreas(const std::vector<Vec2>& points, const std::vector<int>& triangles) {
    std::vector<float> areas;
    // The bound adds to t and does not subtract from the size, which is unsigned and would wrap
    // round for an empty result.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vec2 corners[] = {points[static_cast<std::size_t>(triangles[t])],
                                points[static_cast<std::size_t>(triangles[t + 1])],
                                points[static_cast<std::size_t>(triangles[t + 2])]};
        areas.push_back(Triangulator::Area(corners));
    }
    return areas;
}

TEST(Triangulator, ExactResultsOfTheSquare) {
    const std::vector<Vec2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The square is given counter-clockwise and the triangles 3, 2, 1 and 1, 0, 3 both run
    // clockwise.
    EXPECT_EQ(Triangulator(square).Triangulate(), (std::vector<int>{3, 2, 1, 1, 0, 3}));
    // An index list renames every entry.
    EXPECT_EQ(Triangulator(square, {10, 11, 12, 13}).Triangulate(), (std::vector<int>{13, 12, 11, 11, 10, 13}));
    EXPECT_FLOAT_EQ(Triangulator::Area(square), 1.0f);
    const std::vector<engine::Vec3> square3 = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
    // The z of 5 has no part in the area, which is taken in the x and y plane.
    EXPECT_FLOAT_EQ(Triangulator::Area(square3), 1.0f);
}

TEST(Triangulator, SimplePolygonsBecomeClockwiseTrianglesCoveringThem) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
    };
    const Case cases[] = {
        {"convex, counter-clockwise", {{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}}},
        {"convex, clockwise", {{0, 2}, {2, 2}, {3, 1}, {2, 0}, {0, 0}}},
        {"concave L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"concave with a notch from above", {{0, 0}, {4, 0}, {4, 3}, {2, 1}, {0, 3}}},
        {"a point on an edge", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}},
    };
    for (const Case& c : cases) {
        const std::vector<int> result = Triangulator(c.points).Triangulate();
        ASSERT_EQ(result.size() % 3, 0u) << c.name;
        const std::vector<float> areas = TriangleAreas(c.points, result);
        float total = 0;
        for (float a : areas) {
            // Zero is allowed, as a point lying on an edge may give a flat triangle.
            EXPECT_LE(a, 0.0f) << c.name;  // clockwise
            total -= a;
        }
        // The areas must add up to that of the outline, whichever way it was given: the L, for
        // instance, has 2 + 1 = 3.
        EXPECT_NEAR(total, std::fabs(Triangulator::Area(c.points)), 1e-5f) << c.name;
        // An outline of n points needs at most n - 2 triangles, so five points give no more than 9
        // indices.
        EXPECT_LE(result.size(), 3 * (c.points.size() - 2)) << c.name;
    }
}

TEST(Triangulator, DegenerateInputGivesNothing) {
    EXPECT_TRUE(Triangulator({}).Triangulate().empty());
    EXPECT_TRUE(Triangulator({{0, 0}, {1, 1}}).Triangulate().empty());
    EXPECT_TRUE(Triangulator({{0, 0}, {1, 1}, {2, 2}}).Triangulate().empty());    // on one line
    EXPECT_TRUE(Triangulator({{0, 0}, {0, -1}, {0, -1}}).Triangulate().empty());  // a one-point ground chunk
}

TEST(Triangulator, ANonSimpleOutlineStopsEarlyWithTheEarsInTheOrderFound) {
    // A bow tie: one lobe is clipped, then no ear is left. The ears keep the counter-clockwise
    // working order: the early result is not reversed.
    const std::vector<Vec2> bowTie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {-1, 1}};
    const std::vector<int> result = Triangulator(bowTie).Triangulate();
    ASSERT_FALSE(result.empty());
    EXPECT_LT(result.size(), 3 * (bowTie.size() - 2));
    for (float a : TriangleAreas(bowTie, result)) EXPECT_GT(a, 0.0f);
    // With an index list the early result is renamed too.
    const std::vector<int> named = Triangulator(bowTie, {5, 6, 7, 8, 9}).Triangulate();
    ASSERT_EQ(named.size(), result.size());
    for (std::size_t i = 0; i < result.size(); ++i) EXPECT_EQ(named[i], result[i] + 5);
}

}  // namespace
}  // namespace bix
