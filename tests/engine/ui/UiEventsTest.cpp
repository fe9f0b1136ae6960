/*
 * Feeds scripted fingers and keys to the event hub and checks which handlers are called, what a
 * point hits and which object is selected. Recording scripts append "<object>:<event>" to one
 * shared log, and of() picks out one object's entries in order. Input scripted by press, moveTo or
 * lift arrives in the frame that the next step() runs, so tests alternate between scripting and
 * stepping. The common scene is a draggable list with A inside it, and B standing apart. Graphics
 * need a layout before they can be hit, so tests that add boxes step once before they use them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Widgets.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

// Writes every event it receives into a shared log as "<object>:<event>".
class Recorder : public Script,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public PointerEnterHandler,
                 public PointerExitHandler {
public:
    // Set straight after the component is added, because say() uses it without a check.
    std::vector<std::string>* log = nullptr;
    int lastClicks = 0;

    void handlePointerDown(PointerData&) override { say("down"); }
    void handlePointerUp(PointerData&) override { say("up"); }
    // The count goes into the entry, so the log tells a first click from a second one.
    void handlePointerClick(PointerData& p) override {
        lastClicks = p.clicks;
        say("click" + std::to_string(p.clicks));
    }
    void handlePointerEnter(PointerData&) override { say("enter"); }
    void handlePointerExit(PointerData&) override { say("exit"); }

protected:
    // Entries are told apart by object name alone, so recorded objects in a test need different
    // names.
    void say(const std::string& what) { log->push_back(sceneObject().name() + ":" + what); }
};

// A drag handler, like a scrolling list around buttons.
class Dragger : public Script,
                public PotentialDragHandler,
                public BeginDragHandler,
                public DragHandler,
                public EndDragHandler {
public:
    // Entries carry the fixed prefix "list:" whatever the object's name is. The class handles no
    // presses, so a press above it has to find its handler elsewhere.
    std::vector<std::string>* log = nullptr;
    void handlePotentialDrag(PointerData&) override { log->push_back("list:potential"); }
    void handleBeginDrag(PointerData&) override { log->push_back("list:begin"); }
    void handleDrag(PointerData&) override { log->push_back("list:drag"); }
    void handleEndDrag(PointerData&) override { log->push_back("list:end"); }
};

class UiEventsTest : public UiTest {
protected:
    // The list covers x 383 to 983 and y 234 to 534, with A at its centre. B covers 150 to 250
    // both ways and so lies outside the list: a press on B can never start a drag.
    UiEventsTest() {
        list = &box("list", {683, 384}, {600, 300});
        list->add<Dragger>().log = &log;
        a = &box("A", {683, 384}, {100, 100}, list);
        a->add<Recorder>().log = &log;
        b = &box("B", {200, 200}, {100, 100});
        b->add<Recorder>().log = &log;
        step();  // the first layout numbers the graphics
    }

    // Only the entries of one object ("A:", "list:").
    std::vector<std::string> of(const std::string& who) const {
        std::vector<std::string> out;
        // rfind from position 0 tests for a prefix. The colon is part of it, so that "A" does not
        // match a longer name starting with A.
        for (const std::string& e : log)
            if (e.rfind(who + ":", 0) == 0) out.push_back(e.substr(who.size() + 1));
        return out;
    }

    std::vector<std::string> log;
    SceneObject* list = nullptr;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
};

using Events = std::vector<std::string>;

// Runs each case as a script of one action per frame on the same scene. Because the scene is
// shared, each case has to end with the finger up and the module on.
TEST_F(UiEventsTest, ClickTable) {
    const Vec2 onA{683, 384}, onB{200, 200};
    // Off and On switch the pointer module; Wait lets a frame pass without input.
    enum Kind { Press, Move, Lift, Off, On, Wait };
    struct Step {
        Kind kind;
        Vec2 at;
    };
    // The three lists are compared per object, so the order of events between different objects is
    // not checked. A handles no drags, so a press on it reports the potential drag to the list
    // above.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Events forA, forB, forList;
    };
    // A release elsewhere still sends "up" to B, which took the press, while A sees the finger
    // come and go without a click. A move of 5 pixels keeps the click; one of 30 turns the press
    // into a drag, and A gets "up" without a click. "exit" also follows a plain release, because a
    // lifted finger is over nothing.
    const Case cases[] = {
        {"press and release on one button",
         {{Press, onA}, {Wait, {}}, {Lift, onA}},
         {"enter", "down", "up", "click1", "exit"},
         {},
         {"potential"}},
        {"release elsewhere",
         {{Press, onB}, {Move, onA}, {Lift, onA}},
         {"enter", "exit"},
         {"enter", "down", "exit", "up"},
         {}},
        {"small move stays a click",
         {{Press, onA}, {Move, onA + Vec2{5, 0}}, {Lift, onA + Vec2{5, 0}}},
         {"enter", "down", "up", "click1", "exit"},
         {},
         {"potential"}},
        {"drag beyond the threshold is no click",
         {{Press, onA}, {Move, onA + Vec2{30, 0}}, {Lift, onA + Vec2{30, 0}}},
         {"enter", "down", "up", "exit"},
         {},
         {"potential", "begin", "drag", "end"}},
        {"second press within 0.3 s counts 2",
         {{Press, onA}, {Lift, onA}, {Press, onA}, {Lift, onA}},
         {"enter", "down", "up", "click1", "exit", "enter", "down", "up", "click2", "exit"},
         {},
         {"potential", "potential"}},
        {"module off with a finger down: no click on release",
         {{Press, onA}, {Off, {}}, {Lift, onA}, {On, {}}},
         {"enter", "down", "exit"},
         {},
         {"potential"}},
    };
    for (const Case& c : cases) {
        // Drops what the previous case logged, including anything from its waiting frames.
        log.clear();
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case Press:
                    press(0, s.at);
                    break;
                case Move:
                    moveTo(0, s.at);
                    break;
                case Lift:
                    lift(0, s.at);
                    break;
                case Off:
                    // Disabling the module drops the finger: A gets "exit" but neither "up" nor a
                    // click, and the lift in the next frame finds no press to end.
                    module->setEnabled(false);
                    break;
                case On:
                    module->setEnabled(true);
                    break;
                case Wait:
                    break;
            }
            // A frame after each action keeps press and release apart. The second press of the
            // double click comes two frames after the first, well within 0.3 s.
            step();
        }
        step(30);  // half a second: the next case starts a new click count
        EXPECT_EQ(of("A"), c.forA) << c.name;
        EXPECT_EQ(of("B"), c.forB) << c.name;
        EXPECT_EQ(of("list"), c.forList) << c.name;
    }
}

// The second press comes 21 frames after the first, about 0.35 s, which is past the 0.3 s in which
// clicks add up.
TEST_F(UiEventsTest, ASecondPressAfterThePauseCountsOneAgain) {
    for (int i = 0; i < 2; ++i) {
        press(0, {683, 384});
        step();
        lift(0, {683, 384});
        step(20);  // a third of a second
    }
    // A count carried over from the first click would make this 2.
    EXPECT_EQ(a->find<Recorder>()->lastClicks, 1);
}

TEST_F(UiEventsTest, PointerDownGoesToTheNearestHandlerAbove) {
    // A plain graphic inside A: A takes the press, the list above it has no press handler.
    box("Label", {683, 384}, {20, 20}, a);
    step();
    press(0, {683, 384});
    step();
    lift(0, {683, 384});
    step();
    // The object hit is Label, yet A gets the whole sequence: entering a child enters A as well,
    // and press and click climb to A.
    EXPECT_EQ(of("A"), (Events{"enter", "down", "up", "click1", "exit"}));
}

// Checks the order of hits inside one canvas by depth, then between canvases by sorting order.
TEST_F(UiEventsTest, DeepestGraphicIsHitAmongOverlappingOnes) {
    SceneObject& under = box("Under", {900, 600}, {100, 100});
    SceneObject& over = box("Over", {920, 600}, {100, 100});  // later sibling: drawn on top
    SceneObject& tip = box("Tip", {880, 600}, {20, 20}, &under);
    step();
    PointerData p;
    std::vector<UiHit> hits;
    struct Row {
        Vec2 at;
        SceneObject* first;
        std::size_t count;
    };
    // At y = 600 Under covers x 850 to 950, Over 870 to 970 and Tip 870 to 890. Depths follow the
    // tree: Under, then its child Tip, then Over, which is why Over comes before Tip at x = 880.
    const Row rows[] = {
        {{860, 600}, &under, 1},  // only Under
        {{930, 600}, &over, 2},   // both: Over is deeper
        {{880, 600}, &over, 3},   // Tip inside Under, but Over is drawn after both
        {{1200, 100}, nullptr, 0},
    };
    for (const Row& r : rows) {
        p.at = r.at;
        // The same vector serves each row and the last row expects it empty, so hitTestAll has to
        // replace earlier results rather than add to them.
        hub->hitTestAll(p, hits);
        ASSERT_EQ(hits.size(), r.count) << r.at.x;
        if (r.first) {
            EXPECT_EQ(hits.front().object.get(), r.first) << r.at.x;
        }
        // Strictly falling: no two hits of one canvas may share a depth.
        for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_GT(hits[i - 1].depth, hits[i].depth);
    }
    (void)tip;
    // A canvas of a higher sorting order comes first whatever the depths.
    SceneObject& top = world().create("TopCanvas");
    // A separate root canvas brings its own hit tester, without which its graphics would not be
    // among the hits.
    top.add<Canvas>().sortOrder = 5;
    top.add<UiGraphicHitTester>();
    SceneObject& cover = box("Cover", {930, 600}, {20, 20}, &top);
    step();
    p.at = {930, 600};
    hub->hitTestAll(p, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits.front().object.get(), &cover);
    // Depths start again at 0 in the new canvas, so Cover has a lower depth than Over and is still
    // first.
    EXPECT_EQ(hits.front().depth, 0);
}

// Reads the over-UI answer for finger 0 in its frame hook.
class OverUiProbe : public Script {
public:
    // One entry per frame, in frame order.
    std::vector<bool> seen;

protected:
    // Runs within the frame, after the touches have been handled; if it ran earlier, the first
    // entry would be false.
    void onFrame() override { seen.push_back(UiEventHub::current()->pointerOverUi(0)); }
};

TEST_F(UiEventsTest, OverUiIsPerFingerAndAnswersInTheFrameOfTheTouch) {
    OverUiProbe& probe = world().create("Probe").add<OverUiProbe>();
    ASSERT_EQ(UiEventHub::current(), hub);
    press(0, {683, 384});
    // This finger lands on bare screen, so it must answer false while finger 0 answers true.
    // Finger 7 has never touched.
    press(1, {1300, 700});
    step();
    EXPECT_TRUE(hub->pointerOverUi(0));
    EXPECT_FALSE(hub->pointerOverUi(1));
    EXPECT_FALSE(hub->pointerOverUi(7));
    moveTo(0, {1300, 650});
    step();
    EXPECT_FALSE(hub->pointerOverUi(0));
    moveTo(0, {200, 200});
    step();
    lift(0, {200, 200});
    step();
    EXPECT_FALSE(hub->pointerOverUi(0));
    // One answer for each of the four steps: down on A, moved to bare screen, moved onto B,
    // lifted.
    EXPECT_EQ(probe.seen, (std::vector<bool>{true, false, true, false}));
}

// Each case changes one thing on a fresh box and asks whether a point in its middle still hits it.
TEST_F(UiEventsTest, HitsSkipWhatIsNotDrawnOrDoesNotBlock) {
    struct Case {
        const char* name;
        void (*spoil)(SceneObject&);
        bool hit;
    };
    // Hits depend on whether a group blocks them, not on its alpha, so the transparent group is
    // still hit. A depth scale of 0 must not stop the screen point from being mapped into the box.
    const Case cases[] = {
        {"plain", [](SceneObject&) {}, true},
        {"culled", [](SceneObject& o) { o.find<UiGraphic>()->culled = true; }, false},
        {"no hit target", [](SceneObject& o) { o.find<UiGraphic>()->hitTarget = false; }, false},
        {"graphic disabled", [](SceneObject& o) { o.find<UiGraphic>()->setEnabled(false); }, false},
        {"group lets hits through", [](SceneObject& o) { o.add<UiGroup>().blocksHits = false; }, false},
        {"group transparent but blocking", [](SceneObject& o) { o.add<UiGroup>().alpha = 0; }, true},
        {"zero depth scale",
         [](SceneObject& o) {
             o.transform().setLocalScale({1.5f, 1.5f, 0});
         },
         true},
    };
    PointerData p;
    // Outside the list and B, so the case's own box is the one object that can be hit here.
    p.at = {1100, 650};
    std::vector<UiHit> hits;
    for (const Case& c : cases) {
        SceneObject& o = box(c.name, {1100, 650}, {40, 40});
        c.spoil(o);
        step();
        hub->hitTestAll(p, hits);
        EXPECT_EQ(!hits.empty(), c.hit) << c.name;
        // The box goes before the next case, which would otherwise hit it at the same point.
        world().destroy(o);
        step();
    }
}

class DropTarget : public Script, public DropHandler {
public:
    std::vector<std::string>* log = nullptr;
    void handleDrop(PointerData& p) override {
        // pressTarget may be empty, and the entry then says "nothing".
        log->push_back("target:drop from " + (p.pressTarget ? p.pressTarget->name() : std::string("nothing")));
    }
};

TEST_F(UiEventsTest, ADragEndsWithADropOnTheObjectUnderThePointer) {
    SceneObject& target = box("target", {1200, 650}, {100, 100});
    target.add<DropTarget>().log = &log;
    step();
    press(0, {683, 384});
    step();
    // One jump of several hundred pixels: the drag begins and moves in the same frame, giving one
    // "begin" and one "drag".
    moveTo(0, {1200, 650});
    step();
    lift(0, {1200, 650});
    step();
    EXPECT_EQ(of("A"), (Events{"enter", "down", "exit", "up"}));
    EXPECT_EQ(of("list"), (Events{"potential", "begin", "drag", "end"}));
    // The drag has already ended A's press by the time of the drop, so the drop carries no press
    // target.
    EXPECT_EQ(of("target"), (Events{"drop from nothing"}));
}

TEST_F(UiEventsTest, SelectionMovesWithTheArrowKeysAndReturnSubmits) {
    std::vector<UiButton*> buttons;
    std::vector<std::string> clicks;
    for (int i = 0; i < 3; ++i) {
        // Three buttons in a row at x = 300, 450 and 600, so neighbours exist to the left and
        // right but none above.
        SceneObject& o = box("Key" + std::to_string(i), {300.0f + 150.0f * static_cast<float>(i), 700}, {100, 50});
        UiButton& b = o.add<UiButton>();
        // The objects belong to the world, so the captured reference stays good after the loop
        // turn ends.
        b.clicked.add([&clicks, &o] { clicks.push_back(o.name()); });
        buttons.push_back(&b);
    }
    // The first goes left explicitly to the last; the others find their neighbours.
    buttons[0]->navigation.mode = NavigationMode::Explicit;
    buttons[0]->navigation.left = buttons[2];
    step();
    hub->select(&buttons[0]->sceneObject());
    struct Row {
        Key key;
        int selected;
    };
    // Left from button 0 follows its explicit link to 2, then Left finds the neighbour 1 and Right
    // goes back to 2. Right and Up find nothing from there, and the selection stays.
    const Row rows[] = {{Key::Left, 2}, {Key::Left, 1}, {Key::Right, 2}, {Key::Right, 2}, {Key::Up, 2}};
    // One press: down in a frame, up in the next.
    const auto tap = [&](Key k) {
        backend().input().keyDown(next(), k);
        step();
        // The key is released so that a second tap of the same key, as with Right, is a new press.
        backend().input().keyUp(next(), k);
        step();
    };
    for (const Row& r : rows) {
        tap(r.key);
        EXPECT_EQ(hub->selected(), &buttons[static_cast<std::size_t>(r.selected)]->sceneObject())
            << static_cast<int>(r.key) << " to " << r.selected << ", got "
            << (hub->selected() ? hub->selected()->name() : "none");
    }
    EXPECT_EQ(buttons[2]->state(), ControlState::Selected);
    // Button 0 was selected first; it must fall back to Normal when the selection leaves it.
    EXPECT_EQ(buttons[0]->state(), ControlState::Normal);
    tap(Key::Return);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Key2"}));
    // Without navigation events the keys do nothing.
    hub->navigationEvents = false;
    tap(Key::Left);
    tap(Key::Return);
    EXPECT_EQ(hub->selected(), &buttons[2]->sceneObject());
    EXPECT_EQ(clicks.size(), 1u);
    // A press elsewhere clears the selection.
    press(0, {683, 384});
    step();
    EXPECT_EQ(hub->selected(), nullptr);
}

TEST_F(UiEventsTest, DestroyingTheModuleWithAFingerDownLeavesTheHubWithout) {
    press(0, {683, 384});
    step();
    ASSERT_TRUE(hub->pointerOverUi(0));
    // Removes the component alone; the hub and its object stay.
    world().destroy(*module);
    step();
    lift(0, {683, 384});
    step(2);
    EXPECT_EQ(hub->module(), nullptr);
    EXPECT_FALSE(hub->pointerOverUi(0));
    // No "exit" and no "up", unlike disabling the module: a destroyed module sends nothing more.
    EXPECT_EQ(of("A"), (Events{"enter", "down"}));
    // A new module takes over from the next frame.
    hubObject->add<PointerModule>();
    // The same finger number again: the press that the old module never saw released must not get
    // in the way.
    press(0, {683, 384});
    step();
    EXPECT_TRUE(hub->pointerOverUi(0));
}

}  // namespace
}  // namespace engine::testing
