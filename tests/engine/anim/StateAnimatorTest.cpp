/*
 * Drives animators over small hand-written clips and graphs, and checks their transitions,
 * blending, parameters, layers, switching off and on, and load errors. SetUp writes the clips and
 * the graph as resources, and animator() then makes an object with an event recorder and an
 * animator on that graph. Most tests set parameters or fire triggers, move time with advance() or
 * step(), and read back the state, the normalised time and the transform. The base clips hold
 * position.x at a constant, so x tells which state, or which mix of two, was posed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationWorld.h"
#include "engine/anim/StateAnimator.h"
#include "tests/engine/anim/AnimFixture.h"

namespace engine {
namespace {

using test::AnimTest;
using test::EventRecorder;

// These must equal the "key" numbers in kGraph: the tests reach IsMoving and IsLanded by these
// constants, while Speed, Jump and Mood have no key there and are reached through keyOf() of their
// names.
constexpr std::int32_t kIsMoving = 120489994;
constexpr std::int32_t kIsLanded = -1798667876;

// Idle, Walk, Run and Jump on the base layer (each sets position.x to 0, 1, 2, 3), and a face
// layer whose Smile sets scale.x to 2.
constexpr const char* kGraph = R"({
  "parameters": [
    {"name": "IsMoving", "type": "bool", "key": 120489994},
    {"name": "IsLanded", "type": "bool", "key": -1798667876, "default": true},
    {"name": "Speed", "type": "float", "default": 1},
    {"name": "Jump", "type": "trigger"},
    {"name": "Mood", "type": "int"}],
  "layers": [
    {"name": "Base", "default": "Idle",
     "states": [{"name": "Idle", "clip": "Anim/Idle"}, {"name": "Walk", "clip": "Anim/Walk", "speedParameter": "Speed"},
                {"name": "Run", "clip": "Anim/Run"}, {"name": "Jump", "clip": "Anim/Jump"}],
     "transitions": [
       {"from": "Idle", "to": "Walk", "fade": 0.2, "when": [{"parameter": "IsMoving", "is": "true"}]},
       {"from": "Walk", "to": "Idle", "when": [{"parameter": "IsMoving", "is": "false"}]},
       {"from": "Walk", "to": "Run", "when": [{"parameter": "Speed", "is": "greater", "value": 2}]},
       {"to": "Jump", "when": [{"parameter": "Jump", "is": "set"}, {"parameter": "IsLanded", "is": "true"}]},
       {"from": "Jump", "to": "Idle", "exitTime": 1}]},
    {"name": "Face", "default": "Blank",
     "states": [{"name": "Blank"}, {"name": "Smile", "clip": "Anim/Smile"}],
     "transitions": [{"from": "Blank", "to": "Smile", "when": [{"parameter": "Mood", "is": "equals", "value": 3}]}]}]
})";

class StateAnimatorTest : public AnimTest {
protected:
    // Every recorder that animator() makes writes here through a pointer. Each test gets a fresh
    // fixture, so the journal starts empty.
    std::vector<std::string> journal;

    void SetUp() override {
        AnimTest::SetUp();
        hold("Idle", 0, "loop");
        hold("Walk", 1, "loop");
        hold("Run", 2, "loop");
        // Jump is 0.5 s long where the other clips last 1 s, so a normalised time of 1 comes after
        // half a second. Its event at 0.25 s carries the 4 that the journal check expects.
        clip("Jump", R"({"length":0.5,"curves":[{"property":"position.x","keys":[[0,3],[0.5,3]]}],
                        "events":[{"time":0.25,"method":"OnAnimationEvent","int":4}]})");
        // Smile touches scale.x alone, so what the face layer does can be told apart from the base
        // layer's position.x.
        clip("Smile", R"({"length":1,"wrap":"loop","curves":[{"property":"scale.x","keys":[[0,2],[1,2]]}]})");
        writeResource("Anim/Player.anim.json", kGraph);
    }
    // The text is appended piece by piece: GCC 12 reports a false -Warray-bounds on sums of temporaries.
    void hold(const char* name, float x, const char* wrap) {
        // Both keys, at 0 and 1 s, get this same text ("1.000000" for 1), so the pose does not
        // depend on where in the clip the state stands.
        const std::string at = std::to_string(x);
        std::string json = R"({"length":1,"wrap":")";
        json += wrap;
        json += R"(","curves":[{"property":"position.x","keys":[[0,)";
        json += at;
        json += "],[1,";
        json += at;
        json += "]]}]}";
        clip(name, json);
    }
    StateAnimator& animator() {
        SceneObject& o = world().create("Player");
        o.add<EventRecorder>().journal = &journal;
        StateAnimator& a = o.add<StateAnimator>();
        a.graph = world().assets().load<AnimatorGraph>("Anim/Player");
        // An ASSERT would return without a value, which does not compile in a function that
        // returns a reference, so a failed load is only recorded here.
        EXPECT_TRUE(a.graph);
        return a;
    }
    static float x(StateAnimator& a) { return a.transform().localPosition().x; }
};

TEST_F(StateAnimatorTest, TransitionsFollowTheirConditionsExitTimesAndFades) {
    struct Row {
        const char* name;
        std::function<void(StateAnimator&)> act;
        const char* state;
        bool inTransition;
    };
    // Each row acts on its own new animator and therefore starts from Idle with IsLanded true and
    // Speed 1. The expected state and fade flag are those after the row's last advance().
    const Row rows[] = {
        {"starts in the default state", [](StateAnimator& a) { a.advance(0.1f); }, "Idle", false},
        {"bool true: fades into Walk",
         [](StateAnimator& a) {
             a.set(kIsMoving, true);
             a.advance(0.1f);
         },
         "Walk", true},
        {"the fade ends after its length",
         [](StateAnimator& a) {
             a.set(kIsMoving, true);
             a.advance(0.1f);
             // The step before this enters Walk. This one and the next add 0.25 s, which is past
             // the 0.2 s fade.
             a.advance(0.1f);
             a.advance(0.15f);
         },
         "Walk", false},
        {"bool false: straight back to Idle",
         [](StateAnimator& a) {
             // playState() goes to Walk without a fade, which spares the row the 0.2 s fade of the
             // Idle to Walk transition.
             a.playState("Walk");
             a.set(kIsMoving, false);
             a.advance(0.1f);
         },
         "Idle", false},
        {"float greater: Run",
         [](StateAnimator& a) {
             a.playState("Walk");
             // Without this, the condition of Walk to Idle would hold too, and the row would no
             // longer test the Speed condition alone.
             a.set(kIsMoving, true);
             a.set(StateAnimator::keyOf("Speed"), 2.5f);
             a.advance(0.1f);
         },
         "Run", false},
        {"float not greater: stays",
         [](StateAnimator& a) {
             a.playState("Walk");
             a.set(kIsMoving, true);
             // The limit itself: 2.0 is not greater than 2, so a comparison that let equal values
             // through would end in Run.
             a.set(StateAnimator::keyOf("Speed"), 2.0f);
             a.advance(0.1f);
         },
         "Walk", false},
        {"trigger from any state",
         [](StateAnimator& a) {
             // Run has no transition of its own in the graph, so only the one without a "from" can
             // lead out of it.
             a.playState("Run");
             a.fire(StateAnimator::keyOf("Jump"));
             a.advance(0.1f);
         },
         "Jump", false},
        {"a trigger waits while another condition fails",
         [](StateAnimator& a) {
             // IsLanded is true by default and has to be cleared, or the trigger alone would
             // complete the pair of conditions.
             a.set(kIsLanded, false);
             a.fire(StateAnimator::keyOf("Jump"));
             a.advance(0.1f);
         },
         "Idle", false},
        {"exit time: Jump goes back to Idle at its end",
         [](StateAnimator& a) {
             // The advance that enters Jump adds no time to it. The next 0.4 s of the 0.5 s clip
             // give 0.8, short of the exit time 1, and the last 0.1 s reaches it.
             a.fire(StateAnimator::keyOf("Jump"));
             a.advance(0.1f);
             a.advance(0.4f);
             EXPECT_EQ(a.currentState(0), "Jump") << "normalised time 0.8";
             a.advance(0.1f);
         },
         "Idle", false},
        {"the trigger is consumed by the jump",
         [](StateAnimator& a) {
             a.fire(StateAnimator::keyOf("Jump"));
             a.advance(0.1f);
             // These 0.6 s run past Jump's end and lead back to Idle. IsLanded is still true, so a
             // trigger left set would send the last advance into Jump again.
             a.advance(0.6f);
             a.advance(0.1f);
         },
         "Idle", false},
    };
    for (const Row& r : rows) {
        // Animators of earlier rows stay in the world, but advance() is called on this row's one
        // only.
        StateAnimator& a = animator();
        r.act(a);
        EXPECT_EQ(a.currentState(0), r.state) << r.name;
        EXPECT_EQ(a.inTransition(0), r.inTransition) << r.name;
    }
}

TEST_F(StateAnimatorTest, AFadeBlendsTheTwoStatesAndTheSpeedParameterScalesTime) {
    StateAnimator& a = animator();
    a.set(kIsMoving, true);
    a.set(StateAnimator::keyOf("Speed"), 0.5f);
    // With a step of zero the transition is taken while the fade still stands at 0, so the
    // fractions below are exact: 0.05 / 0.2 = 0.25, then 0.5, then 1.
    a.advance(0.0f);  // enters Walk, fading over 0.2 s
    a.advance(0.05f);
    EXPECT_NEAR(x(a), 0.25f, 1e-5f) << "a quarter of Walk (x 1) over Idle (x 0)";
    a.advance(0.05f);
    EXPECT_NEAR(x(a), 0.5f, 1e-5f);
    a.advance(0.1f);
    EXPECT_NEAR(x(a), 1.0f, 1e-5f);
    // Speed scales Walk's own clock but not the fade: 0.2 s * 0.5 = 0.1 of the 1 s clip, while the
    // fade has run its full 0.2 s.
    EXPECT_NEAR(a.normalizedTime(0), 0.1f, 1e-5f) << "0.2 s at half speed";
}

TEST_F(StateAnimatorTest, ParametersAreFoundByTheirKeysAndTheirTypes) {
    StateAnimator& a = animator();
    EXPECT_TRUE(a.hasParameter(kIsMoving));
    EXPECT_TRUE(a.getBool(kIsLanded)) << "its default";
    EXPECT_FALSE(a.hasParameter(StateAnimator::keyOf("IsMoving"))) << "an explicit key replaces the name's";
    EXPECT_FLOAT_EQ(a.getFloat(StateAnimator::keyOf("Speed")), 1.0f);
    // The type of the argument counts: the int 3 fits Mood, whereas the float given to the bool
    // IsMoving further down is turned away.
    EXPECT_TRUE(a.set(StateAnimator::keyOf("Mood"), 3));
    EXPECT_EQ(a.getInt(StateAnimator::keyOf("Mood")), 3);
    // Cleared so that the count covers just the three failing calls that follow. Together they
    // leave a single "no parameter" warning.
    log().clear();
    EXPECT_FALSE(a.set(kIsMoving, 1.0f)) << "a bool is not set as a float";
    EXPECT_FALSE(a.set(12345, true));
    EXPECT_FALSE(a.getBool(12345));
    EXPECT_EQ(log().count(LogLevel::Warning, "no parameter"), 1) << "logged once per animator";
}

TEST_F(StateAnimatorTest, PlayStateOnTheSecondLayerLeavesTheFirst) {
    StateAnimator& a = animator();
    a.set(kIsMoving, true);
    a.advance(0.0f);
    // Longer than the 0.2 s fade, so the base layer rests in Walk before the face layer is
    // touched.
    a.advance(0.3f);
    ASSERT_EQ(a.currentState(0), "Walk");
    ASSERT_FALSE(a.inTransition(0));
    // The second argument is the layer's index: 0 is Base and 1 is Face. An index past the last
    // layer, such as 2 below, gives false, as does a state the layer lacks.
    EXPECT_TRUE(a.playState("Smile", 1));
    a.advance(0.1f);
    EXPECT_EQ(a.currentState(0), "Walk");
    EXPECT_EQ(a.currentState(1), "Smile");
    EXPECT_FLOAT_EQ(a.transform().localScale().x, 2.0f);
    // Smile has no curve for position.x, so Walk's value stays although both layers pose the same
    // transform.
    EXPECT_NEAR(x(a), 1.0f, 1e-5f);
    EXPECT_FALSE(a.playState("Smile", 0)) << "Smile is not on the base layer";
    EXPECT_FALSE(a.playState("Walk", 2));
}

TEST_F(StateAnimatorTest, AnIntConditionMovesTheSecondLayer) {
    StateAnimator& a = animator();
    // 2 is next to the wanted 3, so the condition is shown to fail on a near value before it
    // holds.
    a.set(StateAnimator::keyOf("Mood"), 2);
    a.advance(0.1f);
    EXPECT_EQ(a.currentState(1), "Blank");
    a.set(StateAnimator::keyOf("Mood"), 3);
    a.advance(0.1f);
    EXPECT_EQ(a.currentState(1), "Smile");
}

TEST_F(StateAnimatorTest, SwitchedOffItFreezesSwitchedOnItStartsOverAndStateClipsCallEvents) {
    backend().setDelta(0.1f);
    StateAnimator& a = animator();
    EXPECT_EQ(AnimationWorld::of(world()).animatorCount(), 1);
    a.fire(StateAnimator::keyOf("Jump"));
    // Frames drive the animator here. The first enters Jump, the other three bring it to 0.3 s,
    // which passes the event at 0.25 s once.
    step(4);  // into Jump, then 0.3 s of it
    EXPECT_EQ(a.currentState(0), "Jump");
    EXPECT_EQ(journal, std::vector<std::string>{"OnAnimationEvent:4"});
    const float frozen = a.normalizedTime(0);
    a.setEnabled(false);
    // No clip holds x at 7, so a pose written while the animator is off would show.
    a.transform().setLocalPosition({7, 0, 0});
    step(3);
    EXPECT_EQ(a.currentState(0), "Jump");
    EXPECT_FLOAT_EQ(a.normalizedTime(0), frozen);
    EXPECT_FLOAT_EQ(x(a), 7.0f) << "nothing is posed while switched off";
    a.setEnabled(true);
    // Checked before the next step: switching on resets the state and its time at once, while x is
    // posed again only by the step that follows.
    EXPECT_EQ(a.currentState(0), "Idle");
    EXPECT_FLOAT_EQ(a.normalizedTime(0), 0.0f);
    step();
    EXPECT_FLOAT_EQ(x(a), 0.0f);
}

TEST_F(StateAnimatorTest, BrokenGraphFilesAreRefusedWithTheFileName) {
    struct Row {
        const char* name;
        const char* text;
        const char* reason;
    };
    // Each text has one defect, and its name becomes the file name, so no row meets an asset
    // loaded by another.
    const Row rows[] = {
        {"NotJson", "[", "not valid JSON"},
        {"NoLayers", R"({"parameters":[]})", "needs \"layers\""},
        {"UnknownDefault", R"({"layers":[{"default":"Fly","states":[{"name":"Idle"}]}]})",
         "unknown default state \"Fly\""},
        {"UnknownTarget", R"({"layers":[{"states":[{"name":"Idle"}],"transitions":[{"to":"Fly"}]}]})",
         "unknown state \"Fly\""},
        {"UnknownSource", R"({"layers":[{"states":[{"name":"Idle"}],"transitions":[{"from":"Walk","to":"Idle"}]}]})",
         "unknown state \"Walk\""},
        {"UnknownParameter",
         R"({"layers":[{"states":[{"name":"Idle"}],"transitions":[{"to":"Idle","when":[{"parameter":"X","is":"true"}]}]}]})",
         "unknown parameter \"X\""},
        {"WrongTest",
         R"({"parameters":[{"name":"F","type":"float"}],"layers":[{"states":[{"name":"Idle"}],
             "transitions":[{"to":"Idle","when":[{"parameter":"F","is":"true"}]}]}]})",
         "does not fit"},
        {"MissingClip", R"({"layers":[{"states":[{"name":"Idle","clip":"Anim/None"}]}]})", "no such clip"},
        {"BrokenClip", R"({"layers":[{"states":[{"name":"Idle","clip":"Anim/Bad"}]}]})", "Anim/Bad.clip.json"},
        {"SameKey",
         R"({"parameters":[{"name":"A","type":"bool","key":1},{"name":"B","type":"bool","key":1}],
             "layers":[{"states":[{"name":"Idle"}]}]})",
         "its key is another parameter's"},
    };
    // BrokenClip needs a file that is there but cannot be read, unlike MissingClip, whose clip has
    // no file. It must be written before the loop loads the graphs.
    writeResource("Anim/Bad.clip.json", R"({"wrap":3})");
    for (const Row& r : rows)
        expectRefused<AnimatorGraph>(std::string("Anim/") + r.name, ".anim.json", r.text, r.reason);
}

}  // namespace
}  // namespace engine
