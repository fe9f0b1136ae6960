#include <gtest/gtest.h>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/StateAnimator.h"
#include "engine/particles/ParticleFx.h"
#include "engine/scene/SceneFile.h"
#include "tests/engine/anim/AnimFixture.h"

namespace engine {
namespace {

using TemplateFieldsTest = test::AnimTest;

// A template carries a clip player, an animator and an effect by type name, with their assets.
TEST_F(TemplateFieldsTest, ATemplateSetsUpPlayersAnimatorsAndEffectsFromItsFields) {
    slide("Open", 1, 5);
    writeResource("Anim/Door.anim.json",
                  R"({"parameters":[{"name":"Open","type":"bool","key":77}],"layers":[{"states":[{"name":"Shut"}]}]})");
    writeResource("Templates/Door.tpl.json", R"({"kind":"template","version":1,"objects":[
      {"id":1,"name":"Door","components":[
        {"id":2,"type":"ClipPlayer","fields":{"defaultClip":{"asset":"Anim/Open"}}},
        {"id":3,"type":"StateAnimator","fields":{"graph":{"asset":"Anim/Door"},"unscaledTime":true}},
        {"id":4,"type":"ParticleFx","fields":{"duration":2.5,"startColor":{"r":1,"g":0,"b":0,"a":1},
           "bursts":[{"time":0,"count":3}],"startLifetime":{"min":5,"max":5},"seed":9}}]}]})");
    auto door = world().assets().load<ObjectTemplate>("Templates/Door");
    ASSERT_TRUE(door);
    SceneObject* o = world().spawn(*door);
    ASSERT_NE(o, nullptr);
    auto* player = o->find<ClipPlayer>();
    auto* animator = o->find<StateAnimator>();
    auto* fx = o->find<ParticleFx>();
    ASSERT_TRUE(player && animator && fx);
    EXPECT_TRUE(player->isPlaying("Open")) << "plays its default clip when switched on";
    EXPECT_TRUE(animator->unscaledTime);
    EXPECT_TRUE(animator->hasParameter(77));
    EXPECT_EQ(animator->currentState(0), "Shut");
    EXPECT_FLOAT_EQ(fx->duration, 2.5f);
    EXPECT_TRUE(fx->isPlaying());
    backend().setDelta(0.2f);
    step();
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 1.0f);
    ASSERT_EQ(fx->particleCount(), 3);
    EXPECT_EQ(fx->particles()[0].color, Color::red());
}

}  // namespace
}  // namespace engine
