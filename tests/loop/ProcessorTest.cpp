// The processor tree: its state table, the cascade through child processors, and reactive systems
// that see nothing of what happened while their processor was off.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/loop/Probes.h"

namespace bix::testing {
namespace {

struct ScriptCase {
    const char* name;
    bool withCollector;  // valid while the Meta InGameSceneMode flag exists, else always valid
    // b: build the processor, +/-: add/remove the flag, s: Step, c: Cleanup
    const char* script;
    bool enabled;
    bool initialized;
    const char* journal;
};

// Printed by its name, so that test names and logs stay the same from run to run.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ProcessorScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ProcessorScript, EndsInTheStateOfTheTable) {
    const ScriptCase& c = GetParam();
    Contexts contexts;
    Journal journal;
    std::shared_ptr<TestProcessor> processor;
    for (const char* op = c.script; *op; ++op) {
        switch (*op) {
            case 'b':
                processor = c.withCollector ? WhileFlag(contexts, MetaMatcher::InGameSceneMode())
                                            : std::make_shared<TestProcessor>(contexts);
                processor->Add(std::make_shared<ProbeSystem>(journal, "s"));
                EXPECT_TRUE(processor->enabled());
                EXPECT_FALSE(processor->initialized());
                break;
            case '+':
                contexts.meta().isInGameSceneMode(true);
                break;
            case '-':
                contexts.meta().isInGameSceneMode(false);
                break;
            case 's':
                processor->Step();
                break;
            case 'c':
                processor->Cleanup();
                break;
            default:
                break;
        }
    }
    EXPECT_EQ(processor->enabled(), c.enabled);
    EXPECT_EQ(processor->initialized(), c.initialized);
    EXPECT_EQ(journal.Take(), c.journal);
}

INSTANTIATE_TEST_SUITE_P(
    States, ProcessorScript,
    ::testing::Values(
        ScriptCase{"WithoutCollectorsAlwaysRuns", false, "b s c s", true, true, "s.I s.E s.C s.E"},
        ScriptCase{"ValidAtFirstStepRuns", true, "b + s c", true, true, "s.I s.E s.C"},
        ScriptCase{"InvalidAtFirstStepIsDisabledWithoutTearDown", true, "b s c", false, false, ""},
        // The collector does not look at the group's members when built.
        ScriptCase{"FlagThatExistedBeforeTheCollectorIsNotSeen", true, "+ b s", false, false, ""},
        ScriptCase{"FlagAddedAgainIsSeen", true, "+ b s - + s", true, true, "s.I s.E"},
        ScriptCase{"InvalidAfterRunningTearsDownOnce", true, "b + s - s s c", false, false, "s.I s.E s.T"},
        ScriptCase{"ReEnableInitialisesAgain", true, "b + s - s + s", true, true, "s.I s.E s.T s.I s.E"},
        ScriptCase{"DisabledBeforeInitialisingNeedsNoTearDown", true, "b + - s + s", true, true, "s.I s.E"}),
    [](const auto& info) { return std::string(info.param.name); });

// P (InGameSceneMode) holds p1, child C (InPlayingMode), p2; C holds c and child N (no collectors).
struct Tree {
    Contexts contexts;
    Journal journal;
    std::shared_ptr<TestProcessor> p = WhileFlag(contexts, MetaMatcher::InGameSceneMode());
    std::shared_ptr<TestProcessor> c = WhileFlag(contexts, MetaMatcher::InPlayingMode());
    std::shared_ptr<TestProcessor> n = std::make_shared<TestProcessor>(contexts);
    Tree() {
        n->Add(std::make_shared<ProbeSystem>(journal, "n"));
        c->Add(std::make_shared<ProbeSystem>(journal, "c"));
        c->Add(n);
        p->Add(std::make_shared<ProbeSystem>(journal, "p1"));
        p->Add(c);
        p->Add(std::make_shared<ProbeSystem>(journal, "p2"));
    }
    std::string States() const {
        std::string out;
        for (const auto* x : {p.get(), c.get(), n.get()})
            out += std::string(x->enabled() ? "E" : "-") + (x->initialized() ? "I" : "-");
        return out;
    }
};

TEST(ProcessorTree, ChildProcessorsAreLinkedInOrder) {
    Tree t;
    EXPECT_EQ(t.p->parent(), nullptr);
    EXPECT_EQ(t.c->parent(), t.p.get());
    EXPECT_EQ(t.n->parent(), t.c.get());
    EXPECT_EQ(t.p->Processors(), (std::vector<Processor*>{t.c.get()}));
    EXPECT_EQ(t.p->GetCollector().size(), 1u);
    EXPECT_TRUE(t.n->GetCollector().empty());
}

TEST(ProcessorTree, ParentDecidesItsSubtreeInTheSameStep) {
    Tree t;
    t.contexts.meta().isInGameSceneMode(true);
    t.contexts.meta().isInPlayingMode(true);
    t.p->Step();
    // A child processor is initialised at its own place in the parent's list.
    EXPECT_EQ(t.journal.Take(), "p1.I c.I n.I p2.I p1.E c.E n.E p2.E");
    EXPECT_EQ(t.States(), "EIEIEI");

    t.contexts.meta().isInGameSceneMode(false);
    t.p->Step();
    t.p->Cleanup();
    // Each descendant is torn down once, through the parent's tear-down pass.
    EXPECT_EQ(t.journal.Take(), "p1.T c.T n.T p2.T");
    EXPECT_EQ(t.States(), "------");

    t.contexts.meta().isInGameSceneMode(true);
    t.p->Step();
    EXPECT_EQ(t.journal.Take(), "p1.I c.I n.I p2.I p1.E c.E n.E p2.E");
    EXPECT_EQ(t.States(), "EIEIEI");

    t.contexts.meta().isInPlayingMode(false);
    t.p->Step();
    t.p->Cleanup();
    EXPECT_EQ(t.journal.Take(), "c.T n.T p1.E p2.E p1.C p2.C");
    EXPECT_EQ(t.States(), "EI----");

    // The child comes back alone and is initialised in the pass after validation.
    t.contexts.meta().isInPlayingMode(true);
    t.p->Step();
    EXPECT_EQ(t.journal.Take(), "c.I n.I p1.E c.E n.E p2.E");
    EXPECT_EQ(t.States(), "EIEIEI");
}

TEST(ProcessorTree, TearDownDisablesAndPlayModeExecutorSteps) {
    Tree t;
    t.contexts.meta().isInGameSceneMode(true);
    t.contexts.meta().isInPlayingMode(true);
    PlayModeExecutor executor;
    executor.Update(t.contexts, *t.p);
    t.journal.Take();
    t.p->TearDown();
    EXPECT_EQ(t.journal.Take(), "p1.T c.T n.T p2.T");
    EXPECT_EQ(t.States(), "------");
    // Still valid: the next step enables and initialises the whole tree again.
    executor.Update(t.contexts, *t.p);
    EXPECT_EQ(t.journal.Take(), "p1.I c.I n.I p2.I p1.E c.E n.E p2.E");
}

TEST(ProcessorTree, FailingSystemLeavesTheFlagsAsTheyWere) {
    struct Failing final : IInitializeSystem {
        void Initialize() override { throw std::runtime_error("init"); }
    };
    Contexts contexts;
    auto p = std::make_shared<TestProcessor>(contexts);
    p->Add(std::make_shared<Failing>());
    EXPECT_THROW(p->Step(), std::runtime_error);
    EXPECT_TRUE(p->enabled());
    EXPECT_TRUE(p->initialized());
}

TEST(ProcessorReactive, DisabledProcessorNeverSeesChangesMadeWhileOff) {
    Contexts contexts;
    auto p = WhileFlag(contexts, MetaMatcher::InGameSceneMode());
    auto watcher = std::make_shared<AlienWatcher>(contexts);
    p->Add(watcher);
    GameContext& game = contexts.game();

    // Collected before the first validation, which finds the processor invalid: dropped.
    GameEntity* beforeFirstStep = game.CreateEntity();
    beforeFirstStep->isAlien(true);
    const int collected = beforeFirstStep->retainCount();
    p->Step();
    EXPECT_FALSE(p->enabled());
    EXPECT_EQ(beforeFirstStep->retainCount(), collected - 1);

    contexts.meta().isInGameSceneMode(true);
    p->Step();
    GameEntity* whileOn = game.CreateEntity();
    whileOn->isAlien(true);
    p->Step();
    EXPECT_EQ(watcher->seen, (std::vector<GameEntity*>{whileOn}));

    contexts.meta().isInGameSceneMode(false);
    p->Step();
    GameEntity* whileOff = game.CreateEntity();
    whileOff->isAlien(true);
    const int uncollected = whileOff->retainCount();
    p->Step();
    contexts.meta().isInGameSceneMode(true);
    p->Step();
    p->Step();
    EXPECT_EQ(watcher->seen, (std::vector<GameEntity*>{whileOn}));
    EXPECT_EQ(whileOff->retainCount(), uncollected);

    GameEntity* afterwards = game.CreateEntity();
    afterwards->isAlien(true);
    p->Step();
    EXPECT_EQ(watcher->seen, (std::vector<GameEntity*>{whileOn, afterwards}));
}

TEST(ProcessorReactive, EnablingParentSkipsADisabledChildSubtree) {
    Contexts contexts;
    auto p = WhileFlag(contexts, MetaMatcher::InGameSceneMode());
    auto c = WhileFlag(contexts, MetaMatcher::InPlayingMode());
    auto group = std::make_shared<Feature>();
    auto inChild = std::make_shared<AlienWatcher>(contexts);
    auto inGroup = std::make_shared<AlienWatcher>(contexts);
    c->Add(inChild);
    group->Add(inGroup);
    p->Add(c);
    p->Add(group);

    contexts.meta().isInGameSceneMode(true);
    p->Step();
    EXPECT_TRUE(p->enabled());
    EXPECT_FALSE(c->enabled());

    // P goes off and on again while C stays off: P's activation must not reach C's systems.
    contexts.meta().isInGameSceneMode(false);
    p->Step();
    contexts.meta().isInGameSceneMode(true);
    p->Step();
    GameEntity* alien = contexts.game().CreateEntity();
    alien->isAlien(true);
    contexts.meta().isInPlayingMode(true);
    p->Step();
    EXPECT_TRUE(c->enabled());
    EXPECT_TRUE(inChild->seen.empty());
    // A plain group inside an enabled processor is activated with it.
    EXPECT_EQ(inGroup->seen, (std::vector<GameEntity*>{alien}));
}

}  // namespace
}  // namespace bix::testing
