/*
 * Checks how buttons and badges answer to selection, pointer events and the canvas groups above
 * them. The fixture builds a canvas and an event hub, and each test hangs its own objects below
 * that canvas. Time comes from two sources: Passes() runs the CallbackManager routines on
 * ManualClock, while step() runs engine frames. A test must drive the one its component moves
 * with, and the pulse needs both. Components that read their settings when switched on are put
 * together under an inactive parent.
 */
#include "ui/widgets/ButtonFeedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/testing/Harness.h"
#include "engine/ui/EventHub.h"
#include "engine/ui/UiWorld.h"

namespace bix {
namespace {

// A clock whose frame time a test can set, so one pass can stand for a short frame or a very long
// one.
class ManualClock : public IFrameClock {
public:
    float unscaled = 1.0f / 60.0f;
    int FrameCount() const override { return 0; }
    float DeltaTime() const override { return unscaled; }
    float UnscaledDeltaTime() const override { return unscaled; }
};

class ButtonFeedbackTest : public engine::testing::EngineTest {
protected:
    ButtonFeedbackTest() {
        engine::installUi(engine());
        harness.boot();
        canvas = &world().create("Canvas");
        canvas->add<engine::Canvas>();
        engine::SceneObject& hubObject = world().create("EventSystem");
        hub = &hubObject.add<engine::UiEventHub>();
        hubObject.add<engine::PointerModule>();
    }
    void SetUp() override {
        CallbackManager::ResetForTests();
        CallbackManager::SetClock(&clock);
    }
    void TearDown() override { CallbackManager::ResetForTests(); }

    // Makes an object with a rectangle, directly under the canvas unless a parent is given.
    engine::SceneObject& Child(const std::string& name, engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = world().create(name, &(parent ? *parent : *canvas).transform());
        o.add<engine::UiRect>();
        return o;
    }
    // Moves the manager's routines on by count frames of clock.unscaled each, without running an
    // engine frame.
    void Passes(int count) {
        for (int i = 0; i < count; ++i) CallbackManager::Update();
    }

