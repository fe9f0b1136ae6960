/*
 * Writes object templates as JSON, loads and spawns them, and checks that the spawned components
 * hold the fields and assets the text names. One test covers a clip player, an animator and a
 * particle effect together and runs a frame to see them work. The other gives a clip player
 * references that cannot be loaded, and compares the exact log lines and the number of clips it
 * still received.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/StateAnimator.h"
#include "engine/particles/ParticleFx.h"
#include "engine/scene/ContentReports.h"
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
    // The lifetime is fixed at 5 s, so the three particles of the burst at time 0 are still alive
    // after the 0.2 s frame below.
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
    // The three pointers are followed from here on, so the test has to stop if a component was not
    // made.
    ASSERT_TRUE(player && animator && fx);
    // No frame has run yet, so the clip must have been started by the spawn itself.
    EXPECT_TRUE(player->isPlaying("Open")) << "plays its default clip when switched on";
    EXPECT_TRUE(animator->unscaledTime);
    EXPECT_TRUE(animator->hasParameter(77));
    // The layer names no default, and its only state is taken.
    EXPECT_EQ(animator->currentState(0), "Shut");
    EXPECT_FLOAT_EQ(fx->duration, 2.5f);
    EXPECT_TRUE(fx->isPlaying());
    backend().setDelta(0.2f);
    step();
    // One frame of 0.2 s along the slide: 0.2 * 5 = 1.
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 1.0f);
    ASSERT_EQ(fx->particleCount(), 3);
    EXPECT_EQ(fx->particles()[0].color, Color::red());
}

// A clip of a player's list that is refused is named by the list's field and its place there, in
// one line for the list however many of its clips are refused; the refused ones are left empty.
TEST_F(TemplateFieldsTest, ARefusedClipOfTheListIsNamedByItsFieldAndPlace) {
    slide("Open", 1, 5);
    writeResource("Anim/Broken.clip.json", R"({"wrap":"sometimes"})");
    // The expected lines are put together from these parts. The "gone" part stops before the
    // reason, which its case adds, while "broken" already holds the reason with the clip's file.
    const std::string player = "Templates/Door.tpl.json: Door/ClipPlayer: field ";
    const std::string gone = "refers to asset 'Anim/Gone', which cannot be loaded: ";
    const std::string broken =
        "refers to asset 'Anim/Broken', which cannot be loaded: "
        "Anim/Broken.clip.json: \"wrap\" has no value \"sometimes\"";
    struct Case {
        const char* name;
        const char* fields;
        // All entries above Info, whole and in order. An empty list means that nothing may be
        // logged.
        std::vector<std::string> lines;
        std::size_t clipsTaken;  // the clips of the list that hold a clip
    };
    // Only the first refused item is spelled out, the others are counted. In "three refused" the
    // bare 3 is no asset reference and counts too: item 0 is named, and items 1, 2 and 3 make the
    // "3 more".
    const Case cases[] = {
        {"every clip taken", R"({"clips":[{"asset":"Anim/Open"}]})", {}, 1},
        {"a broken clip",
         R"({"clips":[{"asset":"Anim/Open"},{"asset":"Anim/Broken"}]})",
         {player + "'clips' item 1 " + broken},
         1},
        {"two refused",
         R"({"clips":[{"asset":"Anim/Broken"},{"asset":"Anim/Open"},{"asset":"Anim/Gone"}]})",
         {player + "'clips' item 0 " + broken + " (1 more item cannot be read either)"},
         1},
        {"three refused",
         R"({"clips":[{"asset":"Anim/Gone"},{"asset":"Anim/Broken"},{"asset":"Anim/Gone"},3]})",
         {player + "'clips' item 0 " + gone + "Anim/Gone.clip.json is missing (3 more items cannot be read either)"},
         0},
        {"the default clip", R"({"defaultClip":{"asset":"Anim/Broken"}})", {player + "'defaultClip' " + broken}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same path, so the template loaded before must go first, or load()
        // could hand back the earlier text's object.
        world().assets().unload("Templates/Door");
        writeResource("Templates/Door.tpl.json", std::string(R"({"kind":"template","version":1,"objects":[
          {"id":1,"name":"Door","components":[{"id":2,"type":"ClipPlayer","fields":)") +
                                                     c.fields + "}]}]}");
        log().clear();
        // Several cases expect the same broken clip to be reported, so neither the log nor the
        // world's reports may carry over from the case before.
        ContentReports::of(world()).forget();
        auto door = world().assets().load<ObjectTemplate>("Templates/Door");
        ASSERT_TRUE(door);
        SceneObject* o = world().spawn(*door);
        ASSERT_NE(o, nullptr);
        std::vector<std::string> lines;
        for (const LogEntry& e : log().entries)
            if (e.level != LogLevel::Info) lines.push_back(e.message);
        EXPECT_EQ(lines, c.lines);
        const std::vector<AssetRef<Clip>>& clips = o->find<ClipPlayer>()->clips;
        EXPECT_EQ(static_cast<std::size_t>(
                      std::count_if(clips.begin(), clips.end(), [](const auto& k) { return k != nullptr; })),
                  c.clipsTaken);
        // This ends the life of the player that "clips" refers into, so it has to stay after the
        // count.
        world().destroyNow(*o);
    }
}

}  // namespace
}  // namespace engine
