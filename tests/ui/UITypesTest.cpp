// The UI scene types as templates name them.
#include "ui/UITypes.h"

#include <gtest/gtest.h>

#include "engine/scene/Assets.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/testing/Harness.h"
#include "ui/widgets/HerpElement.h"

namespace bix {
namespace {

using UITypesTest = engine::testing::EngineTest;

// RegisterUITypes has to run before the template is spawned, because the spawn finds HerpElement
// by the type name written in the JSON. The values checked below differ from zero where possible,
// so a field that was skipped while reading would show up.
TEST_F(UITypesTest, AHerpElementTemplateSetsTheTransitionAndTheStartingState) {
    RegisterUITypes(world().catalog());
    writeResource("Templates/Card.tpl.json", R"({"kind":"template","objects":[{"id":1,"name":"Card",
        "components":[{"id":2,"type":"HerpElement","fields":{"m_Direction":6,"m_HerpStateChangeAction":2,
            "m_State":false,"Duration":0.5,"ReferenceResolution":{"x":1366,"y":768},
            "VisiblePosition":{"x":4,"y":8}}}]}]})");
    engine::AssetRef<engine::ObjectTemplate> source = world().assets().load<engine::ObjectTemplate>("Templates/Card");
    ASSERT_TRUE(source);
    engine::SceneObject* made = world().spawn(*source);
    ASSERT_NE(made, nullptr);
    HerpElement& herp = *made->find<HerpElement>();
    // The template stores the action as the number 2, and it must come out as MID_FALL.
    // Renumbering the enum would silently change what existing templates mean.
    EXPECT_EQ(herp.currentAction(), HerpElement::MID_FALL);
    EXPECT_EQ(herp.Duration, 0.5f);
    EXPECT_EQ(herp.VisiblePosition.y, 8.0f);
    // Hidden at wake by scale, without a transition.
    EXPECT_FALSE(herp.isVisible());
    // The object stays active while hidden, so activeSelf() does not tell whether the element is
    // visible; isVisible() does.
    EXPECT_TRUE(made->activeSelf());
    EXPECT_EQ(herp.transform().localScale().x, 0.0f);
    EXPECT_FALSE(herp.token.IsRunning());
}

}  // namespace
}  // namespace bix