    ManualClock clock;
    engine::SceneObject* canvas = nullptr;
    engine::UiEventHub* hub = nullptr;
};

TEST_F(ButtonFeedbackTest, TheCanvasGroupTestStopsAtTheFirstGroupThatIgnoresItsParents) {
    engine::SceneObject& outer = Child("Outer");
    engine::UiGroup& outerGroup = outer.add<engine::UiGroup>();
    engine::SceneObject& middle = Child("Middle", &outer);
    engine::UiGroup& middleGroup = middle.add<engine::UiGroup>();
    engine::SceneObject& leaf = Child("Leaf", &middle);
    struct Case {
        const char* name;
        bool outerOn, middleOn, middleIgnores, middleEnabled;
        bool expected;
    };
    // The second and third rows differ only in the ignore flag: with it the search ends at the
    // middle group and the closed outer one is not reached. In the last row the middle group is
    // closed but disabled, so it is passed over and the outer one decides.
    const Case cases[] = {
        {"all interactable", true, true, false, true, true},
        {"an outer group off", false, true, false, true, false},
        {"an outer group off above one that ignores it", false, true, true, true, true},
        {"the nearest group off", true, false, true, true, false},
        {"a switched-off group does not count", true, false, false, false, true},
    };
    for (const Case& c : cases) {
        outerGroup.setInteractable(c.outerOn);
        middleGroup.setInteractable(c.middleOn);
        middleGroup.setIgnoreParentGroups(c.middleIgnores);
        middleGroup.setEnabled(c.middleEnabled);
        EXPECT_EQ(UIExtension::IsCanvasGroupInteractable(leaf.transform()), c.expected) << c.name;
    }
    // There is no group on the canvas or above it, and that counts as interactable; the groups
    // below it have no say.
    EXPECT_TRUE(UIExtension::IsCanvasGroupInteractable(canvas->transform()));
}

TEST_F(ButtonFeedbackTest, TheSelectionGrowsByABoundedStepThenBreathes) {
    struct Case {
        float frameTime;
        // The rows fit ten times the frame time, capped at 0.2: 10/60 is 1/6, 10/50 is 0.2, and
        // 0.5 s would give 5 but is held to 0.2.
        float firstStep;
    };
    // 1/6 of the way at 60 frames a second; 0.2 at 50 frames a second and for any longer frame.
    for (const Case c : {Case{1.0f / 60.0f, 1.0f / 6.0f}, Case{1.0f / 50.0f, 0.2f}, Case{0.5f, 0.2f}}) {
        SCOPED_TRACE(c.frameTime);
        clock.unscaled = c.frameTime;
        engine::SceneObject& o = Child("Button");
        // A size other than 1 shows that the animation multiplies the original scale instead of
        // replacing it.
        o.transform().setLocalScale({2.0f, 2.0f, 1.0f});
        ButtonAnimator& animator = o.add<ButtonAnimator>();
        Passes(1);  // switched on: the scale-down finds nothing to do
        engine::EventData data;
        animator.handleSelect(data);
        Passes(1);
        EXPECT_NEAR(animator.m_Scale, c.firstStep, 1e-6f);
        // m_Scale is the progress towards a 5 % larger size. A first step of 0.2 gives 2 * (1 +
        // 0.05 * 0.2) = 2.02.
        EXPECT_NEAR(o.transform().localScale().x, 2.0f * (1.0f + 0.05f * c.firstStep), 1e-5f);
        // With the first pass this makes nine, while steps of 1/6 need about six to reach full
        // size, so the breathing has begun for each frame time.
        Passes(8);
        // Breathing: between 1.04 and 1.06 of the original size.
        const float x = o.transform().localScale().x;
        EXPECT_GE(x, 2.0f * 1.04f - 1e-4f);
        EXPECT_LE(x, 2.0f * 1.06f + 1e-4f);
        EXPECT_TRUE(animator.token.IsRunning());
        animator.handleDeselect(data);
        Passes(12);
        EXPECT_FLOAT_EQ(o.transform().localScale().x, 2.0f);
        // The shrinking ends at exactly 0 and the routine stops, so a button at rest takes no more
        // work.
        EXPECT_EQ(animator.m_Scale, 0.0f);
        EXPECT_FALSE(animator.token.IsRunning());
        world().destroyNow(o);
    }
}

TEST_F(ButtonFeedbackTest, AButtonUnderAClosedGroupNeitherPopsNorClearsTheSelection) {
    engine::SceneObject& panel = Child("Panel");
    engine::UiGroup& group = panel.add<engine::UiGroup>();
    engine::SceneObject& o = Child("Button", &panel);
    ButtonAnimator& animator = o.add<ButtonAnimator>();
    group.setInteractable(false);
    // The animator learns of the closed group at once, with no pass or frame in between.
    EXPECT_FALSE(animator.m_GroupsAllowInteraction);
    hub->select(&o);
    Passes(5);
    EXPECT_EQ(animator.m_Scale, 0.0f);
    engine::PointerData pointer;
    animator.handlePointerExit(pointer);
    // The exit is ignored under the closed group, so the hub keeps the selection.
    EXPECT_EQ(hub->selected(), &o);
    // Open again: the exit clears the selection.
    group.setInteractable(true);
    animator.handlePointerExit(pointer);
    EXPECT_EQ(hub->selected(), nullptr);
}

TEST_F(ButtonFeedbackTest, APulseSwingsAroundItsSizeAndRestsFlatWhenSwitchedOff) {
    engine::SceneObject& o = Child("Badge");
    // Different x and y tell the two states apart: the pulse writes one value to both, and
    // switching it off must bring back 2 and 3.
    o.transform().setLocalScale({2.0f, 3.0f, 1.0f});
    UIPulsing& pulse = o.add<UIPulsing>();
    float low = 10.0f, high = 0.0f;
    for (int i = 0; i < 20; ++i) {
        step();  // the game's time moves on
        Passes(1);
        const float x = o.transform().localScale().x;
        EXPECT_EQ(o.transform().localScale().y, x);
        low = std::min(low, x);
        high = std::max(high, x);
    }
    // The swing is 5 % either way, 1.9 to 2.1 here. The bounds leave room because twenty samples
    // need not land on the very ends.
    EXPECT_NEAR(low, 2.0f * 0.95f, 0.02f);
    EXPECT_GT(high, 2.0f * 1.03f);
    EXPECT_LE(high, 2.0f * 1.05f + 1e-4f);
    pulse.setEnabled(false);
    EXPECT_EQ(o.transform().localScale().x, 2.0f);
    EXPECT_EQ(o.transform().localScale().y, 3.0f);
    // The rest pose is flat: z becomes 0 although it started at 1.
    EXPECT_EQ(o.transform().localScale().z, 0.0f);

    // With the override it follows its canvas groups.
    pulse.CanCanvasOverride = true;
    engine::UiGroup& group = o.add<engine::UiGroup>();
    // The pulse was switched off above, so it is the open group that turns it on again. Closing
    // the group turns it off, also without a frame.
    EXPECT_TRUE(pulse.enabled());
    group.setInteractable(false);
    EXPECT_FALSE(pulse.enabled());
}

TEST_F(ButtonFeedbackTest, AGroupWrapsNavigationOverItsButtonsAndStaysOffWithoutTouchSupport) {
    for (int count : {1, 3}) {
        SCOPED_TRACE(count);
        engine::SceneObject& row = Child("Row");
        // The row stays inactive until the buttons exist and the group's settings are in place,
        // because the group acts on them when it is switched on.
        row.setActive(false);
        std::vector<engine::UiButton*> buttons;
        for (int i = 0; i < count; ++i)
            buttons.push_back(&Child("B" + std::to_string(i), &row).add<engine::UiButton>());
        ButtonGroup& group = row.add<ButtonGroup>();
        group.EnableTouchDevice = true;
        // The last button, index 2 of three, so that a group which simply took the first one would
        // fail.
        group.DefaultSelection = count - 1;
        row.setActive(true);
        EXPECT_EQ(hub->selected(), &buttons.back()->sceneObject());
        EXPECT_EQ(ButtonGroup::lastInstance.get(), &group);
        if (count == 1) {
            // A ring needs at least two buttons; a single one keeps its automatic navigation.
            EXPECT_EQ(buttons[0]->navigation.mode, engine::NavigationMode::Automatic);
        } else {
            EXPECT_EQ(buttons[0]->navigation.mode, engine::NavigationMode::Explicit);
            // The row closes into a ring: left of button 0 is button 2, and right of button 2 is
            // button 0.
            EXPECT_EQ(buttons[0]->navigation.left.get(), buttons[2]);
            EXPECT_EQ(buttons[0]->navigation.right.get(), buttons[1]);
            EXPECT_EQ(buttons[2]->navigation.right.get(), buttons[0]);
        }
        // Nothing selected: the group selects its current button again.
        hub->select(nullptr);
        // The group notices the empty selection during a frame, so one has to run before the
        // check.
        step();
        EXPECT_EQ(hub->selected(), &buttons.back()->sceneObject());
        world().destroyNow(row);
    }
    engine::SceneObject& row = Child("Plain");
    row.setActive(false);
    Child("B", &row).add<engine::UiButton>();
    ButtonGroup& group = row.add<ButtonGroup>();
    row.setActive(true);
    // EnableTouchDevice was left at its default, and the group switches itself off as soon as the
    // row becomes active.
    EXPECT_FALSE(group.enabled());
}

TEST_F(ButtonFeedbackTest, PointerEventsFireOnlyWhileTheControlIsInteractable) {
    engine::SceneObject& o = Child("Handler");
    PointerEventsHandler& handler = o.add<PointerEventsHandler>();
    std::string log;
    handler.onPointerDown.add([&] { log += "D"; });
    handler.onPointerUp.add([&] { log += "U"; });
    handler.onPointerClick.add([&] { log += "C"; });
    engine::PointerData pointer;
    pointer.hub = hub;
    handler.handlePointerDown(pointer);
    handler.handlePointerUp(pointer);
    handler.handlePointerClick(pointer);
    EXPECT_EQ(log, "DUC");
    // From here on the same calls must add nothing to the log.
    handler.interactable = false;
    handler.handlePointerDown(pointer);
    handler.handlePointerClick(pointer);
    EXPECT_EQ(log, "DUC");
}

TEST_F(ButtonFeedbackTest, AnInvisibleHitAreaTakesThePointerOnlyWhileItsGroupsAllow) {
    engine::SceneObject& panel = Child("Panel");
    engine::UiGroup& group = panel.add<engine::UiGroup>();
    engine::SceneObject& area = Child("Area", &panel);
    PointerRaycastReceiver& receiver = area.add<PointerRaycastReceiver>();
    // The point lies off the screen and still counts: the receiver does not look at the position,
    // only at its groups.
    EXPECT_TRUE(receiver.hitTest({-100.0f, -100.0f}, nullptr));
    group.setInteractable(false);
    // This point is in the middle of the area, so the refusal can only come from the closed group.
    EXPECT_FALSE(receiver.hitTest({683.0f, 384.0f}, nullptr));
}

TEST_F(ButtonFeedbackTest, TheGameButtonAnimatesOnlyItsListedTransformsAndTellsItsGroup) {
    // This animator moves with engine frames and not with Passes(), so the frame time is set on
    // the backend.
    backend().setDelta(1.0f / 60.0f);
    engine::SceneObject& row = Child("Row");
    row.setActive(false);
    engine::SceneObject& first = Child("First", &row);
    first.add<engine::UiButton>();
    engine::SceneObject& second = Child("Second", &row);
    second.add<engine::UiButton>();
    engine::SceneObject& icon = Child("Icon", &second);
    icon.transform().setLocalScale({2.0f, 2.0f, 2.0f});
    BixButtonAnimator& animator = second.add<BixButtonAnimator>();
    // Only the icon is listed. Its scale follows the animation while the button's own transform
    // stays at 1.
    animator.AdditionalTranforms = {&icon.transform()};
    ButtonGroup& group = row.add<ButtonGroup>();
    group.EnableTouchDevice = true;
    engine::UiGroup& gate = row.add<engine::UiGroup>();
    row.setActive(true);
    step();  // a frame of 1/60 s
    EXPECT_EQ(group.currentSelection.current, 0);

    engine::EventData data;
    animator.handleSelect(data);
    // The routine takes its first step when it starts.
    EXPECT_NEAR(animator.m_Scale, 1.0f / 6.0f, 1e-5f);
    // Selecting the second button moves the group's index from 0 to 1; the animator reports it, as
    // the hub takes no part in this call.
    EXPECT_EQ(group.currentSelection.current, 1);
    EXPECT_EQ(ButtonGroup::lastInstance.get(), &group);
    step(8);
    const float x = icon.transform().localScale().x;
    EXPECT_GE(x, 2.0f * 1.04f - 1e-4f);
    EXPECT_LE(x, 2.0f * 1.06f + 1e-4f);
    EXPECT_EQ(second.transform().localScale().x, 1.0f);

    // Its canvas group closing sends it back to its normal size.
    gate.setInteractable(false);
    // No deselect is sent; the closed gate alone starts the way back, and twelve frames are enough
    // to reach exactly 0.
    step(12);
    EXPECT_FLOAT_EQ(icon.transform().localScale().x, 2.0f);
    EXPECT_EQ(animator.m_Scale, 0.0f);
}

}  // namespace
}  // namespace bix
