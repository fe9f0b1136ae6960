/*
 * Checks how HerpElement moves between hidden and shown without a canvas: the pose at a given
 * progress, runs over unscaled time, callbacks, reversal, activation and the choice of an edge.
 * SetUp resets CallbackManager and gives it the fixture's clock, Element builds a configured
 * panel, and each pass then advances running elements by the clock's quarter second. With the
 * default duration of one second, four passes complete a transition. Results are read from the
 * transform's scale, the log string and the calls a Receiver has recorded.
 */
#include "ui/widgets/HerpElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "framework/extensions/MathfHelper.h"

namespace bix {
namespace {

using Direction = HerpElement::Direction;
using StateChange = HerpElement::HerpStateChangeActionEnum;

class SteadyClock : public IFrameClock {
public:
    // A quarter is exact in binary, so progress over one second lands on 0.25, 0.5, 0.75 and 1
    // without rounding, and the fourth pass is surely the last.
    float unscaled = 0.25f;
    int FrameCount() const override { return 0; }
    float DeltaTime() const override { return 0.0f; }  // the game's time stands still: UI time runs on
    float UnscaledDeltaTime() const override { return unscaled; }
};

// Keeps calls in the order they came, so an empty list proves silence and a list of one proves
// that nothing was repeated.
class Receiver : public ICallbackReceiver {
public:
    std::vector<std::pair<int, float>> calls;
    void OnCallback(int methodID, float time) override { calls.emplace_back(methodID, time); }
};

// The expected values come from the same easing helper, so the tests check how the element applies
// the curve and not the curve itself.
float H(float a, float b, float p) { return MathfHelper::Herp(a, b, p, 0.2f); }

class HerpElementTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        // CallbackManager is reached through static calls and outlives a single test, so each test
        // starts from a reset and sets its own clock before any element exists.
        CallbackManager::ResetForTests();
        CallbackManager::SetClock(&clock);
    }
    // Runs before the fixture's members are destroyed, while the clock whose address the manager
    // was given still exists.
    void TearDown() override { CallbackManager::ResetForTests(); }

    // An element that starts hidden and grows (or falls) in over one second.
    HerpElement& Element(Direction direction, StateChange change = StateChange::Active, float duration = 1.0f) {
        engine::SceneObject& o = world().create("Panel");
        // Switched off before the component is added, so that it wakes only after its direction,
        // duration and scale are set.
        o.setActive(false);
        HerpElement& herp = o.add<HerpElement>();
        herp.m_Direction = direction;
        herp.m_HerpStateChangeAction = change;
        herp.Duration = duration;
        // Twice the plain scale, so that a Scale element which ignored this field would end at 1
        // and be noticed.
        herp.VisibleScale = {2.0f, 2.0f, 1.0f};
        o.setActive(true);  // wakes it: hidden, as m_State says
        return herp;
    }
    // Drives the callback manager alone. Routines move on with the harness's step(), which a test
    // has to call itself.
    void Passes(int count) {
        for (int i = 0; i < count; ++i) CallbackManager::Update();
    }
    static float ScaleX(const HerpElement& herp) { return herp.transform().localScale().x; }

    SteadyClock clock;
    // One letter per finished callback, S for a show and H for a hide, so the string gives both
    // their order and their number.
    std::string log;
};

