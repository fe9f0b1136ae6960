// Rectangle masks: what lies below a mask is drawn, in the software picture, only inside it, nested
// masks clip to their overlap, and a pointer outside a mask hits nothing below it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/UiRectMask.h"
#include "engine/ui/Widgets.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

// The pixels of one colour: how many, and the box around them (lower left origin).
struct Area {
    int count = 0;
    int left = 0, bottom = 0, right = 0, top = 0;  // right and top excluded
};

class UiRectMaskTest : public UiTest {
protected:
    UiRectMaskTest() { backend().drawPixels(); }

    // A UI object whose rectangle covers the screen rectangle, under a parent whose lower left corner
    // is at `parentAt` (the canvas's: the origin).
    SceneObject& at(const std::string& name, const Rect& screen, SceneObject* parent = nullptr,
                    Vec2 parentAt = {0, 0}) {
        return rectObject(name, {0, 0}, {0, 0}, {0, 0}, screen.position() - parentAt, screen.size(), parent);
    }
    SceneObject& masked(const std::string& name, const Rect& screen, SceneObject* parent = nullptr,
                        Vec2 parentAt = {0, 0}) {
        SceneObject& o = at(name, screen, parent, parentAt);
        o.add<UiRectMask>();
        return o;
    }
    static UiImage& paint(SceneObject& o, Color color) {
        UiImage& image = o.add<UiImage>();
        image.color = color;
        return image;
    }

    Area areaOf(Color32 colour) {
        backend().pixels()->readPixels(pixels);
        Area a{0, 100000, 100000, -1, -1};
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1366; ++x)
                if (pixels[static_cast<std::size_t>(y) * 1366 + static_cast<std::size_t>(x)] == colour) {
                    ++a.count;
                    a.left = std::min(a.left, x);
                    a.bottom = std::min(a.bottom, y);
                    a.right = std::max(a.right, x + 1);
                    a.top = std::max(a.top, y + 1);
                }
        if (a.count == 0) a = {};
        return a;
    }
    static void expectArea(const Area& a, int left, int bottom, int right, int top, const std::string& what) {
        EXPECT_EQ(a.count, (right - left) * (top - bottom)) << what;
        if (a.count == 0) return;
        EXPECT_EQ(a.left, left) << what;
        EXPECT_EQ(a.bottom, bottom) << what;
        EXPECT_EQ(a.right, right) << what;
        EXPECT_EQ(a.top, top) << what;
    }
    int quads() { return world().module<UiWorld>().lastQuadCount(); }

    std::vector<Color32> pixels;
};

// The mask covers x 100..500, y 100..400 of the screen.
TEST_F(UiRectMaskTest, AChildIsDrawnOnlyWhereItLiesInsideTheMask) {
    struct Case {
        const char* name;
        Rect child;
        bool maskOn;
        int left, bottom, right, top;  // the red pixels expected
    };
    const Case cases[] = {
        {"inside", {150, 150, 100, 100}, true, 150, 150, 250, 250},
        {"partly outside, right and top", {450, 350, 100, 100}, true, 450, 350, 500, 400},
        {"partly outside, left and bottom", {50, 60, 100, 100}, true, 100, 100, 150, 160},
        {"over the whole mask", {0, 0, 1366, 768}, true, 100, 100, 500, 400},
        {"wholly outside", {600, 150, 100, 100}, true, 0, 0, 0, 0},
        {"touching the mask's right edge from outside", {500, 150, 50, 50}, true, 0, 0, 0, 0},
        {"partly outside, mask switched off", {450, 350, 100, 100}, false, 450, 350, 550, 450},
    };
    for (const Case& c : cases) {
        SceneObject& mask = masked("Mask", {100, 100, 400, 300});
        mask.find<UiRectMask>()->setEnabled(c.maskOn);
        paint(at("Child", c.child, &mask, {100, 100}), Color::red());
        step();
        expectArea(areaOf(kRed), c.left, c.bottom, c.right, c.top, c.name);
        // A child that cannot show is left out of the picture's geometry.
        EXPECT_EQ(quads(), c.right > c.left ? 1 : 0) << c.name;
        world().destroyNow(mask);
    }
}

