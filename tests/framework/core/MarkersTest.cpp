/*
 * Checks that marked start operations run at the right moment of the boot and in the right order.
 * The test registers its own operations and the framework's with the engine's start hooks, boots
 * the harness and reads the order from a list. The operations are plain functions, so they reach
 * that list through a global pointer that SetUp sets and TearDown clears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "framework/core/AndroidInput.h"
#include "framework/core/CallbackManagerBehaviour.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/core/Markers.h"

namespace bix {
namespace {

std::vector<std::string>* g_order = nullptr;

void Late() {
    // Records whether the handler exists at this very moment, which tells if the framework's
    // operation came first.
    g_order->push_back(std::string("late, handler ") + (CoroutineHandler::Initialized() ? "made" : "missing"));
}
void Early() { g_order->push_back("early"); }
void EditorTool() { g_order->push_back("editor"); }

class MarkersTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        CoroutineHandler::ResetForTests();
        CallbackManagerBehaviour::DestroyInstance();
        g_order = &order;
    }
    void TearDown() override {
        CallbackManagerBehaviour::DestroyInstance();
        CallbackManager::ResetForTests();
        CoroutineHandler::ResetForTests();
        g_order = nullptr;
    }
    std::vector<std::string> order;
};

TEST_F(MarkersTest, MarkedOperationsRunByLoadTimeAndOrder) {
    const RuntimeInitializeMethod game[] = {
        {{false, engine::HookTime::AfterFirstScene, 10}, &Late, "Late"},
        {{true, engine::HookTime::AfterFirstScene, 0}, &EditorTool, "EditorTool"},
        {{false, engine::HookTime::BeforeFirstScene, 50}, &Early, "Early"},
    };
    // Must precede the boot, which runs the hooks. The game's operations go in first, yet the
    // framework's handler is ready before Late runs, so the order of adding does not decide.
    AddRuntimeInitializeMethods(engine().startHooks(), game);
    AddRuntimeInitializeMethods(engine().startHooks(), FrameworkRuntimeInitializeMethods());
    harness.boot();
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late, handler made"}));
    EXPECT_TRUE(CoroutineHandler::Initialized());
    EXPECT_TRUE(CallbackManagerBehaviour::HasInstance);
    std::vector<AndroidInputChecker*> watchers;
    world().findAll<AndroidInputChecker>(watchers);
    EXPECT_EQ(watchers.size(), 1u);
}

}  // namespace
}  // namespace bix
