/*
 * Checks presentation scripts that turn game state into animator parameters, timed effects and
 * colours. Entity changes reach the player animator when the event systems execute, while the wall
 * probe and the effect timeout advance with the harness's steps. The first fixture owns its
 * contexts and unlinks listeners and views before they go. The second works on the shared contexts
 * and configuration, which outlive a test, and so resets both before and after.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/anim/StateAnimator.h"
#include "engine/particles/ParticleFx.h"
#include "engine/physics2d/Body2D.h"
#include "engine/testing/Harness.h"
#include "generated/contexts/playerPrefs/PlayerPrefsEventSystems.h"
#include "generated/game/GameEventSystems.h"
#include "presentation/config/BixConfiguration.h"
#include "presentation/views/ParticleViews.h"
#include "presentation/views/PlayerAnimatorEntityListenerBehaviour.h"
#include "presentation/views/PlayerColorListener.h"

namespace bix {
namespace {

using Anim = PlayerAnimatorEntityListenerBehaviour;

// The player's six parameters by their keys, on one state that poses nothing.
constexpr const char* kPlayerGraph = R"({
  "parameters": [
    {"name": "IsLanded", "type": "bool", "key": -1798667876},
    {"name": "IsMoving", "type": "bool", "key": 120489994},
    {"name": "IsMovingForward", "type": "bool", "key": -1650887107},
    {"name": "WalkAnimSpeedMultiplier", "type": "float", "key": 1690188395},
    {"name": "FlyAnimSpeedMultiplier", "type": "float", "key": 192469303},
    {"name": "OnWall", "type": "bool", "key": -78819358}],
  "layers": [{"name": "Base", "default": "Idle", "states": [{"name": "Idle"}]}]
})";

class AnimatorAndParticleViewsTest : public engine::testing::EngineTest {
protected:
    AnimatorAndParticleViewsTest() {
        harness.boot();
        // Written before Player() is called, which loads the graph by this path.
        writeResource("Anim/Player.anim.json", kPlayerGraph);
    }
    // The destructor body runs before the members are destroyed, so anything still linked lets go
    // while the contexts exist. Tests that unlink by hand are covered by the two checks.
    ~AnimatorAndParticleViewsTest() override {
        for (EntityListenerBehaviour* l : listeners)
            if (l->entity != nullptr) l->UnLink();
        for (ViewBehaviour* v : views)
            if (v->isLinked) v->Unlink();
    }
    // The player body: a circle of radius 0.5 at the origin, the animator on a child.
    Anim& Player() {
        engine::SceneObject& body = world().create("Player");
        // Inactive until the circle, the rig and its graph are in place, because the listener
        // takes its radius and its animator from them when it wakes.
        body.setActive(false);
        body.add<engine::CircleShape2D>().radius = 0.5f;
        engine::SceneObject& rig = world().create("Rig", &body.transform());
        rig.add<engine::StateAnimator>().graph = world().assets().load<engine::AnimatorGraph>("Anim/Player");
        Anim& anim = body.add<Anim>();
        body.setActive(true);
        listeners.push_back(&anim);
        return anim;
    }
    // A front-ground block (layer 9, or another) of 1 by 1 with its centre at (x, y).
    void Block(float x, float y, int layer = 9) {
        engine::SceneObject& o = world().create("Block");
        o.setLayer(layer);
        o.transform().setPosition({x, y, 0.0f});
        o.add<engine::BoxShape2D>();
    }

    Contexts contexts;
    // Declared after the contexts it is built from; members are constructed in this order and
    // destroyed in reverse.
    GameEventSystems gameEvents{contexts};
    std::vector<EntityListenerBehaviour*> listeners;
    std::vector<ViewBehaviour*> views;
};

TEST_F(AnimatorAndParticleViewsTest, TheAnimatorFollowsTheInputAndTheLandedAndMovingFlags) {
    struct Case {
        Vector2 input;
        float walk, fly;
        bool forward;
    };
    // The walk values fit 0.5 + 0.5 * |x|: x = -0.5 gives 0.75. The fly values fit 1.3 - 0.5 * the
    // larger of |x| and |y|: (-0.5, 0.2) gives 1.3 - 0.25 = 1.05. The third case shows that a tiny
    // backward input, x = -0.005, still counts as forward, whereas -0.5 does not.
    const Case cases[] = {
        {{0.0f, 0.0f}, 0.5f, 1.3f, true},
        {{-0.5f, 0.2f}, 0.75f, 1.05f, false},
        {{-0.005f, -1.0f}, 0.5025f, 0.8f, true},
        {{1.0f, 0.5f}, 1.0f, 0.8f, true},
    };
    Anim& anim = Player();
    ASSERT_NE(anim.animator, nullptr);
    // The circle's radius of 0.5 plus a margin of 0.03.
    EXPECT_FLOAT_EQ(anim.radius, 0.53f);
    GameEntity* e = contexts.game().CreateEntity();
    anim.Link(e, contexts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.x);
        e->ReplaceMovementInput(c.input);
        // The listener hears of the new input only when the event systems run, so the parameters
        // are read after this.
        gameEvents.Execute();
        EXPECT_FLOAT_EQ(anim.animator->getFloat(Anim::WalkAnimSpeedMultiplierAnimKey), c.walk);
        EXPECT_FLOAT_EQ(anim.animator->getFloat(Anim::FlyAnimSpeedMultiplierAnimKey), c.fly);
        EXPECT_EQ(anim.animator->getBool(Anim::IsMovingForwardAnimKey), c.forward);
    }
    // On and then off, to exercise both the added and the removed listeners of each flag.
    for (bool on : {true, false}) {
        e->isLanded(on);
        e->isMoving(on);
        gameEvents.Execute();
        EXPECT_EQ(anim.animator->getBool(Anim::IsLandedAnimKey), on);
        EXPECT_EQ(anim.animator->getBool(Anim::IsMovingAnimKey), on);
    }
    // Unlinking has to take away each listener component that linking added, or the entity would
    // go on notifying a script that has let go of it.
    anim.UnLink();
    EXPECT_FALSE(e->hasGameMovementInputListener());
    EXPECT_FALSE(e->hasLandedListener());
    EXPECT_FALSE(e->hasLandedRemovedListener());
    EXPECT_FALSE(e->hasMovingListener());
    EXPECT_FALSE(e->hasMovingRemovedListener());
}

TEST_F(AnimatorAndParticleViewsTest, TheWallProbeSeesFrontGroundJustAheadOnly) {
    struct Case {
        const char* what;
        float x;  // of the block's centre, from the player's
        int layer;
        bool onWall;
    };
    // Blocks are 1 wide, so a centre at 1.035 puts the near side at 0.535, just 0.035 beyond the
    // body's edge at 0.5. At 1.1 the near side is at 0.6, out of reach. The last two cases keep
    // the near distance and change only the layer or the side.
    const Case cases[] = {
        {"ahead, within the probe", 1.035f, 9, true},
        {"ahead, beyond the probe", 1.1f, 9, false},
        {"ahead, on another layer", 1.035f, 8, false},
        {"behind", -1.035f, 9, false},
    };
    // Each case far from the others, all probed in one frame.
    std::vector<Anim*> players;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // A spacing of 100 keeps each block out of reach of the other players' probes.
        const float at = 100.0f * static_cast<float>(i);
        Anim& anim = Player();
        anim.transform().setPosition({at, 0.0f, 0.0f});
        Block(at + cases[i].x, 0.0f, cases[i].layer);
        players.push_back(&anim);
    }
    // One frame is enough for the probe, and no entity is linked: it works from the physics scene
    // alone.
    step();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(players[i]->animator->getBool(Anim::OnWallAnimKey), cases[i].onWall) << cases[i].what;
}

TEST_F(AnimatorAndParticleViewsTest, AnEffectEndsItsEntityAfterItsDurationAndASecond_ParkingCancelsThat) {
    engine::SceneObject& o = world().create("Sparks");
    o.setActive(false);
    // Set before the object wakes, since the view derives its timeout from it: 0.5 + 1 = 1.5
    // seconds.
    o.add<engine::ParticleFx>().duration = 0.5f;
    auto& view = o.add<ParticleSystemViewBehaviour>();
    views.push_back(&view);
    o.setActive(true);
    EXPECT_FLOAT_EQ(view.timeOut, 1.5f);

    auto visible = [&] {
        GameEntity* e = contexts.game().CreateEntity();
        e->isVisible(true);
        return e;
    };
    // Parked after one second, as the view pool does, then linked to another entity.
    GameEntity* first = visible();
    view.Link(first, contexts);
    // Sixty steps make one second, short of the timeout of 1.5, so the first effect is parked
    // while its countdown is still running.
    step(60);
    view.Unlink();
    o.setActive(false);
    GameEntity* second = visible();
    o.setActive(true);
    view.Link(second, contexts);
    step(60);  // two seconds since the first link: one since the second
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isDead());
    EXPECT_TRUE(second->isVisible());
    // With the 60 steps before, this makes 91 since the second link, just past the 90 that 1.5
    // seconds take. A countdown left over from the first link would have run out 30 steps into the
    // previous stretch and failed the checks above.
    step(31);
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(second->isDead());
    // The entity of the parked effect is never ended, even after its own timeout would have
    // passed.
    EXPECT_TRUE(first->isVisible());
}

// The receivers follow the colour through the shared contexts, from enable to disable.
class ColorReceiversTest : public engine::testing::EngineTest {
protected:
    // Both singletons are reset first, so no colour index or listener of an earlier test is seen.
    // The palette order matters: index 0 is red and index 1 is green.
    ColorReceiversTest() {
        Contexts::ResetSharedInstanceForTests();
        BixConfiguration::ResetForTests();
        BixConfiguration::Instance()->PlayerColors = {kRed, kGreen};
    }
    ~ColorReceiversTest() override {
        // The receivers must go while the shared contexts they registered with still exist; the
        // world itself would destroy them only after this body has reset the contexts.
        for (engine::SceneObject* o : objects) world().destroyNow(*o);
        BixConfiguration::ResetForTests();
        Contexts::ResetSharedInstanceForTests();
    }
    static constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
    static Contexts& shared() { return Contexts::sharedInstance(); }
    std::vector<engine::SceneObject*> objects;
};

TEST_F(ColorReceiversTest, ReceiversTakeTheColourFromItsFirstChangeWhenNoneIsStoredAndStopWhenDisabled) {
    engine::SceneObject& sprite = world().create("Sprite");
    engine::SpriteDraw& draw = sprite.add<engine::SpriteDraw>();
    sprite.add<PlayerColorSpriteReceiver>();
    engine::SceneObject& sparks = world().create("Sparks");
    sparks.setActive(false);
    engine::ParticleFx& fx = sparks.add<engine::ParticleFx>();
    // With play on enable switched off, a playing effect later on can only be the receiver's
    // doing.
    fx.playOnEnable = false;
    sparks.add<PlayerColorParticleReceiver>();
    sparks.setActive(true);
    objects = {&sprite, &sparks};
    EXPECT_EQ(draw.color, engine::Color::white());  // nothing stored yet
    EXPECT_FALSE(fx.isPlaying());

    PlayerPrefsEventSystems events(shared());
    PlayerPrefsEntity* stored = shared().playerPrefs().CreateEntity();
    // Index 1 picks green from the fixture's palette; the receivers get it when the events
    // execute.
    stored->AddColorIndex(1);
    events.Execute();
    EXPECT_EQ(draw.color, kGreen);
    EXPECT_EQ(fx.startColor, kGreen);
    EXPECT_TRUE(fx.isPlaying());  // restarted with the colour

    sprite.setActive(false);
    sparks.setActive(false);
    // Disabling has removed the listener entities of both receivers, so the change to index 0
    // below finds nobody to tell and the sprite stays green.
    EXPECT_EQ(shared().playerPrefs().GetGroup(PlayerPrefsMatcher::AnyColorIndexListener()).count(), 0u);
    stored->ReplaceColorIndex(0);
    events.Execute();
    EXPECT_EQ(draw.color, kGreen);
    // Enabled again with a colour stored: applied at once.
    sprite.setActive(true);
    // No events are executed between enabling and this check, so the receiver must have read the
    // stored index 0 itself.
    EXPECT_EQ(draw.color, kRed);
}

}  // namespace
}  // namespace bix
