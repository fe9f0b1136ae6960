/*
 * Checks the order and timing of script hooks as objects and scripts are created, switched,
 * destroyed, paused or made to fail. Recorder scripts write each hook they receive into a Journal,
 * and Journal::take() empties it, so every string compared covers only what ran since the previous
 * take. Hooks that run inside a call such as setActive() show up before the next step(), those of
 * the frame passes only after it. The Journal is declared before the Harness because scripts keep
 * a reference to it and are still told of their removal when the engine ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/testing/Harness.h"
#include "tests/engine/scene/Recorder.h"

namespace engine {
namespace {

using test::Journal;
using test::Recorder;
using Harness = testing::Harness;

// Each scenario runs on a fresh engine (fixed delta 1/60: one fixed step per frame) and returns
// the journal lines of its stages, one string per stage.
struct Scenario {
    const char* name;
    // Returns one string per stage, mostly journal lines, but sometimes a short verdict such as
    // "all gone" so that a plain check fits the same list.
    std::function<std::vector<std::string>(Harness&, Journal&)> run;
    // Compared as a whole, so the number of stages must match too; a stage in which no hook ran is
    // an empty string, not a missing entry.
    std::vector<std::string> expected;
};

const Scenario kScenarios[] = {
    {"created active",
     [](Harness& h, Journal& j) {
         auto& o = h.world().create("A");
         // Wake and on run inside add(), before any frame. Begin waits for the next frame, where
         // it precedes the fixed step, and does not come again in the second frame.
         o.add<Recorder>(j, "");
         std::vector<std::string> out{j.take()};
         h.step();
         out.push_back(j.take());
         h.step();
         out.push_back(j.take());
         return out;
     },
     {"wake on", "begin fixed frame late", "fixed frame late"}},
    {"created inactive, then activated",
     [](Harness& h, Journal& j) {
         auto& o = h.world().create("A");
         // Switched off before the script is added, so add() runs no hook and the following frame
         // passes the script by. Activation then brings wake and on at once.
         o.setActive(false);
         o.add<Recorder>(j, "");
         std::vector<std::string> out{j.take()};
         h.step();
         out.push_back(j.take());
         o.setActive(true);
         out.push_back(j.take());
         h.step();
         out.push_back(j.take());
         return out;
     },
     {"", "", "wake on", "begin fixed frame late"}},
    {"disabled before its object wakes",
     [](Harness& h, Journal& j) {
         auto& o = h.world().create("A");
         o.setActive(false);
         auto& r = o.add<Recorder>(j, "");
         // Wake depends on the object alone, on needs the script enabled as well. So activation
         // gives only "wake", and begin is held back until the first frame after the script is
         // enabled.
         r.setEnabled(false);
         o.setActive(true);
         std::vector<std::string> out{j.take()};
         h.step();
         out.push_back(j.take());
         r.setEnabled(true);
         out.push_back(j.take());
         h.step();
         out.push_back(j.take());
         return out;
     },
     {"wake", "", "on", "begin fixed frame late"}},
    {"disabled and enabled again after start",
     [](Harness& h, Journal& j) {
         auto& r = h.world().create("A").add<Recorder>(j, "");
         h.step();
         // Drops the lines of the first frame, leaving only those of the switching below.
         j.take();
         r.setEnabled(false);
         h.step();
         std::vector<std::string> out{j.take()};
         // Begin is not repeated: a script that has begun goes straight from on to its frame
         // hooks.
         r.setEnabled(true);
         h.step();
         out.push_back(j.take());
         return out;
     },
     {"off", "on fixed frame late"}},
    {"parent deactivated and reactivated",
     [](Harness& h, Journal& j) {
         auto& parent = h.world().create("P");
         auto& child = h.world().create("C", &parent.transform());
         child.add<Recorder>(j, "c");
         h.step();
         j.take();
         // Reaches the child's script through the tree while the child's own flag stays set, which
         // is why activeSelf() is true and activeInTree() false. Reactivating the parent gives
         // "c.on" without a second wake.
         parent.setActive(false);
         std::vector<std::string> out{j.take()};
         out.push_back(child.activeSelf() && !child.activeInTree() ? "inactive in tree" : "wrong");
         h.step();
         out.push_back(j.take());
         parent.setActive(true);
         out.push_back(j.take());
         return out;
     },
     {"c.off", "inactive in tree", "", "c.on"}},
    {"destroyed during its own frame hook",
     [](Harness& h, Journal& j) {
         auto& o = h.world().create("A");
         auto& r = o.add<Recorder>(j, "");
         h.step();
         j.take();
         // destroy() only marks the object: the late hook of this frame still runs, and off and
         // removed follow before the step returns.
         r.duringFrame = [](Recorder& self) { self.world().destroy(self.sceneObject()); };
         h.step();
         std::vector<std::string> out{j.take()};
         h.step();
         out.push_back(j.take());
         return out;
     },
     {"fixed frame late off removed", ""}},
    {"parent destroyed: children removed first",
     [](Harness& h, Journal& j) {
         auto& p = h.world().create("P");
         p.add<Recorder>(j, "p");
         h.world().create("C", &p.transform()).add<Recorder>(j, "c");
         h.step();
         j.take();
         // Takes effect inside the call. Off goes down the tree, parent first, then removed comes
         // up it, so a parent's removal hook runs after its children's.
         h.world().destroyNow(p);
         return std::vector<std::string>{j.take()};
     },
     {"p.off c.off c.removed p.removed"}},
    {"added during a frame joins the next start pass",
     [](Harness& h, Journal& j) {
         auto& o = h.world().create("A");
         auto& r = o.add<Recorder>(j, "a");
         r.duringFrame = [&j](Recorder& self) {
             // Without this each later frame would add one more "b". Clearing it from inside the
             // action is possible because Recorder runs a copy.
             self.duringFrame = nullptr;
             // The new script wakes and switches on inside add(), but gets neither frame nor late
             // in the frame under way; its begin comes at the start of the next one.
             self.sceneObject().add<Recorder>(j, "b");
         };
         h.step();
         std::vector<std::string> out{j.take()};
         h.step();
         out.push_back(j.take());
         return out;
     },
     {"a.wake a.on a.begin a.fixed a.frame b.wake b.on a.late",
      "b.begin a.fixed b.fixed a.frame b.frame a.late b.late"}},
    {"scene unloaded: its roots go in order, and a root its hooks make there goes too",
     [](Harness& h, Journal& j) {
         Scene& scene = h.world().createScene("Dying", -1);
         // Counted before the scene has objects, so that equality after the unload proves that A,
         // B, C and Late are all gone.
         const int before = h.world().objectCount();
         h.world().create("A", nullptr, &scene).add<Recorder>(j, "a");
         auto& b = h.world().create("B", nullptr, &scene).add<Recorder>(j, "b");
         h.world().create("C", &b.sceneObject().transform()).add<Recorder>(j, "c");
         // Recorder writes "b.removed" before it runs this action, so Late wakes after that line.
         // Unloading must look for roots again after each removal, or Late would be left in a
         // dying scene.
         b.duringRemoved = [&j](Recorder& self) {
             self.world().create("Late", nullptr, &self.sceneObject().scene()).add<Recorder>(j, "late");
         };
         j.take();
         h.world().unloadScene(scene);
         return std::vector<std::string>{j.take(),
                                         h.world().objectCount() == before ? "all gone" : "objects left behind",
                                         h.world().sceneCount() == 1 ? "one scene" : "scenes left behind"};
     },
     {"a.off a.removed b.off c.off c.removed b.removed late.wake late.on late.off late.removed", "all gone",
      "one scene"}},
    {"inactive object destroyed: woken scripts still get removed",
     [](Harness& h, Journal& j) {
         auto& o = h.world().create("A");
         o.add<Recorder>(j, "");
         // The script is already off when its object is destroyed, so the last stage shows removed
         // without another off. The take() below drops the wake, on and off lines.
         o.setActive(false);
         j.take();
         h.world().destroy(o);
         h.step();
         return std::vector<std::string>{j.take()};
     },
     {"removed"}},
};

TEST(Lifecycle, HookSequencePerScenario) {
    for (const Scenario& s : kScenarios) {
        Journal j;  // outlives the engine, whose teardown still writes to it
        Harness h;
        h.boot();
        EXPECT_EQ(s.run(h, j), s.expected) << s.name;
    }
}

TEST(Lifecycle, SpawnBatchSetsEverythingBeforeAnyHook) {
    Journal j;
    Harness h;
    World& w = h.world();
    // Until endWakeBatch() no hook runs, although the objects and scripts are active. That also
    // leaves time to set duringWake after add(), which would otherwise come too late for the wake.
    w.beginWakeBatch();
    auto& root = w.create("Root");
    auto& child = w.create("Child", &root.transform());
    auto& rootScript = root.add<Recorder>(j, "root");
    child.add<Recorder>(j, "child");
    auto& hidden = w.create("Hidden", &root.transform());
    // Still inactive when the batch ends, so its script adds nothing to the expected lines, yet it
    // counts as one of the root's two children.
    hidden.setActive(false);
    hidden.add<Recorder>(j, "hidden");
    rootScript.duringWake = [&](Recorder& self) {
        // The whole tree exists when the first hook runs.
        j.add(self.transform().childCount() == 2 ? "tree-complete" : "tree-partial");
    };
    EXPECT_EQ(j.take(), "");
    w.endWakeBatch();
    // Each script gets wake and on together before the next one wakes, the parent ahead of its
    // child.
    EXPECT_EQ(j.take(), "root.wake tree-complete root.on child.wake child.on");
}

class Thrower : public Script {
protected:
    void onFrame() override { throw std::runtime_error("frame failed"); }
};

TEST(Lifecycle, AnExceptionInOneHookDoesNotStopTheOthers) {
    Journal j;
    Harness h;
    // Created ahead of the good object, so a throw that ended the frame pass would cost the
    // recorder its frame and late lines.
    h.world().create("Bad").add<Thrower>();
    h.world().create("Good").add<Recorder>(j, "");
    h.step(2);
    EXPECT_EQ(j.take(), "wake on begin fixed frame late fixed frame late");
    EXPECT_EQ(h.log().count(LogLevel::Exception, "frame failed"), 1);  // the second is counted
    // The logged exception names the object whose hook threw.
    EXPECT_EQ(h.log().entries.front().context, "Bad");
}

// Throws from its frame hook in its first `failures` frames.
class CountedThrower : public Script {
public:
    int failures = 0;

protected:
    void onFrame() override {
        if (failures == 0) return;
        --failures;
        // The second line tells the two kinds of log entry apart: the first report holds the whole
        // message, the closing count only "frame failed".
        throw std::runtime_error("frame failed\nwith a second line");
    }
};

// Throws before the frame hooks in its first `failures` frames.
class FailingSubsystem final : public EngineSubsystem {
public:
    int failures = 0;
    // Runs outside any script, so its failure is reported without an object name.
    void beforeFrame(Engine&) override {
        if (failures == 0) return;
        --failures;
        throw std::runtime_error("subsystem failed");
    }
};

// A failure that the frame's passes meet at every frame (a hook or a subsystem that throws each
// time it runs) is written once, whole, with the object it concerns; when the world ends one line
// tells, by the failure's first line, how many more times it was met. Met once, it has no such line.
TEST(Lifecycle, AFailureMetAtEveryFrameIsWrittenOnceAndItsRepeatsAreCountedAtTheEnd) {
    struct Case {
        const char* name;
        // With 100 frames per case, a count of 100 fails in every frame: one report is written and
        // 99 repeats are counted. A count of 1 leaves no repeat and so no closing line.
        std::vector<std::pair<const char*, int>> hooks;  // the failing objects and their failing frames
        int subsystemFailures;
        std::vector<std::string> counted;  // the lines written at the end
    };
    const Case cases[] = {
        {"a hook failing in every frame", {{"Bad", 100}}, 0, {"frame failed (Bad): written once, met 99 more times"}},
        {"a hook failing twice", {{"Bad", 2}}, 0, {"frame failed (Bad): written once, met 1 more time"}},
        {"a hook failing once", {{"Bad", 1}}, 0, {}},
        {"two objects failing alike",
         {{"Bad", 3}, {"Worse", 100}},
         0,
         {"frame failed (Bad): written once, met 2 more times",
          "frame failed (Worse): written once, met 99 more times"}},
        {"a subsystem failing in every frame", {}, 100, {"subsystem failed: written once, met 99 more times"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must outlive the harness in the inner block, whose own log can no longer be read once
        // the world has ended.
        ScopedLogCapture outer;  // sees the lines the world's end writes
        // Declared outside the block because the engine is handed the object itself; it is taken
        // out again before the engine ends.
        FailingSubsystem subsystem;
        subsystem.failures = c.subsystemFailures;
        {
            Harness h;
            h.engine().addSubsystem(subsystem);
            for (const auto& [name, failures] : c.hooks)
                h.world().create(name).add<CountedThrower>().failures = failures;
            h.step(100);
            // One whole report per failing object: the same text from "Bad" and "Worse" is two
            // failures, not a repeat.
            EXPECT_EQ(h.log().count(LogLevel::Exception, "frame failed\nwith a second line"),
                      static_cast<int>(c.hooks.size()));
            EXPECT_EQ(h.log().count(LogLevel::Exception, "subsystem failed"), c.subsystemFailures > 0 ? 1 : 0);
            EXPECT_EQ(h.log().count(LogLevel::Exception, "written once"), 0) << "counted, not written, in play";
            h.engine().removeSubsystem(subsystem);
        }
        // Keeps only the closing count lines, in the order written, as the capture may hold other
        // entries.
        std::vector<std::string> counted;
        for (const LogEntry& e : outer.sink.entries)
            if (e.message.find("written once") != std::string::npos) counted.push_back(e.message);
        EXPECT_EQ(counted, c.counted);
    }
}

TEST(Lifecycle, RefsEmptyOnlyWhenTheDestructionTakesEffect) {
    Journal j;
    Harness h;
    auto& parent = h.world().create("P");
    auto& child = h.world().create("C", &parent.transform());
    auto& script = child.add<Recorder>(j, "");
    Ref<SceneObject> parentRef(&parent), childRef(&child);
    Ref<Script> scriptRef(&script);
    h.world().destroy(parent);
    // destroy() has only marked the tree, so the refs still lead to live objects, and the mark has
    // already reached the child.
    EXPECT_TRUE(parentRef && childRef && scriptRef);
    EXPECT_TRUE(childRef->pendingDestroy());
    // Carries out the pending destructions without running a frame; further down step() does the
    // same for a single script.
    h.world().flushDestroys();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(scriptRef);

    auto& other = h.world().create("O");
    auto& removable = other.add<Recorder>(j, "");
    Ref<Recorder> removableRef(&removable);
    h.world().destroy(removable);
    EXPECT_TRUE(removableRef);
    h.step();
    EXPECT_FALSE(removableRef);
    EXPECT_EQ(other.componentCount(), 1);  // the transform stays
    // An object's transform cannot be destroyed by itself; the request ends in a logged error.
    h.world().destroy(other.transform());
    EXPECT_EQ(h.log().count(LogLevel::Error, "transform"), 1);
}

TEST(Lifecycle, PauseAndQuitNoticesReachActiveScriptsInTreeOrder) {
    Journal j;
    Harness h;
    auto& a = h.world().create("A");
    a.add<Recorder>(j, "a");
    h.world().create("B", &a.transform()).add<Recorder>(j, "b");
    auto& off = h.world().create("Off");
    off.add<Recorder>(j, "off");
    off.setActive(false);
    // The numbers match the step(1) calls below: pause at the second, resume at the fourth, quit
    // at the fifth.
    h.backend().pauseAt(2, true);
    h.backend().pauseAt(4, false);
    h.backend().quitAt(5);
    h.step(1);
    j.take();
    const std::uint64_t before = h.clock().frame();
    h.step(1);
    // The pausing step delivers the notice and no frame hooks, and the inactive object's script
    // hears nothing.
    EXPECT_EQ(j.take(), "a.pause b.pause");
    h.step(1);  // still paused: nothing steps
    EXPECT_EQ(j.take(), "");
    EXPECT_EQ(h.clock().frame(), before);
    h.step(1);
    // The resume notice precedes the hooks of the frame that runs in the same step.
    EXPECT_EQ(j.take(), "a.resume b.resume a.fixed b.fixed a.frame b.frame a.late b.late");
    h.step(1);
    // The frame that quits is run to its end first. After that the engine is finished and further
    // steps do nothing.
    EXPECT_EQ(j.take(), "a.fixed b.fixed a.frame b.frame a.late b.late a.quit b.quit");
    EXPECT_TRUE(h.engine().finished());
    h.step(1);
    EXPECT_EQ(j.take(), "");
}

}  // namespace
}  // namespace engine