// PoseAt is asked directly, with no show started and no pass run, so only the path is under test.
TEST_F(HerpElementTest, EveryDirectionFollowsItsPathFromHiddenToShown) {
    HerpElement& herp = Element(Direction::Scale, StateChange::None);
    herp.VisiblePosition = {10.0f, 20.0f};
    herp.ReferenceResolution = {1366.0f, 768.0f};
    using Kind = HerpElement::Pose::Kind;
    struct Case {
        int action;
        Kind kind;
        // The pose's scale x, alpha, or position x and y at progress p.
        float (*value)(float p);
        // Null except for Position, the one kind whose branch below calls it.
        float (*valueY)(float p);
    };
    // A slide starts one reference size away and ends at VisiblePosition. To the right, x goes
    // from 10 + 1366 = 1376 to 10 while y rests at 20; downwards, y goes from 20 - 768 = -748 to
    // 20 while x rests at 10.
    const Case cases[] = {
        {HerpElement::MID_SCALE, Kind::Scale, [](float p) { return 2.0f * H(0, 1, p); }, nullptr},
        {HerpElement::MID_FALL, Kind::Scale, [](float p) { return H(10, 1, p); }, nullptr},
        {HerpElement::MID_FADE, Kind::Alpha, [](float p) { return p; }, nullptr},
        {HerpElement::MID_RIGHT_WITH_POSITION, Kind::Position, [](float p) { return 10 + 1366 * H(1, 0, p); },
         [](float) { return 20.0f; }},
        {HerpElement::MID_LEFT_WITH_POSITION, Kind::Position, [](float p) { return 10 - 1366 * H(1, 0, p); },
         [](float) { return 20.0f; }},
        {HerpElement::MID_UP_WITH_POSITION, Kind::Position, [](float) { return 10.0f; },
         [](float p) { return 20 + 768 * H(1, 0, p); }},
        {HerpElement::MID_DOWN_WITH_POSITION, Kind::Position, [](float) { return 10.0f; },
         [](float p) { return 20 - 768 * H(1, 0, p); }},
    };
    for (const Case& c : cases) {
        for (float p : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE("action " + std::to_string(c.action) + " at " + std::to_string(p));
            const HerpElement::Pose pose = herp.PoseAt(c.action, p);
            // Fatal, because the kind decides which fields of the pose are read next.
            ASSERT_EQ(pose.kind, c.kind);
            if (c.kind == Kind::Scale) {
                EXPECT_FLOAT_EQ(pose.scale.x, c.value(p));
            } else if (c.kind == Kind::Alpha) {
                EXPECT_FLOAT_EQ(pose.alpha, c.value(p));
            } else {
                EXPECT_FLOAT_EQ(pose.position.x, c.value(p));
                EXPECT_FLOAT_EQ(pose.position.y, c.valueY(p));
            }
        }
    }
    // Hidden is the start of the path, shown its end: a scaled element is gone at 0 and whole at 1.
    EXPECT_FLOAT_EQ(herp.PoseAt(HerpElement::MID_SCALE, 0.0f).scale.x, 0.0f);
    // Fall ends at the plain scale of 1 although VisibleScale is 2.
    EXPECT_FLOAT_EQ(herp.PoseAt(HerpElement::MID_FALL, 1.0f).scale.x, 1.0f);
}

TEST_F(HerpElementTest, AShowRunsOverItsDurationOfUnscaledTimeThenReportsOnce) {
    for (Direction direction : {Direction::Scale, Direction::Fall}) {
        SCOPED_TRACE(static_cast<int>(direction));
        HerpElement& herp = Element(direction);
        const int action = herp.currentAction();
        herp.show([this] { log += "S"; });
        // The state turns visible with the call itself, before a pass has moved anything.
        EXPECT_TRUE(herp.isVisible());
        EXPECT_TRUE(herp.isTransforming());
        std::vector<float> seen;
        // Four passes fill the duration; the fifth shows that the pose then rests and the callback
        // does not come again.
        for (int pass = 0; pass < 5; ++pass) {
            Passes(1);
            seen.push_back(ScaleX(herp));
        }
        const float k = direction == Direction::Scale ? 2.0f : 1.0f;
        const auto expect = [&](float p) { return direction == Direction::Scale ? k * H(0, 1, p) : H(10, 1, p); };
        // Entry n holds the scale after pass n + 1, so entry 0 stands at progress 0.25 and entry 3
        // at 1.
        EXPECT_FLOAT_EQ(seen[0], expect(0.25f));
        EXPECT_FLOAT_EQ(seen[2], expect(0.75f));
        EXPECT_FLOAT_EQ(seen[3], expect(1.0f));
        EXPECT_FLOAT_EQ(seen[4], expect(1.0f));
        EXPECT_EQ(log, "S");
        EXPECT_FALSE(herp.isTransforming());
        // Compared exactly: the run must end on the very pose PoseAt gives for progress 1, not
        // merely near it.
        EXPECT_EQ(herp.PoseAt(action, 1.0f).scale.x, ScaleX(herp));
        // Both directions share the log, so it is emptied for the next round.
        log.clear();
    }
}

