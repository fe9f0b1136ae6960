/*
 * Drives buttons, scrollbars, sliders, control tints and layout components through simulated
 * touches and direct calls, then compares events, values and rectangles with numbers worked out by
 * hand. The button and scrollbar tests share a screen spawned from a JSON template, whose controls
 * call a recording component by method name. The slider, tint and layout tests build their own
 * objects in code. Touches are queued on the fixture and followed by a step before the result is
 * read, while values set from code are checked at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Widgets.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

// A screen's own component with the operations its controls are bound to.
class ColorPicker : public Script {
public:
    std::vector<int> colors;
    std::vector<float> volumes;

    // The strings given here are what a template's "method" entries are matched against, so
    // renaming one breaks the binding in kPicker.
    template <class M>
    static void methods(M& m) {
        m("OnColorButton", &ColorPicker::OnColorButton);
        m("OnVolume", &ColorPicker::OnVolume);
    }
    void OnColorButton(int index) { colors.push_back(index); }
    void OnVolume(float value) { volumes.push_back(value); }
};

// Swatch covers x 100..180, y 100..140 of the screen. Its first binding carries the constant 3,
// whereas the scrollbar's carries none, so OnVolume receives the value of the event. References go
// by object id, and the scrollbar's handle names object 13, which is listed after it.
constexpr const char* kPicker = R"({"kind":"template","version":1,"objects":[
  {"id":1,"name":"Picker","components":[{"id":2,"type":"Canvas"},{"id":3,"type":"UiGraphicHitTester"},
                                        {"id":4,"type":"ColorPicker"}]},
  {"id":5,"name":"Swatch","parent":1,"components":[
    {"id":6,"type":"UiRect","fields":{"anchorLo":{"x":0,"y":0},"anchorHi":{"x":0,"y":0},"pivot":{"x":0,"y":0},
                                      "anchorOffset":{"x":100,"y":100},"sizeBeyondAnchors":{"x":80,"y":40}}},
    {"id":7,"type":"UiImage","fields":{"color":{"r":1,"g":0,"b":0,"a":1}}},
    {"id":8,"type":"UiButton","fields":{"clicked":{"bindings":[
      {"target":{"obj":1},"method":"OnColorButton","argument":1,"int":3},
      {"target":{"obj":1},"method":"Missing"}]}}}]},
  {"id":9,"name":"Volume","parent":1,"components":[
    {"id":10,"type":"UiRect","fields":{"sizeBeyondAnchors":{"x":300,"y":20}}},
    {"id":11,"type":"UiImage"},
    {"id":12,"type":"UiScrollbar","fields":{"size":0.25,"handle":{"obj":13},"changed":{"bindings":[
      {"target":{"obj":1},"method":"OnVolume","argument":6}]}}}]},
  {"id":13,"name":"Handle","parent":9,"components":[{"id":14,"type":"UiRect","fields":{
      "sizeBeyondAnchors":{"x":0,"y":0}}},{"id":15,"type":"UiImage"}]}]})";

class UiWidgetsTest : public UiTest {
protected:
    UiWidgetsTest() {
        // The template refers to the component by this name, so the type is registered before the
        // template is loaded and spawned.
        world().catalog().add<ColorPicker>("ColorPicker");
        writeResource("Screens/Picker.tpl.json", kPicker);
        auto tpl = world().assets().load<ObjectTemplate>("Screens/Picker");
        // A failed load or spawn leaves both pointers null instead of crashing here; tests that
        // use the screen assert on picker before touching it.
        screen = tpl ? world().spawn(*tpl) : nullptr;
        picker = screen ? screen->find<ColorPicker>() : nullptr;
        step();
    }
    // Requires a spawned screen and an existing name, as neither lookup is checked for null.
    SceneObject* child(const char* name) const { return &screen->transform().find(name)->sceneObject(); }

    SceneObject* screen = nullptr;
    ColorPicker* picker = nullptr;
};

TEST_F(UiWidgetsTest, ButtonBoundInATemplateCallsItsOperationWithItsConstant) {
    ASSERT_NE(picker, nullptr);
    press(0, {140, 120});
    step();
    EXPECT_TRUE(picker->colors.empty());  // a click needs the release
    lift(0, {140, 120});
    step();
    EXPECT_EQ(picker->colors, (std::vector<int>{3}));
    // The second binding names an operation nobody has.
    EXPECT_TRUE(log().contains("has the operation 'Missing'"));
    // Bindings run before listeners added in code; a button that is not interactable is silent.
    UiButton& button = *child("Swatch")->find<UiButton>();
    // Holds how many colours were recorded when the listener ran. The tap left one and this press
    // adds another through the binding, so 2 shows the binding ran first; the reverse order would
    // give 1.
    std::vector<std::size_t> seenAt;
    button.clicked.add([&] { seenAt.push_back(picker->colors.size()); });
    button.press();
    EXPECT_EQ(seenAt, (std::vector<std::size_t>{2}));
    button.interactable = false;
    button.press();
    // The button's own flag goes back on below, so the last press is silenced by the group alone.
    child("Swatch")->add<UiGroup>().interactable = false;
    button.interactable = true;
    button.press();
    EXPECT_EQ(picker->colors.size(), 2u);
}

TEST_F(UiWidgetsTest, ScrollbarValueSetFromCodeFiresOnceAndClamps) {
    ASSERT_NE(picker, nullptr);
    UiScrollbar& bar = *child("Volume")->find<UiScrollbar>();
    std::vector<float> heard;
    bar.changed.add([&](float v) { heard.push_back(v); });
    struct Row {
        float set, value;
        std::vector<float> fired;  // what this call fires
    };
    // The rows run in order on one bar, each starting from the value the previous one left. Thus
    // 3.0 fires nothing: it clamps to 1.0, where 1.7 had already put the bar.
    const Row rows[] = {
        {0.5f, 0.5f, {0.5f}}, {0.5f, 0.5f, {}}, {1.7f, 1.0f, {1.0f}}, {3.0f, 1.0f, {}}, {-2.f, 0.0f, {0.0f}},
    };
    for (const Row& r : rows) {
        heard.clear();
        picker->volumes.clear();
        bar.setValue(r.set);
        EXPECT_FLOAT_EQ(bar.value(), r.value) << r.set;
        EXPECT_EQ(heard, r.fired) << r.set;
        EXPECT_EQ(picker->volumes, r.fired) << r.set;  // the stored binding passes the value on
    }
    heard.clear();
    bar.setValueWithoutNotify(0.75f);
    EXPECT_TRUE(heard.empty());
    // The handle covers a quarter of the bar where the value puts it.
    const UiRect& handle = *child("Volume")->transform().find("Handle")->sceneObject().find<UiRect>();
    // A handle of size 0.25 leaves 0.75 of the bar to travel, so value 0.75 puts its left edge at
    // 0.5625 and its right edge at 0.8125.
    EXPECT_FLOAT_EQ(handle.anchorLo.x, 0.75f * 0.75f);
    EXPECT_FLOAT_EQ(handle.anchorHi.x, 0.75f * 0.75f + 0.25f);
    // In steps: 5 steps are 0, 0.25 ... 1.
    bar.steps = 5;
    // Five steps lie 0.25 apart, and 0.3 is nearest to 0.25.
    bar.setValue(0.3f);
    EXPECT_FLOAT_EQ(bar.value(), 0.25f);
}

TEST_F(UiWidgetsTest, DraggingTheScrollbarMovesItsValue) {
    ASSERT_NE(picker, nullptr);
    UiScrollbar& bar = *child("Volume")->find<UiScrollbar>();
    // The bar spans x 533..833 at y 384; with a quarter handle its free length is 225 pixels.
    press(0, {683, 384});
    step();
    // The pointer drags the handle's centre, which is half a handle (37.5 pixels) from the bar's
    // left end at value 0. For 0.8 that gives 533 + 37.5 + 180 = 750.5.
    moveTo(0, {533 + 37.5f + 225 * 0.8f, 384});
    step();
    EXPECT_NEAR(bar.value(), 0.8f, 1e-4f);
    moveTo(0, {2000, 384});
    step();
    EXPECT_FLOAT_EQ(bar.value(), 1.0f);
    lift(0, {2000, 384});
    step();
    // One event for each of the two moves; the press and the release add none.
    EXPECT_EQ(picker->volumes.size(), 2u);
}

TEST_F(UiWidgetsTest, SliderClampsAndRoundsToWholeNumbers) {
    SceneObject& o = rectObject("Slider", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 20});
    UiSlider& s = o.add<UiSlider>();
    SceneObject& fillObject = rectObject("Fill", {0, 0}, {0, 1}, {0, 0.5f}, {}, {0, 0}, &o);
    s.fill = fillObject.find<UiRect>();
    s.minValue = 2;
    s.maxValue = 12;
    s.wholeNumbers = true;
    int fired = 0;
    s.changed.add([&](float) { ++fired; });
    // 4.6 rounds to 5, which is (5 - 2) / (12 - 2) = 0.3 of the range, and the fill's right anchor
    // follows that fraction.
    s.setValue(4.6f);
    EXPECT_FLOAT_EQ(s.value(), 5.0f);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.3f);
    EXPECT_FLOAT_EQ(fillObject.find<UiRect>()->anchorHi.x, 0.3f);
    s.setValue(5.2f);  // rounds to the same value: no event
    s.setValue(40);
    EXPECT_FLOAT_EQ(s.value(), 12.0f);
    EXPECT_EQ(fired, 2);
}

TEST_F(UiWidgetsTest, ControlTintFollowsPointerAndCanvasGroups) {
    SceneObject& o = box("Tinted", {1000, 600}, {100, 100});
    UiButton& button = o.add<UiButton>();
    // Without a fade the tint reaches its new colour within the single step taken before each
    // check.
    button.colors.fadeDuration = 0;
    step();
    UiGraphic& g = *o.find<UiGraphic>();
    EXPECT_EQ(g.tint, button.colors.normal);
    press(0, {1000, 600});
    step();
    EXPECT_EQ(g.tint, button.colors.pressed);
    lift(0, {1000, 600});
    step();
    EXPECT_EQ(button.state(), ControlState::Selected);  // pressing selected it
    EXPECT_EQ(g.tint, button.colors.selected);
    o.add<UiGroup>().interactable = false;
    step();
    EXPECT_EQ(g.tint, button.colors.disabled);
}

// Each case sets up one layout on a fresh panel with three children and checks where they land.
// The panel's top edge is at y 200, so a child 20 high placed against it has its lower edge at
// 180.
TEST_F(UiWidgetsTest, RowAndGridLayoutsPlaceTheirChildren) {
    struct Case {
        const char* name;
        void (*setUp)(SceneObject&);
        std::vector<Vec2> lowerLeft;  // children's lower left corners in screen pixels
    };
    // A 400 x 100 panel with its lower left corner at (100, 100); children are 50 x 20.
    const Case cases[] = {
        {"row from the left",
         [](SceneObject& p) {
             auto& row = p.add<UiRowLayout>();
             // The 10 insets the left edge and the 5 the top: the first child starts at x 110, y
             // 200 - 5 - 20 = 175, and the next ones follow every 50 + 5 pixels.
             row.padding = {10, 0, 5, 0};
             row.spacing = 5;
             row.expandWidth = false;
         },
         {{110, 175}, {165, 175}, {220, 175}}},
        {"row centred",
         [](SceneObject& p) {
             auto& row = p.add<UiRowLayout>();
             // The row is 3 * 50 + 2 * 10 = 170 wide, leaving 115 on either side, hence x 215.
             row.spacing = 10;
             row.expandWidth = false;
             row.childAlignment = TextAnchor::MiddleCenter;
         },
         {{215, 140}, {275, 140}, {335, 140}}},
        {"row controlling sizes",
         [](SceneObject& p) {
             auto& row = p.add<UiRowLayout>();
             row.spacing = 8;
             // The children share the width left after spacing: (400 - 16) / 3 = 128 each, so they
             // start 136 apart. Their height stays 20.
             row.controlWidth = true;
         },
         {{100, 180}, {236, 180}, {372, 180}}},
        {"column from the top",
         [](SceneObject& p) {
             auto& col = p.add<UiRowLayout>();
             col.vertical = true;
             col.expandHeight = false;
             col.spacing = 2;
         },
         {{100, 180}, {100, 158}, {100, 136}}},
        {"grid of two columns from the lower right",
         [](SceneObject& p) {
             auto& grid = p.add<UiGridLayout>();
             grid.cellSize = {50, 20};
             grid.spacing = {4, 6};
             grid.constraint = GridConstraint::FixedColumns;
             grid.constraintCount = 2;
             // Filling starts at the lower right cell and goes left, then up. Two rows take 46
             // pixels below the top edge, so the lower row is at y 154 and the third child sits
             // above the first at y 180.
             grid.startCorner = GridCorner::LowerRight;
         },
         {{154, 154}, {100, 154}, {154, 180}}},
    };
    for (const Case& c : cases) {
        SceneObject& panel = rectObject(c.name, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 100});
        std::vector<UiRect*> kids;
        for (int i = 0; i < 3; ++i)
            kids.push_back(
                rectObject("Child", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {50, 20}, &panel).find<UiRect>());
        c.setUp(panel);
        // Runs the layout immediately, so the corners can be read without a step.
        Canvas::layoutNow();
        for (std::size_t i = 0; i < kids.size(); ++i) {
            std::array<Vec3, 4> corners;
            kids[i]->worldCorners(corners);
            EXPECT_TRUE(approxEqual(corners[0].xy(), c.lowerLeft[i], 1e-3f))
                << c.name << " child " << i << ": " << corners[0].x << ", " << corners[0].y;
        }
        // All panels occupy the same rectangle; a finished one is switched off, not destroyed,
        // before the next case.
        panel.setActive(false);
    }
}

}  // namespace
}  // namespace engine::testing
