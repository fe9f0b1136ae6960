/*
 * Tests how a clip player starts, stops, queues, fades and layers clip states, and what it writes
 * to the scene and calls on scripts. Clips are written as JSON, loaded and added to a player,
 * which is mostly moved on by hand with exact time steps, so that poses, weights and events can be
 * worked out in advance. Events land in a journal through a recorder on the animated object. The
 * last tests load clip files that must be refused and check the logged reason.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/render/Renderers.h"
#include "tests/engine/anim/AnimFixture.h"

namespace engine {
namespace {

using test::AnimTest;
using test::EventRecorder;

// Gives each test an object with a recorder and a player that starts nothing by itself. The object
// and the player are borrowed from the world, and the recorder writes to the fixture's journal
// through a plain pointer.
class ClipPlayerTest : public AnimTest {
protected:
    SceneObject* object = nullptr;
    ClipPlayer* player = nullptr;
    std::vector<std::string> journal;

    void SetUp() override {
        AnimTest::SetUp();
        object = &world().create("Animated");
        object->add<EventRecorder>().journal = &journal;
        player = &object->add<ClipPlayer>();
        // Otherwise a clip could start on its own and add events or movement that the test did not
        // ask for.
        player->playOnEnable = false;
    }
    float x() const { return object->transform().localPosition().x; }

    // A row of an event table: the clip's wrap, the steps it is advanced by from its start, and the
    // events that reach the object meanwhile.
    struct EventRow {
        const char* name;
        const char* wrap;
        // Each entry is one call of advance. How the time is cut up matters, since an event is
        // delivered at most once per step.
        std::vector<float> steps;
        std::vector<std::string> expected;
    };
    // Plays each row's clip, `json` with the wrap put in for %s, from its start.
    void expectEvents(const char* json, std::span<const EventRow> rows) {
        int n = 0;
        for (const EventRow& r : rows) {
            // The template serves as the format string, so it may hold one %s and no other percent
            // sign. The finished text must fit in 511 characters, or it is cut short and is no
            // longer valid JSON.
            char text[512];
            std::snprintf(text, sizeof text, json, r.wrap);
            // Each row gets its own name, E0, E1 and so on, because clips are loaded and states
            // are found by name.
            const std::string name = "E" + std::to_string(n++);
            player->addClip(clip(name, text));
            player->play(name);
            journal.clear();
            for (float s : r.steps) player->advance(s);
            EXPECT_EQ(journal, r.expected) << r.name;
            // Without this, the clip of one row could still be running and add its events to the
            // next row's journal.
            player->stopAll();
        }
    }
};

TEST_F(ClipPlayerTest, PlayStopsOnlyTheStatesOfItsOwnLayer) {
    player->addClip(slide("A", 1, 1));
    player->addClip(slide("B", 1, 1));
    player->addClip(slide("C", 1, 1)).layer = 1;
    ASSERT_TRUE(player->play("A"));
    ASSERT_TRUE(player->play("C"));
    player->advance(0.25f);
    ASSERT_TRUE(player->play("B"));
    EXPECT_FALSE(player->isPlaying("A"));
    EXPECT_TRUE(player->isPlaying("B"));
    EXPECT_TRUE(player->isPlaying("C"));
    // C was started before the step of 0.25 and keeps that time, so playing B neither stopped nor
    // rewound it.
    EXPECT_FLOAT_EQ(player->state("C")->time(), 0.25f) << "the other layer runs on";
    EXPECT_FLOAT_EQ(player->state("A")->weight(), 0.0f);
    EXPECT_FALSE(player->play("Missing"));
}

TEST_F(ClipPlayerTest, SamplesTheCurvesOfTheStateAndStopsAtTheEndOfAOnceClip) {
    // The slide covers 4 units in 2 seconds, so x is 1 after 0.5 s and 3 after 1.5 s. The step to
    // 6.5 s runs past the end and is held at 4.
    player->addClip(slide("A", 2, 4));
    player->play("A");
    player->advance(0.5f);
    EXPECT_FLOAT_EQ(x(), 1.0f);
    player->advance(1.0f);
    EXPECT_FLOAT_EQ(x(), 3.0f);
    player->advance(5.0f);
    EXPECT_FLOAT_EQ(x(), 4.0f) << "a long frame still poses the end";
    EXPECT_FALSE(player->isPlaying());
    // Moves the object away from the clip's end value, so that a further write by the player would
    // be noticed.
    object->transform().setLocalPosition({9, 0, 0});
    player->advance(0.5f);
    EXPECT_FLOAT_EQ(x(), 9.0f) << "a stopped clip writes nothing";
}

TEST_F(ClipPlayerTest, AQueuedClipStartsWhenTheOthersOfItsLayerEndAndItsHandleDiesWithIt) {
    player->addClip(slide("A", 1, 1));
    player->addClip(slide("B", 0.5f, 10));
    // A loop never ends by itself, so B would wait forever if the queue looked at other layers
    // too.
    player->addClip(slide("Loop", 1, 0, "loop")).layer = 1;
    player->play("A");
    player->play("Loop");
    // Queueing makes a copy of the state and returns a handle to it. The handle tests false once
    // the copy is gone, so check it before use after any step that may end the clip.
    ClipStateRef queued = player->queue("B");
    ASSERT_TRUE(queued);
    EXPECT_TRUE(queued->queued());
    EXPECT_FALSE(queued->enabled());
    player->advance(0.5f);
    EXPECT_FALSE(queued->enabled()) << "A still plays";
    player->advance(0.6f);
    EXPECT_FALSE(player->isPlaying("A"));
    ASSERT_TRUE(queued);
    EXPECT_TRUE(queued->enabled()) << "A ended in this frame; the loop on layer 1 does not hold B back";
    // B was switched on at time 0 in the step that ended A, and the 0.1 s left over was not passed
    // on to it. A quarter second of its half second is therefore 0.5; the next step takes it to
    // 0.55 s, past its end.
    player->advance(0.25f);
    EXPECT_NEAR(queued->normalizedTime(), 0.5f, 1e-6f);
    player->advance(0.3f);
    EXPECT_FALSE(queued) << "the copy is dropped when it ends";
    EXPECT_NE(player->state("B"), nullptr) << "the state it was copied from stays";
    EXPECT_TRUE(player->isPlaying("Loop"));
}

TEST_F(ClipPlayerTest, QueueNowStartsAtOnceAndStopAllDropsTheCopies) {
    player->addClip(slide("A", 1, 1));
    player->play("A");
    // Unlike play, this leaves the running state of the same layer alone, so the original and its
    // copy run side by side.
    ClipStateRef now = player->queue("A", QueueMode::Now);
    ASSERT_TRUE(now);
    EXPECT_TRUE(now->enabled());
    EXPECT_TRUE(player->state("A")->enabled()) << "the original plays on";
    player->stopAll();
    EXPECT_FALSE(now);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(ClipPlayerTest, ClipsQueuedOneAfterAnotherPlayInTurn) {
    player->addClip(slide("A", 0.5f, 1));
    player->addClip(slide("B", 0.5f, 2));
    player->play("A");
    // Two separate copies of the same clip. The first starts when A ends; after 0.6 s more it has
    // passed its own 0.5 s, which lets the second one start in that step.
    ClipStateRef first = player->queue("B");
    ClipStateRef second = player->queue("B");
    player->advance(0.6f);
    EXPECT_TRUE(first->enabled());
    EXPECT_FALSE(second->enabled()) << "waits for the first copy";
    player->advance(0.6f);
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->enabled());
}

TEST_F(ClipPlayerTest, AQueuedFadeStartsFromNothingOnceTheOthersEnd) {
    player->addClip(slide("A", 0.5f, 1));
    player->addClip(slide("B", 10, 0, "loop"));
    player->play("A");
    // The fade time counts from the moment B starts, not from this call. A ends at 0.5 s, where B
    // has weight 0; 0.1 s later the weight is 0.1 / 0.2 = 0.5, and after 0.2 s it is 1.
    ClipStateRef next = player->queueFade("B", 0.2f);
    player->advance(0.4f);
    EXPECT_FALSE(next->enabled());
    player->advance(0.1f);
    ASSERT_TRUE(next->enabled());
    EXPECT_FLOAT_EQ(next->weight(), 0.0f);
    player->advance(0.1f);
    EXPECT_NEAR(next->weight(), 0.5f, 1e-5f);
    player->advance(0.1f);
    EXPECT_NEAR(next->weight(), 1.0f, 1e-5f);
    EXPECT_TRUE(player->isPlaying("B"));
}

TEST_F(ClipPlayerTest, CrossFadeWeightsAtStartMiddleAndEnd) {
    // Both clips loop and are far longer than the test, so a state can only be switched off by the
    // fade.
    player->addClip(slide("From", 10, 0, "loop"));
    player->addClip(slide("To", 10, 0, "loop"));
    player->play("From");
    ASSERT_TRUE(player->fadeTo("To", 0.4f));
    ClipState& from = *player->state("From");
    ClipState& to = *player->state("To");
    struct Row {
        float step;
        float from, to;
        bool fromPlaying;
    };
    // The steps add up to 0, 0.2, 0.3, 0.4 and 0.9 s. The weight of "To" is the elapsed time over
    // 0.4, held at 1, and "From" has the rest: at 0.3 s that is 0.75 and 0.25. "From" is switched
    // off once its weight reaches 0.
    const Row rows[] = {{0.0f, 1.0f, 0.0f, true},
                        {0.2f, 0.5f, 0.5f, true},
                        {0.1f, 0.25f, 0.75f, true},
                        {0.1f, 0.0f, 1.0f, false},
                        {0.5f, 0.0f, 1.0f, false}};
    for (const Row& r : rows) {
        player->advance(r.step);
        EXPECT_NEAR(from.weight(), r.from, 1e-5f) << "after " << r.step;
        EXPECT_NEAR(to.weight(), r.to, 1e-5f) << "after " << r.step;
        EXPECT_EQ(from.enabled(), r.fromPlaying);
    }
}

TEST_F(ClipPlayerTest, ACrossFadeBlendsThePosesByWeight) {
    // Both clips hold a constant value, so x depends on the weights alone: at 0.25 s it is 0.75 *
    // -2 + 0.25 * 2 = -1, and at equal weights the two cancel out to 0.
    player->addClip(clip("Left", R"({"length":1,"curves":[{"property":"position.x","keys":[[0,-2],[1,-2]]}]})"));
    player->addClip(clip("Right", R"({"length":1,"curves":[{"property":"position.x","keys":[[0,2],[1,2]]}]})"));
    player->play("Left");
    player->fadeTo("Right", 1.0f);
    player->advance(0.25f);
    EXPECT_NEAR(x(), -1.0f, 1e-5f);
    player->advance(0.25f);
    EXPECT_NEAR(x(), 0.0f, 1e-5f);
}

TEST_F(ClipPlayerTest, AHigherLayerCoversTheLowerByItsWeight) {
    player->addClip(clip("Base", R"({"length":1,"wrap":"loop","curves":[
        {"property":"position.x","keys":[[0,0],[1,0]]},{"property":"position.y","keys":[[0,5],[1,5]]}]})"));
    ClipState& over = player->addClip(
        clip("Over", R"({"length":1,"wrap":"loop","curves":[{"property":"position.x","keys":[[0,4],[1,4]]}]})"));
    over.layer = 1;
    player->play("Base");
    player->play("Over");
    // The higher layer takes a quarter of x and leaves three quarters to the base: 0.25 * 4 + 0.75
    // * 0 = 1. It has no curve for y, so the base's 5 comes through whole.
    over.setWeight(0.25f);
    player->advance(0.1f);
    EXPECT_NEAR(x(), 1.0f, 1e-5f);
    EXPECT_NEAR(object->transform().localPosition().y, 5.0f, 1e-5f) << "what the higher layer leaves alone stays";
}

TEST_F(ClipPlayerTest, AMixingRootRestrictsTheCurvesToItsSubtree) {
    SceneObject& arm = world().create("Arm", &object->transform());
    SceneObject& hand = world().create("Hand", &arm.transform());
    player->addClip(clip("Wave", R"({"length":1,"curves":[
        {"path":"","property":"position.x","keys":[[0,1],[1,1]]},
        {"path":"Arm","property":"rotation.z","keys":[[0,30],[1,30]]},
        {"path":"Arm/Hand","property":"scale.y","keys":[[0,2],[1,2]]}]})"));
    struct Row {
        const char* name;
        bool recursive;
        float rootX, armZ, handScaleY;
    };
    // The object lies above the mixing root, so its x stays 0 in both rows. Hand lies below Arm
    // and is scaled only when the root is recursive.
    const Row rows[] = {{"recursive", true, 0.0f, 30.0f, 2.0f}, {"this object only", false, 0.0f, 30.0f, 1.0f}};
    for (const Row& r : rows) {
        // Puts back the pose of the previous row. Otherwise Hand would still have the scale of 2
        // from the recursive row when the second row expects 1.
        object->transform().setLocalPosition({});
        arm.transform().setLocalEulerAngles({});
        hand.transform().setLocalScale({1, 1, 1});
        ClipState& wave = *player->state("Wave");
        // A root left from the row before would keep its old recursive setting in play. In the
        // first row there is none yet, so removing an absent root has to be harmless.
        wave.removeMixingRoot(arm.transform());
        wave.addMixingRoot(arm.transform(), r.recursive);
        player->play("Wave");
        // Writes the pose at the current time without a step.
        player->sampleNow();
        EXPECT_FLOAT_EQ(x(), r.rootX) << r.name;
        EXPECT_NEAR(arm.transform().localEulerAngles().z, r.armZ, 1e-3f) << r.name;
        EXPECT_FLOAT_EQ(hand.transform().localScale().y, r.handScaleY) << r.name;
    }
}

TEST_F(ClipPlayerTest, CurvesReachActivityAndTheSpriteColour) {
    SceneObject& flash = world().create("Flash", &object->transform());
    SpriteDraw& sprite = flash.add<SpriteDraw>();
    player->addClip(clip("Blink", R"({"length":1,"curves":[
        {"path":"Flash","property":"color.a","keys":[[0,1],[1,0]]},
        {"path":"Flash","property":"active","keys":[[0,1],[0.5,0]]}]})"));
    // Alpha falls from 1 to 0 in one second, which gives 0.75 at 0.25 s and 0.25 at 0.75 s. The
    // object's activity is checked on either side of its key at 0.5 s.
    player->play("Blink");
    player->advance(0.25f);
    EXPECT_NEAR(sprite.color.a, 0.75f, 1e-5f);
    EXPECT_TRUE(flash.activeSelf());
    player->advance(0.5f);
    EXPECT_FALSE(flash.activeSelf());
    EXPECT_NEAR(sprite.color.a, 0.25f, 1e-5f) << "an inactive object is still posed";
}

TEST_F(ClipPlayerTest, SpriteCurvesSwapTheSpriteAndANormalisedTimeOfOnePosesTheEnd) {
    auto a = std::make_shared<Sprite>(nullptr, 100.0f, "a");
    auto b = std::make_shared<Sprite>(nullptr, 100.0f, "b");
    // The sprites are stored under their paths before the clips are loaded, since a clip that
    // names an unknown sprite is refused.
    world().assets().put(std::type_index(typeid(Sprite)), "Sprites/a", a);
    world().assets().put(std::type_index(typeid(Sprite)), "Sprites/b", b);
    SpriteDraw& draw = object->add<SpriteDraw>();
    for (const char* wrap : {"once", "loop"}) {
        const std::string name = std::string("Flip") + wrap;
        // The key values of a sprite curve are indices into its "sprites" list, so the picture
        // changes from a to b at 0.5 s.
        player->addClip(clip(name, std::string(R"({"length":1,"wrap":")") + wrap + R"(","curves":[
            {"property":"sprite","sprites":["Sprites/a","Sprites/b"],"keys":[[0,0],[0.5,1]]},
            {"property":"position.x","keys":[[0,0],[1,3]]}]})"));
        player->play(name);
        player->advance(0.25f);
        EXPECT_EQ(draw.sprite, a) << wrap;
        player->advance(0.5f);
        EXPECT_EQ(draw.sprite, b) << wrap;
        // Posing the end as a routine that waits for a clip would.
        player->stopAll();
        player->play(name);
        // For the looping clip, a time of exactly 1 must not wrap round to the start, which would
        // give x = 0 and sprite a in place of 3 and b.
        player->state(name)->setNormalizedTime(1.0f);
        player->sampleNow();
        player->stop(name);
        EXPECT_FLOAT_EQ(x(), 3.0f) << wrap;
        EXPECT_EQ(draw.sprite, b) << wrap;
    }
}

TEST_F(ClipPlayerTest, KeysInterpolateAsTheirCurveSays) {
    struct Row {
        const char* interpolation;
        float at;
        float expected;
    };
    // Keys (0, 0) and (1, 1); Hermite with slopes 0 at both ends is the smooth step.
    const Row rows[] = {{"constant", 0.5f, 0.0f},
                        {"constant", 1.0f, 1.0f},
                        {"linear", 0.25f, 0.25f},
                        {"hermite", 0.25f, 0.15625f},
                        {"hermite", 0.5f, 0.5f}};
    int n = 0;
    for (const Row& r : rows) {
        const std::string name = "I" + std::to_string(n++);
        // Each key lists its time and value, then its two slopes. The text has no "length" on
        // purpose, for the check of the default below.
        auto c = clip(name, std::string(R"({"curves":[{"property":"position.x","interpolation":")") + r.interpolation +
                                R"(","keys":[[0,0,0,0],[1,1,0,0]]}]})");
        ASSERT_TRUE(c);
        // Asks the curve directly, so neither the player nor its weights take part in the result.
        EXPECT_NEAR(c->curves[0].evaluate(r.at), r.expected, 1e-5f) << r.interpolation << " at " << r.at;
        EXPECT_FLOAT_EQ(c->length, 1.0f) << "the length defaults to the last key";
    }
}

// Events at 0.25 ("Hit"), 0.5 (int 7) and 1.0 (string "End") of a clip of length 1.
constexpr const char* kEventClip = R"({"length":1,"wrap":"%s","events":[
    {"time":0.25,"method":"Hit"},{"time":0.5,"method":"OnAnimationEvent","int":7},
    {"time":1.0,"method":"PlaySound","string":"End"}]})";

TEST_F(ClipPlayerTest, EventsFireOncePerCrossingAcrossWrapsAndLongFrames) {
    const std::string hit = "Hit", code = "OnAnimationEvent:7", end = "PlaySound:End";
    // In the ping-pong row {1.5, 0.3}, the first step goes up to 1 and back to 0.5, passing 7's
    // time twice but reporting it once. The second step goes from 0.5 back to 0.2 and crosses
    // 0.25, so "Hit" comes again. A time that a step ends on counts as reached in that step and is
    // not repeated by the next.
    const EventRow rows[] = {
        {"small steps", "once", {0.2f, 0.1f, 0.1f, 0.1f}, {hit, code}},
        {"a step ending on an event's time", "once", {0.25f, 0.25f}, {hit, code}},
        {"once: a frame longer than the clip", "once", {5.0f, 1.0f}, {hit, code, end}},
        {"loop wrap", "loop", {0.75f, 0.75f}, {hit, code, end, hit, code}},
        {"loop: a frame of two and a half turns delivers each once", "loop", {2.6f}, {hit, code, end}},
        {"ping-pong: there and back", "pingPong", {1.5f, 0.3f}, {hit, code, end, hit}},
        {"ping-pong: back in the next step", "pingPong", {1.2f, 0.3f}, {hit, code, end, code}},
        {"clamp forever fires once", "clampForever", {1.5f, 2.0f}, {hit, code, end}},
    };
    expectEvents(kEventClip, rows);
}

// Events at 0 (int 1) and 0.5 ("Hit") of a clip of length 1.
constexpr const char* kStartAndHalfClip = R"({"length":1,"wrap":"%s","events":[
    {"time":0,"method":"OnAnimationEvent","int":1},{"time":0.5,"method":"Hit"}]})";

// A step delivers each event once at most, at its first crossing, however often it wraps the clip.
TEST_F(ClipPlayerTest, AStepDeliversEachEventOnceHoweverOftenItWrapsTheClip) {
    const std::string start = "OnAnimationEvent:1", hit = "Hit";
    // With {0.25, 1.0} in a loop, the first step reports the event at 0. The second runs from 0.25
    // to 1.25, meeting "Hit" at 0.5 and the start again at 1.0, hence the order. A step of two
    // turns gives the same list, because the second meeting in one step is dropped.
    const EventRow rows[] = {
        {"loop: a first step of exactly one turn reaches the start again", "loop", {1.0f}, {start, hit}},
        {"loop: a later step of exactly one turn", "loop", {0.25f, 1.0f}, {start, hit, start}},
        {"loop: a later step of two turns", "loop", {0.25f, 2.0f}, {start, hit, start}},
        {"loop: one turn step by step", "loop", {0.5f, 0.5f, 0.5f}, {start, hit, start, hit}},
        {"ping-pong: a step of exactly one way", "pingPong", {1.0f}, {start, hit}},
        {"ping-pong: a step there and back", "pingPong", {2.0f}, {start, hit}},
        {"ping-pong: back in the next step", "pingPong", {1.0f, 1.0f}, {start, hit, hit, start}},
    };
    expectEvents(kStartAndHalfClip, rows);
}

// The most events a clip may hold, crowded into a ten-thousandth of a second: a frame wraps it
// over a hundred times and still delivers each event once.
TEST_F(ClipPlayerTest, AFrameDeliversACrowdedClipsEventsOnceEach) {
    for (const char* wrap : {"loop", "pingPong"}) {
        std::string json = std::string(R"({"length":0.0001,"wrap":")") + wrap + R"(","events":[)";
        // std::to_string writes six decimals, so the times are rounded to steps of a millionth and
        // many events share one. The last rounds up to 0.000100, which equals the length and is
        // still inside the clip.
        for (std::size_t i = 0; i < Clip::kMaxEvents; ++i)
            json += std::string(i ? "," : "") + R"({"time":)" +
                    std::to_string(0.0001 * static_cast<double>(i) / static_cast<double>(Clip::kMaxEvents)) +
                    R"(,"method":"Hit"})";
        json += "]}";
        const std::string name = std::string("Crowded") + wrap;
        player->addClip(clip(name, json));
        player->play(name);
        journal.clear();
        // A sixtieth of a second is about 167 lengths of this clip. Without the limit of one
        // delivery per step, a frame would make some 170,000 calls.
        player->advance(1.0f / 60.0f);
        EXPECT_EQ(journal.size(), Clip::kMaxEvents) << wrap;
        journal.clear();
        // The second frame begins somewhere inside the clip and not at its start, and must still
        // deliver the full set once.
        player->advance(1.0f / 60.0f);
        EXPECT_EQ(journal.size(), Clip::kMaxEvents) << wrap;
        player->stopAll();
    }
}

TEST_F(ClipPlayerTest, AnEventAtTheStartFiresOnTheFirstStepAndOnEachReplay) {
    player->addClip(clip("Start", R"({"length":1,"events":[{"time":0,"method":"SetLevel","float":0.5}]})"));
    player->play("Start");
    player->advance(0.1f);
    player->advance(0.1f);
    // The recorder writes the level times ten, so 0.5 reads as 5. Two steps give one entry,
    // because the second one starts past time 0.
    EXPECT_EQ(journal, std::vector<std::string>{"SetLevel:5"});
    player->play("Start");
    player->advance(0.1f);
    EXPECT_EQ(journal.size(), 1u) << "it still plays, so it is not restarted";
    // Takes the clip past its end. Only now does play start it from 0 again, which brings the
    // second event.
    player->advance(1.0f);
    player->play("Start");
    player->advance(0.1f);
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(ClipPlayerTest, EventsReachOnlyTheBehavioursOfTheAnimatedObject) {
    SceneObject& child = world().create("Child", &object->transform());
    std::vector<std::string> childJournal;
    child.add<EventRecorder>().journal = &childJournal;
    // The second event names a method that no script here has; it is passed over and leaves no
    // entry.
    player->addClip(clip("One", R"({"length":1,"events":[{"time":0.5,"method":"Hit"},
        {"time":0.6,"method":"NobodyHasThis"}]})"));
    player->play("One");
    player->advance(1.0f);
    EXPECT_EQ(journal, std::vector<std::string>{"Hit"});
    EXPECT_TRUE(childJournal.empty());
}

TEST_F(ClipPlayerTest, TheEngineAdvancesPlayersAndPlaysTheDefaultClipWhenSwitchedOn) {
    backend().setDelta(0.1f);
    SceneObject& o = world().create("Auto");
    // The object is inactive while the player is set up, so that the default clip is already there
    // when activation switches the player on.
    o.setActive(false);
    ClipPlayer& p = o.add<ClipPlayer>();
    p.defaultClip = slide("Auto", 1, 10);
    o.setActive(true);
    EXPECT_TRUE(p.isPlaying("Auto"));
    // Three steps of 0.1 s at 10 units per second move the object to 3.
    step(3);
    EXPECT_NEAR(o.transform().localPosition().x, 3.0f, 1e-4f);
    p.setEnabled(false);
    step(2);
    EXPECT_NEAR(o.transform().localPosition().x, 3.0f, 1e-4f) << "a switched-off player stands still";
    p.unscaledTime = true;
    // With the game's time scale at 0, only unscaled time moves the clip. Two more steps lead from
    // 3 to 5, which shows that the player went on from 0.3 s and did not start over.
    p.setEnabled(true);
    clock().setScale(0.0f);
    step(2);
    EXPECT_NEAR(o.transform().localPosition().x, 5.0f, 1e-4f)
        << "switched on again it carries on, in unscaled time while the game is paused";
}

TEST_F(ClipPlayerTest, BrokenClipFilesAreRefusedWithTheFileName) {
    struct Row {
        const char* name;
        const char* text;
        const char* reason;
    };
    // Each row breaks one rule of the format, and its reason is a piece of the message that must
    // be logged. A change to the wording of those messages has to be made here too.
    const Row rows[] = {
        {"NotJson", "{\"length\":", "not valid JSON"},
        {"BadWrap", R"({"wrap":"sometimes"})", "\"wrap\" has no value \"sometimes\""},
        {"BadProperty", R"({"curves":[{"property":"colour.r","keys":[]}]})", "curve 0"},
        {"Unordered", R"({"curves":[{"property":"position.x","keys":[[1,0],[0,1]]}]})",
         "comes before the key ahead of it"},
        {"TwoArguments", R"({"length":1,"events":[{"time":0,"method":"A","int":1,"string":"x"}]})",
         "more than one argument"},
        {"LateEvent", R"({"length":1,"events":[{"time":2,"method":"A"}]})", "lies outside the clip"},
        {"NoSprite", R"({"curves":[{"property":"sprite","sprites":["Sprites/none"],"keys":[[0,0]]}]})",
         "no such sprite"},
    };
    for (const Row& r : rows) expectRefused<Clip>(std::string("Anim/") + r.name, ".clip.json", r.text, r.reason);
}

// Each event is a named call when the clip passes it: a clip holds at most 1024.
TEST_F(ClipPlayerTest, AClipOfMoreThan1024EventsIsRefused) {
    // Puts all events at the same time, which a clip accepts, so the count is the only thing that
    // differs between the two files.
    const auto events = [](std::size_t count) {
        std::string text = R"({"length":1,"events":[)";
        for (std::size_t i = 0; i < count; ++i) text += std::string(i ? "," : "") + R"({"time":0.5,"method":"A"})";
        return text + "]}";
    };
    // Exactly the maximum must load, and one more must fail. The refusal text spells out 1025 and
    // 1024, so it has to follow any change of the constant.
    writeResource("Anim/AtTheBound.clip.json", events(Clip::kMaxEvents));
    const AssetRef<Clip> taken = world().assets().load<Clip>("Anim/AtTheBound");
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->events.size(), Clip::kMaxEvents);
    expectRefused<Clip>("Anim/PastTheBound", ".clip.json", events(Clip::kMaxEvents + 1).c_str(),
                        "holds 1025 events, more than 1024");
}

}  // namespace
}  // namespace engine
