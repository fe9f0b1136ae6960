/*
 * Checks the order in which a group of systems passes calls on to its members. Small systems
 * append a line to a log held by the test, a pass is run on the group, and the log is compared
 * with the expected sequence. The tests cover plain groups, a Feature nested as a member, growth
 * during a pass, the switches for reactive systems and a member that throws.
 */
#include "ecs/Systems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ecs/MorvelExtension.h"

namespace bix {
namespace {

using Log = std::vector<std::string>;

// A system of every kind that writes its name and the pass into a shared log.
struct AllKinds : IInitializeSystem, IExecuteSystem, ICleanupSystem, ITearDownSystem {
    // The parameter hides the member of the same name, so the move empties the parameter and not
    // the member being built.
    AllKinds(Log& log, std::string name) : log(log), name(std::move(name)) {}
    void Initialize() override { log.push_back("init " + name); }
    void Execute() override { log.push_back("exec " + name); }
    void Cleanup() override { log.push_back("clean " + name); }
    void TearDown() override { log.push_back("down " + name); }
    // Held by reference, so the log must outlive the system; the tests declare it before the
    // Systems that keeps the system alive.
    Log& log;
    std::string name;
};

// Has no Initialize or TearDown, so its lines may show up only in the execute and cleanup passes.
struct ExecuteAndCleanup : IExecuteSystem, ICleanupSystem {
    explicit ExecuteAndCleanup(Log& log) : log(log) {}
    void Execute() override { log.push_back("exec ec"); }
    void Cleanup() override { log.push_back("clean ec"); }
    Log& log;
};

struct CountingReactive : IReactiveSystem {
    explicit CountingReactive(Log& log, std::string name) : log(log), name(std::move(name)) {}
    void Execute() override {}
    void Activate() override { log.push_back("activate " + name); }
    void Deactivate() override { log.push_back("deactivate " + name); }
    void Clear() override { log.push_back("clear " + name); }
    Log& log;
    std::string name;
};

TEST(Systems, EachPassCallsItsSystemsInInsertionOrderTearDownIncluded) {
    Log log;
    Systems systems;
    // The null entry adds no line and does not break the chain: the passes log 2, 3, 3 and 2
    // lines.
    systems.Add(std::make_shared<AllKinds>(log, "a"))
        .Add(std::make_shared<ExecuteAndCleanup>(log))
        .Add(nullptr)
        .Add(std::make_shared<AllKinds>(log, "b"));
    systems.Initialize();
    systems.Execute();
    systems.Cleanup();
    systems.TearDown();
    const Log expected = {"init a",  "init b",   "exec a",  "exec ec", "exec b",
                          "clean a", "clean ec", "clean b", "down a",  "down b"};
    EXPECT_EQ(log, expected);
}

TEST(Systems, FeatureSitsInAllFourListsOfItsParent) {
    Log log;
    auto feature = std::make_shared<Feature>("Inner");
    feature->Add(std::make_shared<AllKinds>(log, "inner"));
    Systems root;
    root.Add(feature);
    root.Initialize();
    root.Execute();
    root.Cleanup();
    root.TearDown();
    EXPECT_EQ(log, (Log{"init inner", "exec inner", "clean inner", "down inner"}));
}

TEST(Systems, SystemAddedDuringAPassRunsInThatPass) {
    Log log;
    Systems systems;
    struct Adder : IExecuteSystem {
        Adder(Systems& s, Log& l) : systems(s), log(l) {}
        void Execute() override {
            log.push_back("exec adder");
            // Without this flag, each further pass would add one more system.
            if (!added) {
                added = true;
                systems.Add(std::make_shared<ExecuteAndCleanup>(log));
            }
        }
        Systems& systems;
        Log& log;
        bool added = false;
    };
    // The group owns the adder, which refers back to it by plain reference. Execute appends to the
    // list being walked, so the walk has to survive its growth.
    systems.Add(std::make_shared<Adder>(systems, log));
    systems.Execute();
    EXPECT_EQ(log, (Log{"exec adder", "exec ec"}));
}

TEST(Systems, ReactiveSwitchesReachTheWholeSubtreeInOrder) {
    Log log;
    auto inner = std::make_shared<Feature>();
    inner->Add(std::make_shared<CountingReactive>(log, "inner"));
    Systems root;
    root.Add(std::make_shared<CountingReactive>(log, "first"))
        .Add(inner)
        .Add(std::make_shared<CountingReactive>(log, "last"));
    root.DeactivateReactiveSystems();
    root.ActivateReactiveSystems();
    root.ClearReactiveSystems();
    const Log expected = {"deactivate first", "deactivate inner", "deactivate last", "activate first", "activate inner",
                          "activate last",    "clear first",      "clear inner",     "clear last"};
    EXPECT_EQ(log, expected);
    log.clear();
    // The root is a local variable, so Destroy must switch off and clear the reactive systems
    // without freeing the group itself. The first and last log lines show that deactivation comes
    // before clearing.
    SystemExtensions::Destroy(&root);
    SystemExtensions::Destroy(nullptr);
    EXPECT_EQ(log.front(), "deactivate first");
    EXPECT_EQ(log.back(), "clear last");
}

TEST(Systems, AFailingSystemStopsThePass) {
    Log log;
    struct Failing : IExecuteSystem {
        void Execute() override { throw std::runtime_error("boom"); }
    };
    Systems systems;
    systems.Add(std::make_shared<AllKinds>(log, "a"))
        .Add(std::make_shared<Failing>())
        .Add(std::make_shared<AllKinds>(log, "b"));
    // The exception reaches the caller, and "b", which stands after the failing system, is not
    // run.
    EXPECT_THROW(systems.Execute(), std::runtime_error);
    EXPECT_EQ(log, (Log{"exec a"}));
}

}  // namespace
}  // namespace bix