// With no duration to divide by, a single pass must still reach the exact end pose and call back,
// in both directions.
TEST_F(HerpElementTest, ADurationOfZeroFinishesInTheFirstPass) {
    HerpElement& herp = Element(Direction::Scale, StateChange::None, 0.0f);
    herp.show([this] { log += "S"; });
    Passes(1);
    EXPECT_EQ(log, "S");
    EXPECT_FLOAT_EQ(ScaleX(herp), 2.0f);
    herp.hide([this] { log += "H"; });
    Passes(1);
    EXPECT_EQ(log, "SH");
    EXPECT_FLOAT_EQ(ScaleX(herp), 0.0f);
    EXPECT_FALSE(herp.isTransforming());
}

// Two passes bring the show to 0.5. The hide then has half of the one second left to cover, which
// is two passes: 0.25 and 0.
TEST_F(HerpElementTest, AHideHalfwayThroughAShowGoesBackFromWhereItStandsInHalfTheTime) {
    HerpElement& herp = Element(Direction::Scale, StateChange::None);
    Receiver showReceiver;
    herp.show(&showReceiver, 42);
    Passes(2);  // progress 0.5
    EXPECT_FLOAT_EQ(ScaleX(herp), 2.0f * H(0, 1, 0.5f));
    herp.hide([this] { log += "H"; });
    EXPECT_FALSE(herp.isVisible());
    Passes(1);
    // The way back runs down the same curve, so the scale is the one the show had at progress
    // 0.25.
    EXPECT_FLOAT_EQ(ScaleX(herp), 2.0f * H(0, 1, 0.25f));
    EXPECT_EQ(log, "");
    Passes(1);  // half the duration after the turn
    EXPECT_EQ(log, "H");
    EXPECT_FLOAT_EQ(ScaleX(herp), 0.0f);
    EXPECT_FALSE(herp.isTransforming());
    // A full duration more, in which neither the finished hide nor the overtaken show may report.
    Passes(4);
    EXPECT_EQ(log, "H");
    EXPECT_TRUE(showReceiver.calls.empty());
}

TEST_F(HerpElementTest, AskingForTheStateItIsInOnlyCallsBack) {
    HerpElement& herp = Element(Direction::Scale);
    herp.forceShow();
    EXPECT_TRUE(herp.isVisible());
    EXPECT_FLOAT_EQ(ScaleX(herp), 2.0f);
    herp.show();
    EXPECT_FALSE(herp.isTransforming());
    // Already shown, so the callback comes inside the call and needs no pass.
    herp.show([this] { log += "S"; });
    EXPECT_EQ(log, "S");
    Receiver receiver;
    herp.show(&receiver, 7);
    EXPECT_EQ(receiver.calls, (std::vector<std::pair<int, float>>{{7, 0.0f}}));
    Passes(3);
    EXPECT_EQ(log, "S");

    // A disabled element that would have to move does nothing at all.
    herp.setEnabled(false);
    // The hide is refused as a whole: the state stays visible and the callback is dropped, not
    // called at once.
    herp.hide([this] { log += "H"; });
    EXPECT_TRUE(herp.isVisible());
    EXPECT_EQ(log, "S");
}

TEST_F(HerpElementTest, TheObjectIsActiveFromTheStartOfTheShowToTheEndOfTheHide) {
    HerpElement& herp = Element(Direction::Scale, StateChange::Active);
    engine::SceneObject& o = herp.sceneObject();
    EXPECT_FALSE(o.activeSelf());  // woken hidden
    herp.show();
    EXPECT_TRUE(o.activeSelf());
    Passes(4);
    herp.hide();
    // Three of the four passes leave progress at 0.25, so the object must still be active; the
    // fourth switches it off.
    Passes(3);
    EXPECT_TRUE(o.activeSelf());
    Passes(1);
    EXPECT_FALSE(o.activeSelf());
    // The hide of an element that is already out of the tree only changes the state.
    herp.percentage(1.0f);
    // A percentage of 1 counts as shown without a run, so the hide below is a real change of
    // state.
    EXPECT_TRUE(herp.isVisible());
    herp.hide();
    EXPECT_FALSE(herp.isVisible());
    EXPECT_FALSE(herp.token.IsRunning());
}

