/*
 * Checks the rotation, matrix, colour, camera and rectangle helpers against values worked out by
 * hand or by the plain operators. Helpers that write into an argument are given one with old
 * contents, so a component left unwritten is noticed. Where a helper draws random numbers, a
 * ScriptedRandom in the test supplies them in order, which makes the result exact and shows how
 * many draws each call takes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "framework/extensions/CameraExtension.h"
#include "framework/extensions/ColorExtension.h"
#include "framework/extensions/QuaternionExtension.h"
#include "framework/extensions/RectExtension.h"
#include "tests/framework/extensions/ScriptedRandom.h"

namespace bix {
namespace {

using engine::Color;
using engine::Quat;
using engine::Rect;
using engine::Vec3;

void expectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

TEST(QuaternionExtensionTest, TurnsInThePlane) {
    // The target is straight above the origin in x and y, so the turn is 90 degrees about Z and
    // carries the x axis onto the y axis. The z values 5 and -2 must not tilt it.
    const Quat q = QuaternionExtension::LookRotation2D({1, 1, 5}, {1, 3, -2});
    const Vec3 p = q * Vec3{1, 0, 0};
    EXPECT_NEAR(p.x, 0, 1e-5f);
    EXPECT_NEAR(p.y, 1, 1e-5f);
    // With the same x and y there is no direction to face, and the result is the identity even
    // though z differs.
    EXPECT_EQ(QuaternionExtension::LookRotation2D({2, 2, 0}, {2, 2, 7}), Quat::identity());

    testing::ScriptedRandom random;
    random.ints = {359};
    EXPECT_TRUE(engine::approxEqual(QuaternionExtension::RandomZ(), Quat::aboutZ(359)));
    // The scripted 359 alone would not reveal the upper bound that was asked for, so the recorded
    // range is checked as well.
    EXPECT_EQ(random.intRanges.back().max, 360);

    const Quat r = Quat::euler(30, 40, 50);
    const Vec3 point{1, 2, 3};
    const Vec3 full = r * point;
    // MulSkipZ takes the point's z as 0 but writes all three results. MulXY uses the whole point
    // and writes 0 to z; MulX does so for y too. The results differ because r tilts z into x and
    // y.
    const Vec3 flat = r * Vec3{1, 2, 0};
    Vec3 out{9, 9, 9};
    QuaternionExtension::MulSkipZ(out, r, point);
    EXPECT_NEAR(out.x, flat.x, 1e-5f);
    EXPECT_NEAR(out.y, flat.y, 1e-5f);
    EXPECT_NEAR(out.z, flat.z, 1e-5f);
    QuaternionExtension::MulXY(out, r, point);
    EXPECT_NEAR(out.x, full.x, 1e-5f);
    EXPECT_NEAR(out.y, full.y, 1e-5f);
    EXPECT_EQ(out.z, 0.0f);
    QuaternionExtension::MulX(out, r, point);
    EXPECT_NEAR(out.x, full.x, 1e-5f);
    EXPECT_EQ(out.y, 0.0f);

    const std::vector<Vec3> input{{1, 0, 0}, {0, 1, 0}};
    std::vector<Vec3> output(4);
    // Two results go to indices 2 and 3 and the slots before them stay untouched. The quarter turn
    // takes (1, 0) to (0, 1) and (0, 1) to (-1, 0).
    QuaternionExtension::Mul(input, Quat::aboutZ(90), output, 2, 2);
    EXPECT_EQ(output[0], Vec3());
    EXPECT_NEAR(output[2].y, 1, 1e-5f);
    EXPECT_NEAR(output[3].x, -1, 1e-5f);
    // This request would need five slots and the output has four.
    EXPECT_THROW(QuaternionExtension::Mul(input, r, output, 3, 2), std::out_of_range);
    EXPECT_EQ(QuaternionExtension::ToQuaternion(QuaternionExtension::ToVector4(r)), r);
}

TEST(MatrixExtensionTest, ProductIntoAThirdMatrix) {
    // Both matrices mix a move, a turn and an uneven scale, so swapping the factors would change
    // the product.
    const engine::Mat4 a = engine::Mat4::trs({1, 2, 3}, Quat::euler(10, 20, 30), {1, 2, 1});
    const engine::Mat4 b = engine::Mat4::trs({-4, 0, 1}, Quat::euler(0, 90, 0), {3, 1, 1});
    engine::Mat4 result;
    MatrixExtension::Mul(result, a, b);
    const engine::Mat4 expected = a * b;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(result(i, j), expected(i, j), 1e-5f);
    }
}

TEST(ColorExtensionTest, ChannelsAndTexts) {
    // Alpha comes first in the arguments but last in the colour; 128 / 255 is 0.5019608.
    expectColor(ColorExtension::FromArgb(255, 255, 0, 128), {1, 0, 0.5019608f, 1});
    // The expected digits fit scaling by 256, dropping the fraction and clamping to 0..255. So
    // 0.75 becomes 192, or C0, where scaling by 255 would give BF; 1 would reach 256 and is held
    // at FF, and -0.5 and 2 are clamped as well.
    const struct {
        Color c;
        const char* hex;
    } hexes[] = {{{0.75f, 0.75f, 0.75f}, "C0C0C0"},
                 {{0.5f, 0, 0.999f}, "8000FF"},
                 {{1, 1, 1}, "FFFFFF"},
                 {{-0.5f, 2, 0.001f}, "00FF00"}};
    for (const auto& h : hexes) EXPECT_EQ(ColorExtension::ToHex(h.c), h.hex);
    EXPECT_EQ(ColorExtension::SetAlpha(Color::red(), 0.25f), Color(1, 0, 0, 0.25f));
    // Adding to a channel does not clamp, so green may go beyond 1.
    EXPECT_EQ(ColorExtension::AddGreen(Color::red(), 2), Color(1, 2, 0, 1));
    EXPECT_EQ(ColorExtension::SetAlpha32(engine::Color32{1, 2, 3, 4}, 200), engine::Color32(1, 2, 3, 200));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN channel counts as the same as NaN, which an ordinary == would deny. Alpha takes part
    // in the comparison.
    EXPECT_TRUE(ColorExtension::IsSameAs({nan, 0, 0, 1}, {nan, 0, 0, 1}));
    EXPECT_FALSE(ColorExtension::IsSameAs({0, 0, 0, 1}, {0, 0, 0, 0.5f}));

    // The first half of t runs from the start colour to white, the second from white to the end
    // colour. At 0.25 black is half way to white, and at 0.75 white is half way to red.
    const struct {
        float t;
        Color c;
    } path[] = {{0, Color::black()},
                {0.25f, {0.5f, 0.5f, 0.5f, 1}},
                {0.5f, Color::white()},
                {0.75f, {1, 0.5f, 0.5f, 1}},
                {1, Color::red()}};
    for (const auto& p : path) expectColor(ColorExtension::LerpThroughWhite(Color::black(), Color::red(), p.t), p.c);

    testing::ScriptedRandom random;
    // The first call takes three draws and sets alpha to 1; the second goes on from 0.4 and takes
    // four, the last one for alpha.
    random.floats = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    EXPECT_EQ(ColorExtension::Random(), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(ColorExtension::RandomWithAlpha(), Color(0.4f, 0.5f, 0.6f, 0.7f));
}

TEST(HSBColorTest, ConversionsAndShortWayLerp) {
    // Hue is a fraction of a full turn: green at 120 degrees is 1/3 and (1, 0, 0.5) at 330 degrees
    // is 0.9166667. Grey and black have no hue, so 0 is given.
    const struct {
        Color c;
        float h, s, b;
    } cases[] = {
        {Color::red(), 0, 1, 1},         {Color::green(), 1.0f / 3, 1, 1},    {{0.5f, 0.5f, 0.5f, 1}, 0, 0, 0.5f},
        {Color::blue(), 2.0f / 3, 1, 1}, {{1, 0, 0.5f, 1}, 0.9166667f, 1, 1}, {Color::black(), 0, 0, 0}};
    for (const auto& c : cases) {
        const HSBColor hsb = HSBColor::FromColor(c.c);
        EXPECT_NEAR(hsb.h, c.h, 1e-5f);
        EXPECT_NEAR(hsb.s, c.s, 1e-5f);
        EXPECT_NEAR(hsb.b, c.b, 1e-5f);
        if (c.c.r + c.c.g + c.c.b > 0) expectColor(hsb.ToColor(), c.c);
    }
    expectColor(HSBColor(0.5f, 1, 1).ToColor(), {0, 1, 1, 1});
    // A hue beyond 1 is not wrapped round to 0.5: the colour turns black and keeps its alpha.
    expectColor(HSBColor(1.5f, 1, 1, 0.5f).ToColor(), {0, 0, 0, 0.5f});
    // From 0.95 to 0.05 the short way crosses 1 and is only 0.1 long, so the middle is 1.0 and not
    // 0.5.
    const HSBColor mid = HSBColor::Lerp({0.95f, 1, 1}, {0.05f, 1, 1}, 0.5f);
    EXPECT_NEAR(mid.h, 1.0f, 1e-5f);
    // At brightness 0 the hue and saturation carry no visible colour. Both are taken from the
    // other end, and only the brightness is blended.
    const HSBColor fromBlack = HSBColor::Lerp({0.2f, 0.1f, 0}, {0.6f, 0.9f, 1}, 0.5f);
    EXPECT_EQ(fromBlack.h, 0.6f);
    EXPECT_EQ(fromBlack.s, 0.9f);
    EXPECT_EQ(fromBlack.b, 0.5f);
    EXPECT_EQ(HSBColor(0.5f, 0.25f, 1).ToString(), "H:0.5 S:0.25 B:1");
}

TEST(CameraExtensionTest, FrustumFormulas) {
    // The angle is the full vertical one in degrees: 2 * 10 * tan(30) is 11.547. The next two
    // calls solve the same equation for the angle and for the distance.
    EXPECT_NEAR(CameraExtension::GetFrustumHeight(10, 60), 11.547f, 1e-3f);
    EXPECT_NEAR(CameraExtension::GetFieldOfView(10, 11.547f), 60.0f, 1e-3f);
    EXPECT_NEAR(CameraExtension::GetDistanceFromFrustumHeight(11.547f, 60), 10.0f, 1e-3f);
    // One tangent serves both WithTangent forms, so a caller with a fixed angle need not pass it
    // again.
    const float tangent = CameraExtension::GetCurrentTangent(60);
    EXPECT_NEAR(CameraExtension::GetFrustumHeightWithTangent(10, tangent), 11.547f, 1e-3f);
    EXPECT_NEAR(CameraExtension::GetDistanceFromFrustumHeightWithTangent(11.547f, tangent), 10.0f, 1e-3f);
    EXPECT_EQ(CameraExtension::GetFrustumWidthFromHeight(2, 1.5f), 3.0f);
}

TEST(RectExtensionTest, IntersectionByTheGivenFormula) {
    // Two rectangles intersect when twice the x difference is below the summed widths, and
    // likewise for y and heights. In the fifth case 2 * 9 is 18, not below 12. Negative sizes
    // count by magnitude: in the last case 2 is below 4.
    const struct {
        Rect a, b;
        bool intersect;
    } cases[] = {
        {{0, 0, 2, 2}, {0, 0, 4, 4}, true},
        {{0, 0, 2, 2}, {3, 0, 4, 4}, false},  // x differs by exactly half the summed widths
        {{0, 0, 2, 2}, {2.9f, 0, 4, 4}, true},
        {{0, 0, 2, 2}, {0, 3, 4, 4}, false},    // y differs by exactly half the summed heights
        {{0, 0, 10, 10}, {9, 0, 2, 2}, false},  // overlapping corner rectangles: the formula reads x, y as centres
        {{5, 5, -2, -2}, {4, 4, -2, -2}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RectExtension::Intersect(c.a, c.b), c.intersect) << c.b.x << "," << c.b.y;
        EXPECT_EQ(RectExtension::isIntersect(c.b, c.a), c.intersect);
    }
}

TEST(RectExtensionTest, EdgesMovesAndRandomPoints) {
    // The fields are x, y, width and height, so the right edge is at 4 and the top of the y range
    // at 6. Moving a minimum keeps the opposite edge and changes the size: SetYMin to 0 gives
    // height 6. An edge moved past the other gives a negative size, as with SetXMin to 5.
    const Rect r{1, 2, 3, 4};
    EXPECT_EQ(RectExtension::SetXMax(r, 10), Rect(1, 2, 9, 4));
    EXPECT_EQ(RectExtension::AddXMin(r, 1), Rect(2, 2, 2, 4));
    EXPECT_EQ(RectExtension::SetXMin(r, 5), Rect(5, 2, -1, 4));
    EXPECT_EQ(RectExtension::AddYMin(r, 1), Rect(1, 3, 3, 3));
    EXPECT_EQ(RectExtension::AddYMax(r, 1), Rect(1, 2, 3, 5));
    EXPECT_EQ(RectExtension::SetYMin(r, 0), Rect(1, 0, 3, 6));
    EXPECT_EQ(RectExtension::SetYMax(r, 3), Rect(1, 2, 3, 1));
    EXPECT_EQ(RectExtension::AddXMax(r, -1), Rect(1, 2, 2, 4));
    EXPECT_EQ(RectExtension::Add(r, Vec3{1, 1, 9}), Rect(2, 3, 3, 4));
    EXPECT_EQ(RectExtension::AddWidth(RectExtension::AddHeight(r, 1), 2), Rect(1, 2, 5, 5));
    EXPECT_EQ(RectExtension::GetRightSide(r), 4.0f);
    EXPECT_EQ(RectExtension::GetRightSide(r, 1), 5.0f);
    EXPECT_EQ(RectExtension::GetHorizontalAverage(engine::RectOffset{3, 4, 0, 0}), 3.5f);

    testing::ScriptedRandom random;
    // Each point draws x before y, so the four values make (2, 5) and then (3, 6), both inside the
    // rectangle.
    random.floats = {2, 5, 3, 6};
    EXPECT_EQ(RectExtension::RandomV2(r), engine::Vec2(2, 5));
    EXPECT_EQ(RectExtension::RandomV3(r), Vec3(3, 6, 0));
}

}  // namespace
}  // namespace bix
