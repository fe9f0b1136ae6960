/*
 * Draws UI into the backend's pixel buffer and reads single pixels back, and checks the font and
 * text code below the drawing. The fixture switches pixel drawing on before a test begins; a test
 * places graphics in screen pixels, calls step() so that they are laid out and drawn, then
 * compares colours at chosen points. Image colours are compared exactly, glyph pixels by
 * brightness. The font tests call UiFonts and nextCodePoint without a world, and the wrapping test
 * asks the text for its rows directly, without a step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

class UiDrawTest : public UiTest {
protected:
    // Runs after the base constructor has booted the harness, so each later step() draws into
    // pixels.
    UiDrawTest() { backend().drawPixels(); }

    // A graphic of type G with its lower left corner at `at`, in pixels (canvas scale 1).
    template <class G>
    G& placed(const std::string& name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        // Anchors and pivot all sit at the parent's lower left corner, so the offset is a plain
        // pixel position and the size a plain pixel size.
        SceneObject& o = rectObject(name, {0, 0}, {0, 0}, {0, 0}, at, size, parent);
        return o.add<G>();
    }
    // Takes the coordinates the rectangles use, with y counting up from the bottom of the screen.
    Color32 at(int x, int y) { return backend().pixels()->pixel(x, y); }

    static constexpr Color32 kRed{255, 0, 0, 255};
    static constexpr Color32 kBlack{0, 0, 0, 255};
};

// On the red face a white glyph pixel of coverage c has green and blue of about 255 * c, so it
// counts from roughly 63% coverage. The bare face fails on green and blue.
bool whiteish(Color32 c) { return c.r > 160 && c.g > 160 && c.b > 160; }

// A texture of 3 x 3 blocks of `block` pixels: blue corners, green edges, a red middle.
std::shared_ptr<Texture> ninePatch(int block) {
    // The side is three blocks: 9 pixels for a block of 3, 180 for a block of 60.
    auto texture = std::make_shared<Texture>(3 * block, 3 * block);
    texture->filter = TextureFilter::Point;
    for (int y = 0; y < 3 * block; ++y)
        for (int x = 0; x < 3 * block; ++x) {
            // For a block of 3, columns 0-2 and 6-8 are edges and 3-5 the middle. Edge in both
            // directions makes a corner, in one direction an edge, in neither the centre.
            const bool edgeX = x < block || x >= 2 * block, edgeY = y < block || y >= 2 * block;
            texture->setPixel(x, y, edgeX && edgeY ? Color::blue() : edgeX || edgeY ? Color::green() : Color::red());
        }
    return texture;
}

// The face is checked on any machine. What is expected of the text depends on whether a font file
// is found there.
TEST_F(UiDrawTest, ButtonWithTextIsDrawnWhereItsRectIs) {
    UiImage& face = placed<UiImage>("Button", {100, 100}, {200, 80});
    face.color = Color::red();
    face.sceneObject().add<UiButton>();
    // Stretched over the whole face, so centred text has its middle at the button's centre, (200,
    // 140).
    SceneObject& label = rectObject("Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, &face.sceneObject());
    UiText& text = label.add<UiText>();
    text.text = "OK";
    text.fontSize = 40;
    text.alignment = TextAnchor::MiddleCenter;
    step();
    ASSERT_NE(backend().pixels(), nullptr);
    ASSERT_TRUE(backend().pixels()->valid());
    // The button's face fills its rectangle and nothing outside it.
    struct Probe {
        int x, y;
        Color32 want;
    };
    // The face covers x 100 to 300 and y 100 to 180. Each probe lies one or two pixels inside a
    // corner or just outside a side, so a shift of a few pixels fails.
    const Probe probes[] = {{101, 101, kRed},  {298, 101, kRed},   {101, 178, kRed},  {298, 178, kRed},
                            {98, 140, kBlack}, {302, 140, kBlack}, {200, 98, kBlack}, {200, 182, kBlack}};
    for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.want) << p.x << ", " << p.y;
    // The text's pixels: inside the face, around its centre.
    int count = 0, minX = 10000, maxX = -1, minY = 10000, maxY = -1;
    // Scans the whole screen rather than the face, so that a glyph pixel drawn outside the button
    // widens the bounds and fails below.
    for (int y = 0; y < 768; y += 1)
        for (int x = 0; x < 1366; x += 1)
            if (whiteish(at(x, y))) {
                ++count;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // Without a font nothing may be drawn and the log must say so. The test returns here because
    // the bounds still hold their start values.
    if (world().module<UiWorld>().fonts().findFile("").empty()) {
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(log().contains("No font file"));
        return;
    }
    EXPECT_GT(count, 100);
    EXPECT_GE(minX, 100);
    EXPECT_LE(maxX, 300);
    EXPECT_GE(minY, 100);
    EXPECT_LE(maxY, 180);
    EXPECT_NEAR((minX + maxX) / 2.0, 200.0, 4.0);
    EXPECT_NEAR((minY + maxY) / 2.0, 140.0, 6.0);
    EXPECT_GT(maxX - minX, 40);  // two glyphs of 40 pixels
}

TEST_F(UiDrawTest, ImageKindsGroupsAndCanvasOrder) {
    auto texture = ninePatch(3);
    auto sprite = std::make_shared<Sprite>(texture);

    struct Case {
        const char* name;
        void (*setUp)(UiImage&, const std::shared_ptr<Sprite>&);
        std::vector<std::pair<Vec2, Color32>> probes;  // offsets from the image's lower left
    };
    const Color32 blue{0, 0, 255, 255}, green{0, 255, 0, 255}, red{255, 0, 0, 255}, black{0, 0, 0, 255};
    const Case cases[] = {
        {"horizontal fill from the left",
         [](UiImage& i, const auto&) {
             // Half of 100 pixels ends the fill at x = 50, between the probes at 48 and 52.
             i.kind = ImageKind::Fill;
             i.fillAmount = 0.5f;
         },
         {{{10, 30}, red}, {{48, 30}, red}, {{52, 30}, black}, {{90, 30}, black}}},
        {"horizontal fill from the right",
         [](UiImage& i, const auto&) {
             // A quarter from the right covers x 75 to 100, so 70 stays black and 80 is red.
             i.kind = ImageKind::Fill;
             i.fillAmount = 0.25f;
             i.fillOrigin = 1;
         },
         {{{70, 30}, black}, {{80, 30}, red}, {{98, 30}, red}}},
        {"vertical fill",
         [](UiImage& i, const auto&) {
             // Half of the 60 pixel height fills up to y = 30, between the probes at 28 and 32.
             i.kind = ImageKind::Fill;
             i.fillMethod = FillMethod::Vertical;
             i.fillAmount = 0.5f;
         },
         {{{50, 10}, red}, {{50, 28}, red}, {{50, 32}, black}}},
        {"nine slices keep their corners",
         [](UiImage& i, const auto& s) {
             // The loop has just made the image red; white lets the sprite's own colours through.
             // The 3 pixel borders match the texture's blocks of 3.
             i.sprite = s;
             i.color = Color::white();
             i.kind = ImageKind::NineSlice;
             i.sliceBorder = {3, 3, 3, 3};
         },
         {{{1, 1}, blue}, {{98, 58}, blue}, {{50, 1}, green}, {{1, 30}, green}, {{50, 30}, red}}},
        {"transparent group draws nothing",
         [](UiImage& i, const auto&) { i.sceneObject().add<UiGroup>().alpha = 0; },
         {{{50, 30}, black}}},
    };
    for (const Case& c : cases) {
        UiImage& image = placed<UiImage>(c.name, {200, 200}, {100, 60});
        image.color = Color::red();
        // Runs after the default colour is set, so that a case can replace it.
        c.setUp(image, sprite);
        step();
        for (const auto& [offset, want] : c.probes)
            EXPECT_EQ(at(200 + static_cast<int>(offset.x), 200 + static_cast<int>(offset.y)), want)
                << c.name << " at " << offset.x << ", " << offset.y;
        // The next case draws at the same spot and may expect black there, so this image must be
        // gone.
        image.sceneObject().setActive(false);
    }

    // Canvases draw by sorting order, whatever the order they were made in.
    SceneObject& high = world().create("High");
    // High is made first but sorts above Low (2 against 1), so its green covers the blue. Dropping
    // it to 0 puts it below Low at the next step.
    high.add<Canvas>().sortOrder = 2;
    SceneObject& low = world().create("Low");
    low.add<Canvas>().sortOrder = 1;
    placed<UiImage>("Green", {500, 500}, {50, 50}, &high).color = Color::green();
    placed<UiImage>("Blue", {500, 500}, {50, 50}, &low).color = Color::blue();
    step();
    EXPECT_EQ(at(525, 525), green);
    high.find<Canvas>()->sortOrder = 0;
    step();
    EXPECT_EQ(at(525, 525), blue);

    // A texture view shows its uv rectangle: the lower left third is the blue corner. (The
    // software renderer rounds texture coordinates to whole texels: a large texture keeps that
    // below a pixel.)
    UiTextureView& view = placed<UiTextureView>("View", {700, 100}, {60, 60});
    // The texture is 180 pixels wide, so a third of it is 60 texels on a 60 pixel view, one texel
    // per pixel. Probes 10 and 50 pixels in stay within the blue block.
    view.texture = ninePatch(60);
    view.uvRect = {0, 0, 1.0f / 3, 1.0f / 3};
    step();
    EXPECT_EQ(at(710, 110), blue);
    EXPECT_EQ(at(750, 150), blue);
    // The middle third starts at texel 60, so a probe 30 pixels in reads texel 90, which is red.
    view.uvRect = {1.0f / 3, 1.0f / 3, 1.0f / 3, 1.0f / 3};
    step();
    EXPECT_EQ(at(730, 130), red);
}

TEST(UiFontsTest, WithoutAFontFileTextIsMeasuredWithAFixedAdvance) {
    ScopedLogCapture capture;
    UiFonts fonts;
    // Leaves no folder to search before the first face is asked for, so the result does not depend
    // on the fonts of the machine.
    fonts.folders.clear();
    FontFace& face = fonts.face("", 10);
    EXPECT_FALSE(face.rasterised());
    EXPECT_EQ(face.atlas(), nullptr);
    // At size 10 the fixed advance is 6, so four letters measure 24.
    EXPECT_FLOAT_EQ(face.measure("abcd"), 4 * 6.0f);
    EXPECT_FLOAT_EQ(face.measure("h\xC3\xA9"), 2 * 6.0f);  // one glyph per code point
    EXPECT_EQ(capture.sink.count(LogLevel::Warning, "No font file DejaVuSans.ttf"), 1);
    fonts.face("", 12);
    EXPECT_EQ(capture.sink.count(LogLevel::Warning, "No font file"), 1);  // said once per font
}

TEST(UiFontsTest, CodePointsOfBrokenUtf8AreReplaced) {
    struct Case {
        std::string text;
        std::vector<char32_t> codePoints;
    };
    // A lead byte and the continuation bytes read before the break become one U+FFFD together, and
    // the byte that broke the sequence is read again: E2 82 followed by x gives two code points,
    // not three.
    const Case cases[] = {
        {"Az", {U'A', U'z'}},          {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}},
        {"\x80x", {0xFFFD, U'x'}},     {"\xC3", {0xFFFD}},
        {"\xE2\x82x", {0xFFFD, U'x'}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        // nextCodePoint moves i past what it read, which is what ends the loop, even on broken
        // input.
        for (std::size_t i = 0; i < c.text.size();) got.push_back(nextCodePoint(c.text, i));
        EXPECT_EQ(got, c.codePoints) << c.text;
    }
}

TEST_F(UiDrawTest, TextWrapsAtSpacesToItsWidthAndReportsItsPreferredSize) {
    // Far wider than the text, so the line feed is the one break at first.
    UiText& text = placed<UiText>("Text", {0, 0}, {10000, 100});
    text.text = "Would you like\nto quit the game?";
    const float wide = text.preferredWidth();
    EXPECT_GT(wide, 0.0f);
    std::vector<std::string> rows;
    text.lines(rows);
    EXPECT_EQ(rows, (std::vector<std::string>{"Would you like", "to quit the game?"}));
    // Both anchors are at one point, so this is the rectangle's width. At 60% of the widest row,
    // that row has to wrap.
    text.rectOf()->sizeBeyondAnchors.x = wide * 0.6f;
    text.lines(rows);
    EXPECT_GT(rows.size(), 2u);
    FontFace& face = world().module<UiWorld>().fonts().face("", text.fontSize);
    std::string joined;
    for (const std::string& r : rows) {
        EXPECT_LE(face.measure(r), wide * 0.6f) << r;
        EXPECT_FALSE(r.empty() || r.front() == ' ' || r.back() == ' ') << r;
        // Joining the rows with single spaces must give the whole sentence back, which shows that
        // no word is lost, repeated or moved.
        joined += (joined.empty() ? "" : " ") + r;
    }
    EXPECT_EQ(joined, "Would you like to quit the game?");
    EXPECT_FLOAT_EQ(text.preferredWidth(), wide);  // unwrapped
    // Two rows from the line feed, although the narrow rectangle now shows more.
    EXPECT_FLOAT_EQ(text.preferredHeight(), 2 * face.lineHeight());
    text.wrap = false;
    text.lines(rows);
    EXPECT_EQ(rows.size(), 2u);
}

}  // namespace
}  // namespace engine::testing