// Unlike a hide that overtakes a show, disabling completes it: from progress 0.25 the element
// jumps to its end pose and calls back within setEnabled, so a waiting caller is not left hanging.
TEST_F(HerpElementTest, SwitchingTheElementOffEndsItsTransitionAtOnce) {
    HerpElement& herp = Element(Direction::Scale, StateChange::None);
    herp.show([this] { log += "S"; });
    Passes(1);
    herp.setEnabled(false);
    EXPECT_EQ(log, "S");
    EXPECT_FLOAT_EQ(ScaleX(herp), 2.0f);
    EXPECT_FALSE(herp.token.IsRunning());
}

TEST_F(HerpElementTest, TheClosestEdgeGoesRightFromTheCentreAndHorizontalOnATie) {
    struct Case {
        engine::Vec3 element;
        int expected;
    };
    const engine::Vec3 centre{683.0f, 384.0f, 0.0f};
    // The larger distance from the centre decides. The third case is 100 off both ways, a tie that
    // goes to the left; the fourth is 10 right but 100 down, so it goes down.
    const Case cases[] = {
        {centre, HerpElement::MID_RIGHT_WITH_POSITION},
        {{583.0f, 384.0f, 0.0f}, HerpElement::MID_LEFT_WITH_POSITION},
        {{583.0f, 284.0f, 0.0f}, HerpElement::MID_LEFT_WITH_POSITION},
        {{693.0f, 284.0f, 0.0f}, HerpElement::MID_DOWN_WITH_POSITION},
        {{683.0f, 484.0f, 0.0f}, HerpElement::MID_UP_WITH_POSITION},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HerpElement::ClosestEdge(c.element, centre), c.expected) << c.element.x << ", " << c.element.y;
    // The choice is kept until the direction is set again.
    HerpElement& herp = Element(Direction::Auto_ClosestEdge);
    EXPECT_EQ(herp.currentAction(), HerpElement::MID_RIGHT_WITH_POSITION);
    herp.direction(Direction::Fade);
    // The setter drops the kept choice; otherwise this would still be the slide to the right.
    EXPECT_EQ(herp.currentAction(), HerpElement::MID_FADE);
}

TEST_F(HerpElementTest, TheShowRoutineWaitsForTheEndOfTheShow) {
    HerpElement& herp = Element(Direction::Scale, StateChange::None);
    engine::SceneObject& host = world().create("Host");
    struct Host : engine::Script {};
    // The routine runs on an object of its own, so switching the panel off does not touch its
    // runner.
    Host& runner = host.add<Host>();
    herp.sceneObject().setActive(false);
    engine::RoutineHandle routine = runner.startRoutine(herp.showEnumerator());
    // The routine's first part runs inside startRoutine, which switches the panel on and starts
    // the show before any pass.
    EXPECT_TRUE(herp.sceneObject().activeSelf());
    EXPECT_TRUE(herp.isVisible());
    for (int i = 0; i < 3; ++i) {
        // The pass moves the element first, then step() lets the routine look at it.
        Passes(1);
        step();
        EXPECT_TRUE(routine.running()) << i;
    }
    Passes(1);  // the last pass: progress 1 and the finish callback
    step();
    EXPECT_FALSE(routine.running());
    engine::RoutineHandle back = runner.startRoutine(herp.hideEnumerator());
    // The routine is not stepped between these passes: one step afterwards is enough, since it
    // waits for the end of the hide and does not count passes.
    Passes(4);
    step();
    EXPECT_FALSE(back.running());
    EXPECT_FALSE(herp.isVisible());
}

}  // namespace
}  // namespace bix
