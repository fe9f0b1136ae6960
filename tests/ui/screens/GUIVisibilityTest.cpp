/*
 * Checks two things about an object's visibility: it holds only while all of its modifiers allow
 * it, and a change of it reaches the listeners and the herp on the same object. Switch supplies
 * the modifiers' answers and Listener records the calls. The tests flip a Switch and then
 * recalculate by hand. CallbackManager is static, so the fixture resets it around each test.
 */
#include "ui/screens/GUIVisibility.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/testing/Harness.h"
#include "generated/Contexts.h"

namespace bix {
namespace {

class Switch final : public engine::Script, public IVisibilityModifier {
public:
    bool allowed = true;
    GUIVisibilityBehaviour* parent = nullptr;
    void Initialize(GUIVisibilityBehaviour& owner, Contexts& /*contexts*/) override { parent = &owner; }
    bool CanBeVisibile() const override { return allowed; }
};

class Listener final : public engine::Script, public IVisibilityChangedListener {
public:
    std::string log;
    void OnShow() override { log += "S"; }
    void OnHide() override { log += "H"; }
};

class GUIVisibilityTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        CallbackManager::ResetForTests();
        // The manager is given the address of a fixture member, so TearDown resets it before that
        // member is gone.
        CallbackManager::SetClock(&clock);
    }
    void TearDown() override { CallbackManager::ResetForTests(); }

    struct Clock : IFrameClock {
        int FrameCount() const override { return 0; }
        float DeltaTime() const override { return 0.0f; }
        // One unscaled second per Update, which takes a herp with a Duration of 1 through its
        // whole transition in a single pass.
        float UnscaledDeltaTime() const override { return 1.0f; }
    } clock;
    Contexts contexts;
};

TEST_F(GUIVisibilityTest, EveryModifierMustAllowAndListenersHearOnlyChanges) {
    engine::SceneObject& o = world().create("Badge");
    auto& visibility = o.add<GUIVisibilityBehaviour>();
    auto& first = o.add<Switch>();
    auto& second = o.add<Switch>();
    auto& listener = o.add<Listener>();
    visibility.Initialize(contexts);
    EXPECT_TRUE(visibility.isVisible);  // active in the tree
    EXPECT_EQ(first.parent, &visibility);
    EXPECT_EQ(second.parent, &visibility);

    second.allowed = false;
    visibility.RecalculateVisibility();
    visibility.RecalculateVisibility();
    // Both are closed now, so opening the second alone changes nothing and the log stays at "H".
    first.allowed = false;
    visibility.RecalculateVisibility();
    second.allowed = true;
    visibility.RecalculateVisibility();
    EXPECT_EQ(listener.log, "H");
    first.allowed = true;
    visibility.RecalculateVisibility();
    EXPECT_EQ(listener.log, "HS");
}

TEST_F(GUIVisibilityTest, TheHerpInvokerPlaysTheTransitionsOfItsObject) {
    engine::SceneObject& o = world().create("Panel");
    o.setActive(false);
    auto& herp = o.add<HerpElement>();
    herp.m_HerpStateChangeAction = HerpElement::HerpStateChangeActionEnum::None;
    herp.Duration = 1.0f;
    auto& invoker = o.add<GUIHerpInvoker>();
    auto& visibility = o.add<GUIVisibilityBehaviour>();
    auto& gate = o.add<Switch>();
    o.setActive(true);
    EXPECT_EQ(invoker.herp, &herp);
    visibility.Initialize(contexts);
    // Initialize has already made it visible. Marking it hidden gives the recalculation a change
    // to report, which starts the show transition.
    visibility.isVisible = false;
    visibility.RecalculateVisibility();
    EXPECT_TRUE(herp.isVisible());
    EXPECT_TRUE(herp.isTransforming());
    CallbackManager::Update();
    gate.allowed = false;
    visibility.RecalculateVisibility();
    // The state flips at once, but the scale waits for the next pass: still 1 here, 0 after one
    // Update.
    EXPECT_FALSE(herp.isVisible());
    EXPECT_FLOAT_EQ(herp.transform().localScale().x, 1.0f);
    CallbackManager::Update();
    EXPECT_FLOAT_EQ(herp.transform().localScale().x, 0.0f);
}

}  // namespace
}  // namespace bix
