/*
 * Steps a 2D physics world by hand and checks who hears of a contact, in what order and with how
 * many points. Recorders on the objects turn each hook call into a text line in one shared
 * journal, so the order of the lines is the order of the calls. The stepping helpers end in
 * take(), which hands out the lines, keeps the full entries in `last` and empties the journal. A
 * test that steps the world directly has to call take() itself before its next expectation, or old
 * lines mix with new ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

// Shorter than the longest sub-step of 1/30 s, so one such step is not split.
constexpr float kH = 1.0f / 60.0f;

struct Heard {
    std::string line;  // "<object> <hook> <own shape's object>/<other shape's object> <points>"
    // Position and normal of the first contact point; both stay zero when the report has no
    // points, as for ends and triggers.
    Vec2 point;
    Vec2 normal;
};

// Writes every contact hook it receives into a shared journal.
class ContactRecorder final : public Script {
public:
    // The recorder needs no per-frame hooks; contact hooks reach it all the same.
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;
    ContactRecorder(std::vector<Heard>& journal) : _journal(journal) {}
    // Optional action run inside the begin hook, for tests that change bodies during the dispatch.
    std::function<void(const Contact2D&)> onBegin;

protected:
    void onContactBegin(const Contact2D& c) override {
        // Written before the callback runs, so the line is there whatever the callback does to the
        // body.
        write("begin", c);
        if (onBegin) onBegin(c);
    }
    void onContactStay(const Contact2D& c) override { write("stay", c); }
    void onContactEnd(const Contact2D& c) override { write("end", c); }
    void onTriggerBegin(const Contact2D& c) override { write("trigger-begin", c); }
    void onTriggerStay(const Contact2D& c) override { write("trigger-stay", c); }
    void onTriggerEnd(const Contact2D& c) override { write("trigger-end", c); }

private:
    void write(const char* hook, const Contact2D& c) {
        // The other shape is null once it has been destroyed; its place in the line is then taken
        // by "-".
        const std::string other = c.otherShape ? c.otherShape->sceneObject().name() : "-";
        // The first name is the listener, the second the owner of the touching shape. They differ
        // when a body's object hears of a child's shape: "Player begin Feet/GroundLayer1 1".
        _journal.push_back({sceneObject().name() + " " + hook + " " + c.ownShape->sceneObject().name() + "/" + other +
                                " " + std::to_string(c.pointCount),
                            c.pointCount > 0 ? c.points[0].point : Vec2{},
                            c.pointCount > 0 ? c.points[0].normal : Vec2{}});
    }
    std::vector<Heard>& _journal;
};

class ContactsTest : public testing::EngineTest {
protected:
    // With automatic stepping off, time passes only in the explicit step() calls, so each report
    // can be tied to one step.
    ContactsTest() { physics().autoStep = false; }
    PhysicsWorld2D& physics() { return PhysicsWorld2D::of(world()); }

    SceneObject& ground() {
        SceneObject& o = world().create("GroundLayer1");
        o.setLayer(9);
        o.add<BoxShape2D>().size = {20.0f, 1.0f};  // top at y 0.5
        o.add<ContactRecorder>(journal);
        return o;
    }
    // The circle keeps its default radius of 0.5, so on the ground's top at 0.5 the ball rests
    // with its centre at y 1.
    Body2D& ball(const char* name, Vec2 at) {
        SceneObject& o = world().create(name);
        o.transform().setPosition({at.x, at.y, 0.0f});
        Body2D& b = o.add<Body2D>();
        b.fixedRotation = true;
        o.add<CircleShape2D>();
        o.add<ContactRecorder>(journal);
        return b;
    }
    // Steps until something is heard (at most n steps); returns the lines of that step.
    std::vector<std::string> stepUntilHeard(int n = 120, float dt = kH) {
        // Takes no step at all if the journal still holds lines. An empty result means nothing was
        // heard in n steps, 2 s by default.
        for (int i = 0; i < n && journal.empty(); ++i) physics().step(dt);
        return take();
    }
    std::vector<std::string> stepOnce(float dt = kH) {
        physics().step(dt);
        return take();
    }
    // Copies the entries to `last` before clearing, so points and normals can still be checked;
    // the next take() overwrites them, even with nothing.
    std::vector<std::string> take() {
        std::vector<std::string> lines;
        for (const Heard& h : journal) lines.push_back(h.line);
        last = journal;
        journal.clear();
        return lines;
    }
    std::vector<Heard> journal;
    std::vector<Heard> last;
};

using Lines = std::vector<std::string>;

TEST_F(ContactsTest, OneTouchGivesAdjacentMirrorReportsThenStaysThenExits) {
    ground();
    // The local name hides the helper, hence this->. From y 2 the ball has a gap of 1 to fall,
    // about 0.45 s or 27 steps, well within the 120 allowed.
    Body2D& ball = this->ball("Ball", {0.0f, 2.0f});
    // Both sides in one step, one after the other, each from its own side.
    EXPECT_EQ(stepUntilHeard(), (Lines{"GroundLayer1 begin GroundLayer1/Ball 1", "Ball begin Ball/GroundLayer1 1"}));
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].point, last[1].point);
    EXPECT_NEAR(last[1].point.y, 0.5f, 0.02f);
    EXPECT_EQ(last[0].normal, -last[1].normal);
    EXPECT_GT(last[0].normal.y, 0.9f);  // from the ground towards the ball
    EXPECT_EQ(stepOnce(), (Lines{"GroundLayer1 stay GroundLayer1/Ball 1", "Ball stay Ball/GroundLayer1 1"}));
    // Lifted clear between steps; the contact's end is reported by the next step, without points.
    // From y 5 it cannot land again in the steps that follow.
    ball.setPosition({0.0f, 5.0f});
    EXPECT_EQ(stepOnce(), (Lines{"GroundLayer1 end GroundLayer1/Ball 0", "Ball end Ball/GroundLayer1 0"}));
    EXPECT_EQ(stepOnce(), Lines{});
}

TEST_F(ContactsTest, TriggersReportWithoutPoints) {
    SceneObject& zone = world().create("Zone");
    BoxShape2D& box = zone.add<BoxShape2D>();
    box.trigger = true;
    box.size = {4.0f, 1.0f};
    zone.add<ContactRecorder>(journal);
    Body2D& ball = this->ball("Ball", {0.0f, 2.0f});
    EXPECT_EQ(stepUntilHeard(), (Lines{"Zone trigger-begin Zone/Ball 0", "Ball trigger-begin Ball/Zone 0"}));
    EXPECT_EQ(stepOnce(), (Lines{"Zone trigger-stay Zone/Ball 0", "Ball trigger-stay Ball/Zone 0"}));
    // The zone reaches to x 2 and the ball has radius 0.5, so at x 10 they are well apart.
    ball.setPosition({10.0f, 2.0f});
    EXPECT_EQ(stepOnce(), (Lines{"Zone trigger-end Zone/Ball 0", "Ball trigger-end Ball/Zone 0"}));
}

TEST_F(ContactsTest, AFixtureRebuildAndABodyTypeRoundTripAreNoNewContact) {
    ground();
    Body2D& ball = this->ball("Ball", {0.0f, 2.0f});
    ASSERT_FALSE(stepUntilHeard().empty());
    auto& circle = *ball.sceneObject().find<CircleShape2D>();
    // The larger circle still touches the ground, so the rebuilt fixture has to carry on the old
    // contact: a stay, with no end and begin around it.
    circle.radius = 0.52f;
    circle.rebuild();
    EXPECT_EQ(stepOnce(), (Lines{"GroundLayer1 stay GroundLayer1/Ball 1", "Ball stay Ball/GroundLayer1 1"}));
    // Both changes fall between two steps, so the next step finds the ball dynamic again and still
    // touching.
    ball.setType(BodyType2D::Kinematic);
    ball.setType(BodyType2D::Dynamic);
    EXPECT_EQ(stepOnce(), (Lines{"GroundLayer1 stay GroundLayer1/Ball 1", "Ball stay Ball/GroundLayer1 1"}));
}

TEST_F(ContactsTest, AHookThatChangesTheBodyDoesNotAbortAndTheContactThenEnds) {
    ground();
    Body2D& ball = this->ball("Ball", {0.0f, 2.0f});
    // On landing the ball turns kinematic and leaves the simulation, like a grenade or a trigger.
    ball.sceneObject().find<ContactRecorder>()->onBegin = [&](const Contact2D& c) {
        c.ownBody->setType(BodyType2D::Kinematic);
        c.ownBody->setSimulated(false);
        // The new type can be read back at once, although the hook runs in the middle of the
        // contact dispatch.
        EXPECT_EQ(c.ownBody->type(), BodyType2D::Kinematic);
    };
    EXPECT_EQ(stepUntilHeard(), (Lines{"GroundLayer1 begin GroundLayer1/Ball 1", "Ball begin Ball/GroundLayer1 1"}));
    EXPECT_EQ(stepOnce(), (Lines{"GroundLayer1 end GroundLayer1/Ball 0", "Ball end Ball/GroundLayer1 0"}));
    // Once out of the simulation the ball must hold its place exactly, hence the comparison
    // without tolerance.
    const Vec2 at = ball.position();
    EXPECT_EQ(stepOnce(), Lines{});
    EXPECT_EQ(ball.position(), at);
}

TEST_F(ContactsTest, AChildShapeReportsToItsObjectAndToItsBodysObject) {
    ground();
    SceneObject& player = world().create("Player");
    player.transform().setPosition({0.0f, 2.0f, 0.0f});
    player.add<Body2D>().fixedRotation = true;
    player.add<ContactRecorder>(journal);
    SceneObject& feet = world().create("Feet", &player.transform());
    // The body sits on Player and the only shape on its child Feet, so one contact has three
    // listeners: the ground, the shape's object and the body's object.
    feet.transform().setLocalPosition({0.0f, -0.5f, 0.0f});
    feet.add<CircleShape2D>().radius = 0.25f;
    feet.add<ContactRecorder>(journal);
    EXPECT_EQ(stepUntilHeard(), (Lines{"GroundLayer1 begin GroundLayer1/Feet 1", "Feet begin Feet/GroundLayer1 1",
                                       "Player begin Feet/GroundLayer1 1"}));
}

TEST_F(ContactsTest, AContactThatBeginsAndEndsWithinOneStepIsReportedBoth) {
    SceneObject& wall = world().create("Wall");
    wall.transform().setPosition({1.5f, 0.0f, 0.0f});
    wall.add<BoxShape2D>().size = {1.0f, 4.0f};  // left face at x 1
    wall.add<ContactRecorder>(journal);
    Body2D& ball = this->ball("Ball", {0.0f, 0.0f});
    ball.setGravityScale(0.0f);
    ball.sceneObject().find<CircleShape2D>()->bounciness = 1.0f;
    ball.sceneObject().find<CircleShape2D>()->rebuild();
    // The ball's edge is at x 0.5 and the wall's face at 1. A sub-step of 1/30 s covers 0.33, so
    // the wall is met in the second and the third is left for parting.
    ball.setVelocity({10.0f, 0.0f});
    // One tick of 0.1 s: three sub-steps, in which the ball meets the wall and bounces off.
    EXPECT_EQ(stepOnce(0.1f), (Lines{"Wall begin Wall/Ball 1", "Ball begin Ball/Wall 1", "Wall end Wall/Ball 0",
                                     "Ball end Ball/Wall 0"}));
    EXPECT_LT(ball.velocity().x, 0.0f);
}

TEST_F(ContactsTest, ADestroyedShapesContactEndsOnTheSurvivingSide) {
    ground();
    Body2D& ball = this->ball("Ball", {0.0f, 2.0f});
    ASSERT_FALSE(stepUntilHeard().empty());
    // The ball's recorder goes with its object, so only the ground is left to hear the end.
    world().destroyNow(ball.sceneObject());
    EXPECT_EQ(stepOnce(), (Lines{"GroundLayer1 end GroundLayer1/- 0"}));
}

// An object without a body keeps all its shapes on one static body of its own. Removing one of two
// takes that shape's fixtures off the shared body, switched off or destroyed alike: what stood on it
// falls through unreported, what stands on the other stays on it; the last one takes the body.
TEST_F(ContactsTest, RemovingOneOfTwoShapesOnAStaticObjectTakesOnlyItsOwnFixtures) {
    struct Case {
        const char* how;
        void (*remove)(World&, BoxShape2D&);
        Lines ends;  // as the shape goes (a destroyed shape has no side of its own left to hear it)
    } cases[] = {
        {"switched off",
         [](World&, BoxShape2D& shape) { shape.setEnabled(false); },
         {"Ledges end Ledges/OnLeft 0", "OnLeft end OnLeft/Ledges 0"}},
        {"destroyed", [](World& world, BoxShape2D& shape) { world.destroyNow(shape); }, {"OnLeft end OnLeft/- 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        SceneObject& ledges = world().create("Ledges");
        ledges.add<ContactRecorder>(journal);
        BoxShape2D& left = ledges.add<BoxShape2D>();
        BoxShape2D& right = ledges.add<BoxShape2D>();
        // The boxes span x -3 to -1 and 1 to 3, so each ball stands on one of them only.
        left.offset = {-2.0f, 0.0f};
        right.offset = {2.0f, 0.0f};
        left.size = right.size = {2.0f, 1.0f};  // tops at y 0.5
        Body2D& onLeft = ball("OnLeft", {-2.0f, 1.5f});
        Body2D& onRight = ball("OnRight", {2.0f, 1.5f});
        // The balls fall 0.5 to the tops in about 0.32 s, some 19 steps; the rest lets them
        // settle. Their begin lines are then thrown away.
        for (int i = 0; i < 30; ++i) physics().step(kH);
        take();
        // Two contacts are reported in one step, and the test does not depend on which comes
        // first.
        auto sorted = [](Lines lines) {
            std::sort(lines.begin(), lines.end());
            return lines;
        };
        EXPECT_EQ(sorted(stepOnce()), (Lines{"Ledges stay Ledges/OnLeft 1", "Ledges stay Ledges/OnRight 1",
                                             "OnLeft stay OnLeft/Ledges 1", "OnRight stay OnRight/Ledges 1"}));

        // In the destroyed case `left` dangles from here on and must not be used again.
        c.remove(world(), left);
        Lines expected = c.ends;
        expected.insert(expected.end(), {"Ledges stay Ledges/OnRight 1", "OnRight stay OnRight/Ledges 1"});
        EXPECT_EQ(sorted(stepOnce()), sorted(expected));
        // 45 steps are 0.75 s, a free fall of about 2.8: enough to bring the unsupported ball from
        // y 1 to below 0.
        for (int i = 0; i < 45; ++i) physics().step(kH);
        for (const std::string& line : take()) EXPECT_EQ(line.find("OnLeft"), std::string::npos) << line;
        EXPECT_LT(onLeft.position().y, 0.0f) << "held up by the removed shape";
        EXPECT_NEAR(onRight.position().y, 1.0f, 0.02f) << "the other shape let go";

        world().destroyNow(right);
        EXPECT_EQ(stepOnce(), (Lines{"OnRight end OnRight/- 0"}));
        for (int i = 0; i < 45; ++i) physics().step(kH);
        EXPECT_LT(onRight.position().y, 0.0f);
        // Both cases run in the same world, so the objects and any lines still in the journal are
        // cleared before the next one.
        for (SceneObject* o : {&ledges, &onLeft.sceneObject(), &onRight.sceneObject()}) world().destroyNow(*o);
        take();
    }
}

// A body that sleeps comes to rest and is then no more reported as staying, as the bodies that do
// not sleep still are; what holds it up going or moving, or a change to the body, wakes it.
TEST_F(ContactsTest, ASleepingBodyIsReportedNoMoreUntilItsHoldGoesOrMovesOrItIsChanged) {
    struct Case {
        const char* what;
        void (*wake)(World&, SceneObject& ground, Body2D& sleeper);
    } cases[] = {
        {"its ground destroyed", [](World& w, SceneObject& g, Body2D&) { w.destroyNow(*g.find<BoxShape2D>()); }},
        {"its ground moved away",
         [](World&, SceneObject& g, Body2D&) {
             g.transform().setPosition({0, -3, 0});
         }},
        {"its gravity turned", [](World&, SceneObject&, Body2D& b) { b.setGravityScale(-1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& floor = ground();
        SceneObject& stand = world().create("Stand");
        stand.transform().setPosition({20.0f, 0.0f, 0.0f});
        // The stand has no recorder, so its contact gives one line a step, from the ball alone.
        stand.add<BoxShape2D>().size = {2.0f, 1.0f};
        Body2D& sleeper = ball("Sleeper", {0.0f, 1.5f});
        sleeper.setEnabled(false);  // the field is read when the body is made
        sleeper.sleeps = true;
        sleeper.setEnabled(true);
        Body2D& awake = ball("Awake", {20.0f, 1.5f});
        // Landing takes about 0.32 s and Box2D lets a body sleep after half a second at rest, so
        // 1.5 s is enough for both.
        for (int i = 0; i < 90; ++i) physics().step(kH);
        take();
        // Neither the ground nor the sleeper is heard, though they still touch.
        EXPECT_EQ(stepOnce(), (Lines{"Awake stay Awake/Stand 1"}));
        EXPECT_NEAR(sleeper.position().y, 1.0f, 0.02f);

        c.wake(world(), floor, sleeper);
        for (int i = 0; i < 30; ++i) physics().step(kH);
        const Lines heard = take();
        // The ground may report the end too, so only the sleeper's own line is looked for.
        EXPECT_TRUE(std::any_of(heard.begin(), heard.end(),
                                [](const std::string& line) { return line.starts_with("Sleeper end "); }));
        // Half a second of free fall covers about 1.2, downwards in two cases and upwards with
        // gravity turned, hence the absolute value.
        EXPECT_GT(std::fabs(sleeper.position().y - 1.0f), 0.5f) << "still asleep";
        EXPECT_NEAR(awake.position().y, 1.0f, 0.02f);
        // The first case destroyed only the ground's box, so the floor object still exists here.
        for (SceneObject* o : {&floor, &stand, &sleeper.sceneObject(), &awake.sceneObject()}) world().destroyNow(*o);
        take();
    }
}

}  // namespace
}  // namespace engine
