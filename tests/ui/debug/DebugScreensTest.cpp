/*
 * Checks the debug screens without a real display: a float entry with its label and slider, the
 * screen that makes such entries, and the frame rate screen. The fixture builds the scene objects
 * by hand in a headless world and wires the component references a template would normally carry.
 * Visibility is driven through mode flags on the meta context, followed by a call to
 * ManageLifecycle, which is where a screen reacts to them. Screens keep hold of the contexts, so
 * they are destroyed before the fixture's members go.
 */
#include "ui/debug/DebugScreens.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiWorld.h"
#include "ui/widgets/WidgetTypes.h"

namespace bix {
namespace {

class DebugScreensTest : public engine::testing::EngineTest {
protected:
    // The UI has to be installed before boot, and the types are registered before a test makes its
    // first object. FloatDebugEntry is added by hand next to the widget types.
    DebugScreensTest() {
        engine::installUi(engine());
        harness.boot();
        RegisterWidgetTypes(world().catalog());
        world().catalog().add<FloatDebugEntry>("FloatDebugEntry");
    }
    void TearDown() override {
        // Screens point into the contexts: they go first.
        for (engine::SceneObject* o : made) world().destroyNow(*o);
    }

    // An entry template: a label and a slider below the entry.
    FloatDebugEntry& Entry(engine::Transform* parent) {
        // The object is not recorded in made, so TearDown does not destroy an entry that was built
        // with a null parent.
        engine::SceneObject& o = world().create("Entry", parent);
        // An offset other than zero lets a test tell whether an entry made from this one kept its
        // template's placement.
        o.add<engine::UiRect>().anchorOffset = {5.0f, -7.0f};
        FloatDebugEntry& entry = o.add<FloatDebugEntry>();
        engine::SceneObject& label = world().create("Label", &o.transform());
        label.add<engine::UiRect>();
        entry.NameText = &label.add<engine::UiText>();
        engine::SceneObject& slider = world().create("Slider", &o.transform());
        slider.add<engine::UiRect>();
        entry.Slider = &slider.add<engine::UiSlider>();
        return entry;
    }
    template <class T>
    T& Screen(const std::string& name) {
        engine::SceneObject& o = world().create(name);
        // Recorded so that TearDown can destroy the screen while contexts is still alive.
        made.push_back(&o);
        T& screen = o.add<T>();
        return screen;
    }

    Contexts contexts;
    std::vector<engine::SceneObject*> made;
};

TEST_F(DebugScreensTest, AnEntryShowsItsNameAndValueThenReportsTheChangeAndTheSave) {
    FloatDebugEntry& entry = Entry(nullptr);
    std::string log;
    // Both callbacks write to one string, so the final comparison checks their order as well as
    // their calls: change first, then save.
    entry.Setup(
        "Speed", 0.0f, 4.0f, 1.5f, [&](float v) { log += "changed " + std::to_string(v) + ";"; },
        [&] { log += "saved;"; });
    EXPECT_EQ(entry.Slider->minValue, 0.0f);
    EXPECT_EQ(entry.Slider->maxValue, 4.0f);
    EXPECT_EQ(entry.Slider->value(), 1.5f);
    entry.OnChange(2.25f);
    EXPECT_EQ(entry.NameText->text, "Speed (2.25)");
    // The log is compared whole, so it also shows that Setup placed the slider at 1.5 without
    // reporting a change. std::to_string writes six decimals, hence 2.250000 here against 2.25 in
    // the label.
    EXPECT_EQ(log, "changed 2.250000;saved;");
}

TEST_F(DebugScreensTest, TheDebugScreenMakesEntriesUnderItsNodeAndShowsOnlyInPauseAndOptionsAtOnce) {
    DebugGUI& debug = Screen<DebugGUI>("DebugGUI");
    engine::SceneObject& content = world().create("Content", &debug.transform());
    engine::SceneObject& node = world().create("Node", &content.transform());
    node.add<engine::UiRect>();
    debug.Content = &content;
    debug.ContentNode = &node.transform();
    debug.FloatEntry = &Entry(&debug.transform());
    EXPECT_EQ(debug.Layer(), 40);

    // Both callbacks may be null when an entry is made; this test does not call OnChange on it.
    FloatDebugEntry* made = debug.CreateFloatEntry("Gravity", -10.0f, 10.0f, -9.8f, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().parent(), &node.transform());
    EXPECT_EQ(made->sceneObject().find<engine::UiRect>()->anchorOffset.y, -7.0f);
    EXPECT_EQ(made->Name, "Gravity");
    ASSERT_NE(made->Slider.get(), nullptr);
    // The new entry's Slider must point to the slider below the new entry. If the reference still
    // led to the template's slider, moving one entry would change another.
    EXPECT_EQ(&made->Slider->sceneObject().transform().parent()->sceneObject(), &made->sceneObject());
    EXPECT_EQ(made->Slider->value(), -9.8f);

    debug.OnShowHideButtonClick();
    EXPECT_FALSE(content.activeSelf());
    debug.OnShowHideButtonClick();
    EXPECT_TRUE(content.activeSelf());

    debug.Initialize(contexts);
    // Pause alone leaves the screen hidden. Once options mode is set as well, the next
    // ManageLifecycle shows it.
    contexts.meta().isInPausedMode(true);
    debug.ManageLifecycle();
    EXPECT_FALSE(debug.isVisible);
    contexts.meta().isInOptionsMode(true);
    debug.ManageLifecycle();
    EXPECT_TRUE(debug.isVisible);
}

TEST_F(DebugScreensTest, TheFrameRateScreenSwitchesItselfOffWhenShownAndWhenHidden) {
    FPSGUI& fps = Screen<FPSGUI>("FPSGUI");
    EXPECT_EQ(fps.Layer(), 5);
    fps.Initialize(contexts);
    fps.ManageLifecycle();  // the first frame, no mode: hidden
    EXPECT_FALSE(fps.isVisible);
    // Switched on by hand so that the inactive state checked below can only come from the next
    // ManageLifecycle. The same is done again before the hiding pass.
    fps.sceneObject().setActive(true);
    contexts.meta().isInMenuMode(true);
    fps.ManageLifecycle();
    EXPECT_TRUE(fps.isVisible);
    // isVisible and the object's active state disagree here on purpose: the screen counts as shown
    // while its object is off.
    EXPECT_FALSE(fps.sceneObject().activeSelf());
    fps.sceneObject().setActive(true);
    contexts.meta().isInMenuMode(false);
    fps.ManageLifecycle();
    EXPECT_FALSE(fps.isVisible);
    EXPECT_FALSE(fps.sceneObject().activeSelf());
}

}  // namespace
}  // namespace bix
