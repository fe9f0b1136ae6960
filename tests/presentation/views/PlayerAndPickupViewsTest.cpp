/*
 * Checks how the player, food, shot, splatter, marker and mirror behaviours follow the entity they
 * are linked to. A test makes a behaviour on an object of the test world, links it to an entity of
 * the fixture's contexts, changes components and runs the event system of that context. The change
 * reaches the behaviour during that Execute, so a check placed before it sees only what the link
 * itself did. Unlinking has to take the listeners off again, which several tests check at their
 * end. The fixture keeps the behaviours it made so that it can unlink and destroy them while the
 * contexts still live.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/templates/ContentReport.h"
#include "engine/core/Quat.h"
#include "engine/testing/Harness.h"
#include "generated/contexts/command/CommandEventSystems.h"
#include "generated/contexts/playerPrefs/PlayerPrefsEventSystems.h"
#include "generated/game/GameEventSystems.h"
#include "loop/ScenaUIFeature.h"
#include "presentation/PresentationTypes.h"
#include "presentation/config/BixConfiguration.h"
#include "presentation/views/MirrorViews.h"
#include "presentation/views/PickupViews.h"
#include "presentation/views/PlayerViews.h"

namespace bix {
namespace {

const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

// The marker template: the sign and its tinted sprite on a child.
constexpr const char* kMarker = R"({"kind":"template","version":1,"objects":[
  {"id":1,"name":"Marker","components":[{"id":2,"type":"Marker","fields":{"ColorRenderer":{"cmp":4}}}]},
  {"id":3,"name":"Sign","parent":1,"components":[{"id":4,"type":"SpriteDraw"}]}]})";

class PlayerAndPickupViewsTest : public engine::testing::EngineTest {
protected:
    // The prefs entity and the tick entity exist before a test links anything, because the shot
    // grows by the current tick and the tinted views read the stored colour index right at their
    // link.
    PlayerAndPickupViewsTest() {
        RegisterPresentationTypes(world().catalog());
        writeResource("Marker.tpl.json", kMarker);
        BixConfiguration::ResetForTests();
        // The position in this list is the colour index: 0 is red, which is stored below, and a
        // test that stores 1 expects green.
        BixConfiguration::Instance()->PlayerColors = {kRed, kGreen};
        stored = contexts.playerPrefs().CreateEntity();
        stored->AddColorIndex(0);
        contexts.command().CreateEntity()->AddTick(0.016f);
    }
    // The objects go before the contexts they listen to.
    ~PlayerAndPickupViewsTest() override {
        // A test may have unlinked a view already, so only those still linked are unlinked here.
        // The pointers are used unchecked, so a test must not destroy a listed object itself.
        for (ViewBehaviour* v : views) {
            if (v->isLinked) v->Unlink();
            world().destroyNow(v->sceneObject());
        }
        for (EntityListenerBehaviour* l : listeners) {
            if (l->entity != nullptr) l->UnLink();
            world().destroyNow(l->sceneObject());
        }
        BixConfiguration::ResetForTests();
    }

    // The sprite is added before the view, so it is already on the object when the view is added,
    // and SpriteOf finds it there. The view is listed for the destructor to unlink and destroy.
    template <class View>
    View& MakeView(const char* name) {
        engine::SceneObject& o = world().create(name);
        o.add<engine::SpriteDraw>();
        View& view = o.add<View>();
        views.push_back(&view);
        return view;
    }
    // Unlike MakeView this adds no sprite, so SpriteOf must not be used on the result unless the
    // test adds one.
    template <class Listener>
    Listener& MakeListener(const char* name) {
        Listener& l = world().create(name).add<Listener>();
        listeners.push_back(&l);
        return l;
    }
    GameEntity* Entity() { return contexts.game().CreateEntity(); }
    static engine::SpriteDraw& SpriteOf(engine::Component& c) { return *c.sceneObject().find<engine::SpriteDraw>(); }

    // Declared before the event systems, which take it in their constructors: members are built in
    // this order and destroyed in reverse.
    Contexts contexts;
    PlayerPrefsEntity* stored = nullptr;
    GameEventSystems gameEvents{contexts};
    PlayerPrefsEventSystems prefsEvents{contexts};
    CommandEventSystems commandEvents{contexts};
    std::vector<ViewBehaviour*> views;
    std::vector<EntityListenerBehaviour*> listeners;
};

TEST_F(PlayerAndPickupViewsTest, TheRotatorTiltsAQuarterOfTheInputAngleWhileAirborne) {
    struct Case {
        Vector2 input;
        float degrees;  // about z
    };
    // The angle is the one whose tangent is y / x, not the full direction: {-0.5, 0.5} gives -1,
    // so -45 degrees, and a quarter of that is -11.25. Back and down would give +1 and so 11.25 as
    // well, hence its own row with 0.
    const Case cases[] = {
        {{-0.5f, -0.5f}, 0.0f},  // back and down: no tilt, not a mirrored one
        {{0.5f, -0.5f}, -11.25f},
        {{-0.5f, 0.5f}, -11.25f},
        {{0.5f, 0.5f}, 11.25f},
    };
    auto& rotator = MakeListener<PlayerRotatorEntityListenerBehaviour>("Player");
    clock().beginFrame(0.2f, 0.0);  // a blend of frame time * 5 = 1 reaches the target
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        // A new entity for each case, so no tilt carries over. The test adds no Rotation, so the
        // value checked below is the one the rotator put there.
        GameEntity* e = Entity();
        rotator.Link(e, contexts);
        e->AddMovementInput(c.input);
        gameEvents.Execute();
        const Quaternion expected = Quaternion::aboutZ(c.degrees);
        EXPECT_LT(engine::angle(e->rotation()->Rotation, expected), 0.01f);
        EXPECT_LT(engine::angle(rotator.transform().localRotation(), expected), 0.01f);
        rotator.UnLink();
        // The listeners go with the link.
        EXPECT_FALSE(e->hasGameMovementInputListener());
        EXPECT_FALSE(e->hasLandedListener());
    }

    // Half a blend from identity while airborne, then landed: upright, Rotation untouched.
    clock().beginFrame(0.1f, 0.0);
    GameEntity* e = Entity();
    rotator.Link(e, contexts);
    e->AddMovementInput({0.5f, 0.5f});
    gameEvents.Execute();
    // The blend is 0.1 * 5 = 0.5, so half of the 11.25 degrees is covered: 5.625.
    EXPECT_NEAR(engine::angle(e->rotation()->Rotation, Quaternion::identity()), 11.25f / 2.0f, 0.05f);
    // A copy taken before the landing, to show later that neither the landing nor new input writes
    // the entity's Rotation.
    const Quaternion held = e->rotation()->Rotation;
    e->isLanded(true);
    gameEvents.Execute();
    EXPECT_EQ(rotator.transform().localRotation(), Quaternion::identity());
    // This input has the same 45 degree angle, so a rotator that still tilted would leave upright
    // towards 11.25 degrees.
    e->ReplaceMovementInput({0.9f, 0.9f});
    gameEvents.Execute();
    EXPECT_EQ(rotator.transform().localRotation(), Quaternion::identity());
    EXPECT_EQ(e->rotation()->Rotation, held);
}

TEST_F(PlayerAndPickupViewsTest, AShotGrowsWithTheCommandTicksForHalfASecondThenStops) {
    auto& shot = MakeView<PlayerProjectileViewBehaviour>("Shot");
    GameEntity* e = Entity();
    shot.Link(e, contexts);
    EXPECT_EQ(e->velocity()->Value, (Vector2{0.0f, -2.5f}));
    EXPECT_EQ(e->physics2DBody()->Type, RigidbodyType2D::Dynamic);
    // The full scale of 0.02 over 0.5 seconds is 0.04 a second. The link already grows the shot by
    // the tick of 0.016 stored in the fixture: 0.016 * 0.04 = 0.00064.
    EXPECT_FLOAT_EQ(shot.transform().localScale().x, 0.00064f);
    // Kept aside because the shot clears its own pointer when it stops growing, while the entity
    // is still looked at afterwards.
    CommandEntity* listener = shot.tickListener;
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(listener->isPersistent());

    CommandEntity* tick = contexts.command().tickEntity();
    // The loop ends because each Execute hands the tick to the shot, which adds it to its
    // duration. Half a second is 31.25 ticks of 0.016, so growth stops after a whole number of
    // ticks, at 32 * 0.00064 = 0.02048, inside the range checked below.
    while (shot.currentDuration < 0.5f) {
        tick->ReplaceTick(0.016f);
        commandEvents.Execute();
    }
    // The last step may pass the full scale by one frame's growth.
    const float full = shot.transform().localScale().x;
    EXPECT_GE(full, 0.02f);
    EXPECT_LE(full, 0.02f + 0.00064f);
    EXPECT_EQ(shot.transform().localScale().y, full);
    EXPECT_EQ(shot.tickListener, nullptr);
    EXPECT_FALSE(listener->isPersistent());  // the Command cleanup takes it
    // One more tick after the stop must leave the scale exactly as it was.
    tick->ReplaceTick(0.016f);
    commandEvents.Execute();
    EXPECT_EQ(shot.transform().localScale().x, full);
}

TEST_F(PlayerAndPickupViewsTest, AColourChangeRetintsMarkerFoodShotAndSplatterInOneEventStep) {
    auto& shot = MakeView<PlayerProjectileViewBehaviour>("Shot");
    auto& food = MakeView<BixFoodViewBehaviour>("Food");
    food.ColorRenderer = &SpriteOf(food);
    // The splatter takes its image's sprite when it wakes.
    engine::SceneObject& splatterObject = world().create("Splatter");
    // Inactive while it is put together, so that it wakes only at setActive(true), when
    // SplatterImage is already set.
    splatterObject.setActive(false);
    engine::SceneObject& image = world().create("Image", &splatterObject.transform());
    engine::SpriteDraw& splatterSprite = image.add<engine::SpriteDraw>();
    auto& splatter = splatterObject.add<BixSplatterViewBehaviour>();
    // Not made by MakeView, so it has to be listed by hand for the destructor to unlink it.
    views.push_back(&splatter);
    splatter.SplatterImage = &image.transform();
    splatterObject.setActive(true);
    auto& marker = MakeListener<MarkerEntityListenerBehaviour>("DropZone");

    GameEntity* food_e = Entity();
    // The food takes its size from Heal at link and would log a warning without it.
    food_e->AddHeal(50.0f);
    GameEntity* splatter_e = Entity();
    splatter_e->AddPosition({3.0f, 4.0f, 5.0f});
    shot.Link(Entity(), contexts);
    food.Link(food_e, contexts);
    splatter.Link(splatter_e, contexts);
    // x and y come from the entity's Position; the depth is a fixed -0.1, not the 5 given above.
    EXPECT_EQ(splatter.transform().localPosition(), (engine::Vec3{3.0f, 4.0f, -0.1f}));
    marker.Link(Entity(), contexts);
    ASSERT_TRUE(marker.marker);
    // Gathered after the links, since the marker object is made only when its listener is linked.
    engine::SpriteDraw* tinted[] = {&SpriteOf(shot), food.ColorRenderer.get(), &splatterSprite,
                                    marker.marker->ColorRenderer.get()};
    for (engine::SpriteDraw* s : tinted) EXPECT_EQ(s->color, kRed);

    stored->ReplaceColorIndex(1);
    prefsEvents.Execute();
    for (engine::SpriteDraw* s : tinted) EXPECT_EQ(s->color, kGreen);

    // Released at unlink: a later change reaches none of them.
    shot.Unlink();
    food.Unlink();
    splatter.Unlink();
    marker.UnLink();
    // The group spans the whole prefs context, so a count of zero covers all four behaviours at
    // once.
    EXPECT_EQ(contexts.playerPrefs().GetGroup(PlayerPrefsMatcher::AnyColorIndexListener()).count(), 0u);
}

TEST_F(PlayerAndPickupViewsTest, AMarkerFadesInOneUnscaledSecondWhenItsEntityDiesEvenWhilePaused) {
    auto& zone = MakeListener<MarkerEntityListenerBehaviour>("DropZone");
    zone.LocalPosition = {0.0f, 2.0f, 0.0f};
    zone.transform().setPosition({5.0f, 1.0f, 3.0f});
    GameEntity* e = Entity();
    zone.Link(e, contexts);
    ASSERT_TRUE(zone.marker);
    Marker& marker = *zone.marker;
    // The zone's place plus LocalPosition: y is 1 + 2 = 3, while x and z have no offset.
    EXPECT_EQ(marker.transform().position(), (engine::Vec3{5.0f, 3.0f, 3.0f}));  // placed once, no parent node

    // At scale 0 scaled time stands still, so only unscaled time can carry the fade on.
    clock().setScale(0.0f);
    e->isDead(true);
    gameEvents.Execute();
    step(30);  // half a second at 60 frames a second
    // 30 of 60 frames leave half of the alpha; the tolerance of 0.04 is a little more than two
    // frames of 1/60.
    for (engine::SpriteDraw* r : marker.Renderers) EXPECT_NEAR(r->color.a, 0.5f, 0.04f);
    // 61 frames in all, one more than the second needs, so that rounding in the frame times cannot
    // leave a rest of alpha.
    step(31);
    for (engine::SpriteDraw* r : marker.Renderers) EXPECT_EQ(r->color, (engine::Color{1.0f, 1.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(marker.sceneObject().activeSelf());  // the faded marker stays until unlink

    // Unlinking destroys the marker and stops listening to the old entity.
    engine::Ref<engine::SceneObject> old = &marker.sceneObject();
    zone.UnLink();
    step();
    EXPECT_FALSE(old);
    EXPECT_FALSE(e->hasDeadListener());
}

TEST_F(PlayerAndPickupViewsTest, AMarkerFollowsItsParentNodeEveryFrame) {
    auto& zone = MakeListener<MarkerEntityListenerBehaviour>("DropZone");
    zone.LocalPosition = {1.0f, 2.0f, 9.0f};
    engine::SceneObject& node = world().create("Node", &zone.transform());
    // The node has to be there before the link. With it the marker follows the node, not the zone,
    // and is moved again in each frame.
    node.add<MarkerParentTransform>();
    zone.Link(Entity(), contexts);
    ASSERT_TRUE(zone.marker);
    node.transform().setPosition({10.0f, 20.0f, 5.0f});
    step();
    // x and y are the node's place plus LocalPosition, 10 + 1 and 20 + 2. The depth is 0, whatever
    // the node's 5 and the offset's 9 say.
    EXPECT_EQ(zone.marker->transform().position(), (engine::Vec3{11.0f, 22.0f, 0.0f}));
    node.transform().setPosition({-4.0f, 0.0f, 5.0f});
    step();
    EXPECT_EQ(zone.marker->transform().position(), (engine::Vec3{-3.0f, 2.0f, 0.0f}));
}

TEST_F(PlayerAndPickupViewsTest, FoodFadesInAlongItsLerpOnlyWhileMovingAndForgetsItsEntityAtUnlink) {
    auto& food = MakeView<BixFoodViewBehaviour>("Food");
    engine::SceneObject& body = world().create("Body", &food.transform());
    food.ColorRenderer = &body.add<engine::SpriteDraw>();
    // Two sprites take part: the border on the food's own object and ColorRenderer on its child.
    // Both fade together.
    engine::SpriteDraw& border = SpriteOf(food);

    GameEntity* resting = Entity();
    resting->AddHeal(100.0f);
    resting->AddLerpProgress(0.0f);
    food.Link(resting, contexts);
    EXPECT_FLOAT_EQ(food.transform().localScale().x, 0.2f);
    resting->ReplaceLerpProgress(0.5f);
    gameEvents.Execute();
    // Progress alone does not fade food that is not moving: the border stays opaque at 0.5.
    EXPECT_EQ(border.color.a, 1.0f);
    food.Unlink();

    GameEntity* flying = Entity();
    flying->AddHeal(10.0f);
    // Set before the link, because the link itself decides whether the food starts faded out.
    flying->isMoving(true);
    flying->AddLerpProgress(0.0f);
    food.Link(flying, contexts);
    EXPECT_EQ(border.color.a, 0.0f);
    EXPECT_EQ(food.ColorRenderer->color.a, 0.0f);
    EXPECT_EQ(food.ColorRenderer->color.r, 1.0f);  // the alpha alone changes
    flying->ReplaceLerpProgress(1.0f);
    gameEvents.Execute();
    // The alpha is half of the progress, so even at the full progress of 1 it reaches only 0.5;
    // the end of the movement then makes the border opaque.
    EXPECT_FLOAT_EQ(border.color.a, 0.5f);
    EXPECT_FLOAT_EQ(food.ColorRenderer->color.a, 0.5f);
    flying->isMoving(false);
    gameEvents.Execute();
    EXPECT_EQ(border.color.a, 1.0f);

    // Parked and relinked to resting food: the flying one no longer reaches it.
    flying->isMoving(true);
    gameEvents.Execute();
    food.Unlink();
    EXPECT_FALSE(flying->hasLerpProgressListener());
    EXPECT_FALSE(flying->hasMovingRemovedListener());
    food.Link(resting, contexts);
    flying->ReplaceLerpProgress(0.2f);
    flying->isMoving(false);
    gameEvents.Execute();
    EXPECT_EQ(border.color.a, 1.0f);
}

TEST_F(PlayerAndPickupViewsTest, ThePlayerBellyShowsTheHealthFromLinkOnAndTheBodyHidesInCinematics) {
    auto& player = MakeView<PlayerViewBehaviour>("Player");
    engine::SceneObject& belly = world().create("Belly", &player.transform());
    player.BellyNode = &belly.transform();
    GameEntity* e = Entity();
    e->AddMaxHealth(10.0f);
    e->AddHealth(2.5f);
    player.Link(e, contexts);
    // The belly's scale in x and y is twice the share of health: 2 * 2.5 / 10 = 0.5, and 2 at full
    // health. z stays 1.
    EXPECT_EQ(belly.transform().localScale(), (engine::Vec3{0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(e->screenPosition()->ScreenPosition, (Vector2{0.0f, 0.0f}));
    e->ReplaceHealth(10.0f);
    gameEvents.Execute();
    EXPECT_EQ(belly.transform().localScale(), (engine::Vec3{2.0f, 2.0f, 1.0f}));

    ScenaUIFeature triggers(contexts);
    contexts.meta().isInCinematicMode(true);
    triggers.Execute();
    EXPECT_FALSE(player.sceneObject().activeSelf());
    // The player's object is inactive by now, so this also shows that its triggers still reach it
    // while hidden.
    contexts.meta().isInCinematicMode(false);
    triggers.Execute();
    EXPECT_TRUE(player.sceneObject().activeSelf());

    // Unlinked, it keeps its collectors for the next link and leaves no triggers behind.
    ISafeCollector* collector = player.addedCollector.get();
    player.Unlink();
    EXPECT_EQ(contexts.scena().GetGroup(ScenaMatcher::EventCollector()).count(), 0u);
    EXPECT_FALSE(e->hasGameHealthListener());
    player.Link(e, contexts);
    EXPECT_EQ(player.addedCollector.get(), collector);
    EXPECT_EQ(contexts.scena().GetGroup(ScenaMatcher::EventCollector()).count(), 2u);
}

TEST_F(PlayerAndPickupViewsTest, MirrorsCopyTheirComponentAtLinkAndOnEveryChange) {
    auto& position = MakeListener<PositionEntityListenerBehaviour>("Position");
    auto& rotation = MakeListener<RotationEntityListenerBehaviour>("Rotation");
    GameEntity* e = Entity();
    e->AddPosition({1.0f, 2.0f, 3.0f});
    e->AddRotation(Quaternion::aboutZ(30.0f));
    position.Link(e, contexts);
    rotation.Link(e, contexts);
    // No Execute has run yet, so these values can only come from the links.
    EXPECT_EQ(position.transform().localPosition(), (engine::Vec3{1.0f, 2.0f, 3.0f}));
    EXPECT_LT(engine::angle(rotation.transform().localRotation(), Quaternion::aboutZ(30.0f)), 0.01f);
    e->ReplacePosition({4.0f, 5.0f, 6.0f});
    e->ReplaceRotation(Quaternion::aboutZ(-60.0f));
    gameEvents.Execute();
    EXPECT_EQ(position.transform().localPosition(), (engine::Vec3{4.0f, 5.0f, 6.0f}));
    EXPECT_LT(engine::angle(rotation.transform().localRotation(), Quaternion::aboutZ(-60.0f)), 0.01f);
    position.UnLink();
    rotation.UnLink();
    EXPECT_FALSE(e->hasGamePositionListener());
    EXPECT_FALSE(e->hasRotationListener());
}

// Hears the velocity changes of an entity.
struct VelocityProbe final : IVelocityListener {
    // Keeps each value in the order heard, so one comparison checks both how many changes came and
    // what they held.
    std::vector<Vector2> heard;
    void OnVelocity(GameEntity*, Vector2 value) override { heard.push_back(value); }
};

TEST_F(PlayerAndPickupViewsTest, TheVelocityInitializerRaisesAChangeOfTheSameVelocityAtLink) {
    auto& initializer = MakeListener<VelocityIntializerEntityListenerBehaviour>("Body");
    GameEntity* e = Entity();
    e->AddVelocity({1.5f, -2.0f});
    VelocityProbe probe;
    e->AddVelocityListener(&probe);
    // Adding Velocity is a change too. It is delivered and cleared here, so that what the probe
    // hears later can only come from the link.
    gameEvents.Execute();
    probe.heard.clear();
    initializer.Link(e, contexts);
    gameEvents.Execute();
    EXPECT_EQ(probe.heard, (std::vector<Vector2>{{1.5f, -2.0f}}));
    initializer.UnLink();
    // The probe lives in this test's body and the entity in the fixture, so it is taken off before
    // it goes out of scope.
    e->RemoveVelocityListener(&probe, true);
}

// A view or listener whose entity lacks the component it reads at link reports it, naming the
// entity's kind, does without it and links.
TEST_F(PlayerAndPickupViewsTest, ALinkToAnEntityWithoutWhatItReadsIsReportedAndDoneWithout) {
    ContentReport::Forget();
    GameEntity* e = Entity();
    // No database entity with this ID is made, which is why the expected messages say that no
    // template has it.
    e->AddID(69);

    auto& player = MakeView<PlayerViewBehaviour>("Player");
    engine::SceneObject& belly = world().create("Belly", &player.transform());
    player.BellyNode = &belly.transform();
    e->AddHealth(2.5f);
    player.Link(e, contexts);
    EXPECT_TRUE(player.isLinked);
    e->ReplaceHealth(5.0f);
    gameEvents.Execute();
    EXPECT_EQ(belly.transform().localScale(), (engine::Vec3{1.0f, 1.0f, 1.0f})) << "no maximum to scale by";
    player.Unlink();

    auto& food = MakeView<BixFoodViewBehaviour>("Food");
    // A size other than the default of 1, so that a kept size can be told from a reset one.
    food.transform().setLocalScale({0.3f, 0.3f, 1.0f});
    food.Link(e, contexts);
    EXPECT_TRUE(food.isLinked);
    EXPECT_EQ(food.transform().localScale(), (engine::Vec3{0.3f, 0.3f, 1.0f}));
    food.Unlink();

    auto& initializer = MakeListener<VelocityIntializerEntityListenerBehaviour>("Body");
    initializer.Link(e, contexts);
    // The missing component is not made up for: the entity is left without a Velocity.
    EXPECT_FALSE(e->hasVelocity());
    initializer.UnLink();

    // Each text must appear exactly once. The name after "on" is the one given to the object when
    // it was made above.
    for (const char* line :
         {"PlayerViewBehaviour on Player: the entity of ID 69 (no template has it) has no MaxHealth; the belly keeps "
          "its size",
          "BixFoodViewBehaviour on Food: the entity of ID 69 (no template has it) has no Heal; the food keeps its size",
          "VelocityIntializerEntityListenerBehaviour on Body: the entity of ID 69 (no template has it) has no "
          "Velocity; "
          "the body keeps its own velocity"})
        EXPECT_EQ(log().count(engine::LogLevel::Warning, line), 1) << line;
}

TEST_F(PlayerAndPickupViewsTest, TheDeathEffectShowsItsParticleNodeAtLink) {
    auto& death = MakeView<PlayerDeathParticleViewBehaviour>("Death");
    engine::SceneObject& node = world().create("Particles", &death.transform());
    // Hidden first, so that only the link can have made it active.
    node.setActive(false);
    death.ParticleNode = &node;
    death.Link(Entity(), contexts);
    EXPECT_TRUE(node.activeSelf());
}

}  // namespace
}  // namespace bix