// Outer mask x 100..500, y 100..400; inner mask, below it, x 300..600, y 50..250.
TEST_F(UiRectMaskTest, NestedMasksClipToTheirOverlapAndAMaskDrawsItsOwnGraphicUnclipped) {
    SceneObject& outer = masked("Outer", {100, 100, 400, 300});
    paint(outer, Color::blue());
    SceneObject& inner = masked("Inner", {300, 50, 300, 200}, &outer, {100, 100});
    paint(inner, Color::green());
    paint(at("Deep", {250, 200, 400, 300}, &inner, {300, 50}), Color::red());
    step();
    // The deep child shows in the overlap of both masks only.
    expectArea(areaOf(kRed), 300, 200, 500, 250, "below both masks");
    // The inner mask's own graphic is clipped by the outer mask, not by itself.
    expectArea(areaOf(kGreen), 300, 100, 500, 200, "the inner mask's graphic");
    EXPECT_EQ(areaOf({0, 0, 255, 255}).count, 400 * 300 - 200 * 150) << "the outer mask's graphic, unclipped";
    EXPECT_EQ(backend().pixels()->pixel(550, 150), kBlack) << "inside the inner mask, outside the outer one";

    // Masks that do not overlap leave nothing below them on the screen.
    inner.find<UiRect>()->anchorOffset = {450, 0};
    step();
    EXPECT_EQ(areaOf(kRed).count, 0);
    EXPECT_EQ(areaOf(kGreen).count, 0);
}

// A mask with fractional edges: a pixel is drawn exactly when a pointer at its centre hits what is
// drawn there, so drawing and hit tests take one area.
TEST_F(UiRectMaskTest, APixelIsDrawnExactlyWhenAPointerAtItsCentreHitsTheChild) {
    SceneObject& mask = masked("Mask", {100.4f, 100.6f, 200.2f, 100.5f});  // x 100.4..300.6, y 100.6..201.1
    SceneObject& child = at("Child", {0, 0, 1366, 768}, &mask, {100.4f, 100.6f});
    paint(child, Color::red());
    step();
    // The pixels whose centres lie inside: columns 100..300, rows 101..200.
    expectArea(areaOf(kRed), 100, 101, 301, 201, "the mask's pixels");
    std::vector<UiHit> hits;
    PointerData pointer;
    for (int y = 95; y < 206; ++y)
        for (int x = 95; x < 306; ++x) {
            if (y > 105 && y < 196 && x > 105 && x < 296) continue;  // the band around the edges
            pointer.at = {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            hub->hitTestAll(pointer, hits);
            const bool hit = !hits.empty() && hits.front().object.get() == &child;
            EXPECT_EQ(backend().pixels()->pixel(x, y) == kRed, hit) << x << ", " << y;
        }
}

// A backdrop over the screen lies under everything; the mask covers x 100..500, y 100..400, its
// button's face x 50..600, y 150..250 (partly outside on both sides), and an inner mask x 300..600,
// y 50..250 holds a deep graphic over the whole screen.
TEST_F(UiRectMaskTest, APointerOutsideAMaskHitsNothingBelowItAndInsideItHitsAsBefore) {
    SceneObject& backdrop = at("Backdrop", {0, 0, 1366, 768});
    backdrop.add<UiHitArea>();
    SceneObject& mask = masked("Mask", {100, 100, 400, 300});
    SceneObject& inner = masked("Inner", {300, 50, 300, 200}, &mask, {100, 100});
    at("Deep", {0, 0, 1366, 768}, &inner, {300, 50}).add<UiHitArea>();
    // The button takes the clicks of its face, a child of its own.
    SceneObject& button = at("Button", {50, 150, 550, 100}, &mask, {100, 100});
    int clicks = 0;
    button.add<UiButton>().clicked.add([&] { ++clicks; });
    at("Face", {50, 150, 550, 100}, &button, {50, 150}).add<UiHitArea>();
    step();

    struct Case {
        const char* name;
        Vec2 point;
        const char* hits;  // the objects hit, front-most first
        int clicks;        // of a tap there
    };
    const Case cases[] = {
        {"on the face inside both masks", {450, 200}, "Face Deep Backdrop", 1},
        {"on the face at the mask's left edge (in)", {100, 200}, "Face Backdrop", 1},
        {"on the face just left of the mask", {99.5f, 200}, "Backdrop", 0},
        {"on the face just inside the right edge", {499.5f, 200}, "Face Deep Backdrop", 1},
        {"on the face at the mask's right edge (out)", {500, 200}, "Backdrop", 0},
        {"on the face right of the mask", {550, 200}, "Backdrop", 0},
        {"inside both masks, off the face", {320, 120}, "Deep Backdrop", 0},
        {"inside the inner mask only", {550, 80}, "Backdrop", 0},
        {"inside the outer mask only", {200, 300}, "Backdrop", 0},
    };
    std::vector<UiHit> hits;
    PointerData pointer;
    int finger = 0;
    for (const Case& c : cases) {
        pointer.at = c.point;
        hub->hitTestAll(pointer, hits);
        std::string names;
        for (const UiHit& h : hits) names += (names.empty() ? "" : " ") + h.object->name();
        EXPECT_EQ(names, c.hits) << c.name;
        // A tap there reaches the button (through its face) only inside the mask.
        clicks = 0;
        ++finger;
        press(finger, c.point);
        step();
        lift(finger, c.point);
        step();
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

}  // namespace
}  // namespace engine::testing
