/*
 * Drives linked enemy views through a small scene and checks how they react to a sighting and to
 * the visibility range. The fixture builds the contexts, a player entity and helper objects; a
 * test then creates a sighting entity, runs the event systems, and reads the reactions from clip
 * players, transforms and enabled flags. Reactions that need frames are advanced with step(), so a
 * check made before a step sees what the events alone did. Views have to be linked before a
 * sighting can reach them, and those still linked are unlinked at the end of the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/templates/ContentReport.h"
#include "engine/anim/Clip.h"
#include "engine/core/Math.h"
#include "engine/physics2d/Body2D.h"
#include "engine/testing/Harness.h"
#include "generated/game/GameEventSystems.h"
#include "presentation/enemies/HunterViews.h"
#include "presentation/enemies/SoldierViews.h"
#include "presentation/enemies/VisibilityRangeEventHelper.h"

namespace bix {
namespace {

using engine::Vec3;

std::shared_ptr<engine::Clip> MakeClip(const char* name) {
    auto clip = std::make_shared<engine::Clip>();
    clip->name = name;
    clip->length = 1.0f;
    return clip;
}

// Brings an angle into the signed range around zero, so that a downward tilt read back as 350
// degrees compares as -10.
float Signed(float degrees) { return engine::deltaAngle(0.0f, degrees); }

// Enemy views in a small scene, linked to entities of their own contexts; sightings are
// SightTargetSeen entities that the Game event systems hand to the listeners.
class EnemyViewsTest : public engine::testing::EngineTest {
protected:
    // Declared before game and events, because members are initialised in declaration order and
    // both are made from it.
    Contexts contexts;
    GameContext& game = contexts.game();
    GameEventSystems events{contexts};
    // Views linked by the helpers or by hand, kept for TearDown to unlink. The pointers don't own:
    // the components belong to their scene objects.
    std::vector<ViewBehaviour*> views;
    GameEntity* player = nullptr;

    void SetUp() override {
        // A missing part is reported once until the reports are forgotten, so a report left by an
        // earlier test would silence the warning that a later test counts.
        ContentReport::Forget();
        // Has to be the first entity made: the test of the soldier without a field relies on the
        // player having index 0.
        player = game.CreateEntity();  // creation index 0
        player->isPlayer(true);
        // The expected snap points and turns below are worked out from this position.
        player->AddPosition({3.0f, 1.5f, 0.0f});
    }
    void TearDown() override {
        // Unlinking happens here because the contexts are members of this fixture and are
        // destroyed before the harness base class. The check skips a view that is no longer
        // linked.
        for (ViewBehaviour* v : views)
            if (v->isLinked) v->Unlink();
        ContentReport::Forget();
    }
    // Adds a view to the object and links it to the given entity, or to a fresh one when none is
    // given. The view is recorded, so the caller must not unlink it in a way that destroys it
    // before TearDown.
    template <class V>
    V& Linked(engine::SceneObject& o, GameEntity* e = nullptr) {
        auto& view = o.add<V>();
        if (e == nullptr) e = game.CreateEntity();
        view.Link(e, contexts);
        views.push_back(&view);
        return view;
    }
    engine::ClipPlayer& Clips(engine::SceneObject& o, const char* clip) {
        auto& player = o.add<engine::ClipPlayer>();
        // With automatic play off, a playing clip is proof that the view reacted and not merely
        // that the object was enabled.
        player.playOnEnable = false;
        player.addClip(MakeClip(clip));
        return player;
    }
    // A soldier's field: a Sight entity, its sweep animator on a child and its snap point first.
    SoldierFieldOfVisionViewBehaviour& SoldierField(Vec3 at) {
        engine::SceneObject& o = world().create("SoldierField");
        o.transform().setPosition(at);
        engine::SceneObject& snap = world().create("Snap", &o.transform());
        snap.transform().setLocalPosition({0.0f, 0.0f, 0.0f});
        world().create("Sweep", &o.transform()).add<engine::StateAnimator>();
        GameEntity* e = game.CreateEntity();
        e->isSight(true);
        auto& field = o.add<SoldierFieldOfVisionViewBehaviour>();
        // Set before Link, so the view already has its snap point when it starts to listen.
        field.SnapTransform = engine::Ref<engine::Transform>(&snap.transform());
        field.Link(e, contexts);
        views.push_back(&field);
        return field;
    }
    // Builds a soldier with its own clip player and aim bone. A field passed in comes from
    // SoldierField and so is already linked, which the soldier needs to match sightings by that
    // entity's creation index. With null the field reference stays unset and the index stays 0.
    SoldierViewBehaviour& Soldier(SoldierFieldOfVisionViewBehaviour* field, Vec3 at = {}) {
        engine::SceneObject& o = world().create("Soldier");
        o.transform().setPosition(at);
        engine::SceneObject& bone = world().create("Aim", &o.transform());
        auto& soldier = o.add<SoldierViewBehaviour>();
        soldier.AnimationComponent = engine::Ref<engine::ClipPlayer>(&Clips(o, "soldier_shoot"));
        soldier.ShotDirectionNode = engine::Ref<engine::Transform>(&bone.transform());
        if (field != nullptr) soldier.FieldOfVisionTransform = engine::Ref<engine::Transform>(&field->transform());
        soldier.Link(game.CreateEntity(), contexts);
        views.push_back(&soldier);
        // Called by hand, since no map is loaded in these tests.
        soldier.OnMapInitializeComplete();
        return soldier;
    }
    // Makes the player the target of a sighting by the given entity and delivers it at once: when
    // this returns the listeners have run, without a frame having passed.
    void Seen(GameEntity* sight) {
        game.CreateEntity()->AddSightTargetSeen(sight, player);
        events.Execute();
    }
    static bool Shooting(const ViewBehaviour& view, const char* clip) {
        // The clip player may sit on a child, so the whole tree is searched. The result is used
        // unchecked: the view's object must hold one.
        return view.sceneObject().findInTree<engine::ClipPlayer>(true)->isPlaying(clip);
    }
};

TEST_F(EnemyViewsTest, OnlyTheSoldierWhoseFieldSawShootsAndItsFieldAloneFreezesOnThePlayer) {
    SoldierFieldOfVisionViewBehaviour& seeing = SoldierField({1.0f, 1.0f, 0.5f});
    SoldierFieldOfVisionViewBehaviour& other = SoldierField({-1.0f, 1.0f, 0.5f});
    SoldierViewBehaviour& shooter = Soldier(&seeing);
    SoldierViewBehaviour& idle = Soldier(&other);
    EXPECT_EQ(shooter.fieldCreationIndex, seeing.Entity->creationIndex());
    EXPECT_TRUE(seeing.AnimatorComponent->enabled()) << "sweeping from the link";
    Seen(seeing.Entity);
    EXPECT_TRUE(Shooting(shooter, "soldier_shoot"));
    EXPECT_FALSE(Shooting(idle, "soldier_shoot"));
    EXPECT_FALSE(seeing.AnimatorComponent->enabled());
    EXPECT_TRUE(other.AnimatorComponent->enabled());
    // The snap point takes x and y from the player but keeps the field's own depth, 0.5, not the
    // player's 0.
    EXPECT_EQ(seeing.SnapTransform->position(), (Vec3{3.0f, 1.5f, 0.5f}));
    // The field that saw nothing leaves its snap point at its own origin.
    EXPECT_EQ(other.SnapTransform->position(), (Vec3{-1.0f, 1.0f, 0.5f}));
    EXPECT_TRUE(player->isEnabled());
}

// The snap point 0.5 above or below the soldier's centre of vision (its y + 1).
TEST_F(EnemyViewsTest, TheSoldiersAimTiltsNineDegreesUpOrTwentyDownPerUnit) {
    struct Case {
        const char* name;
        float playerY;
        float tilt;
    };
    // The vision centre is at y 0 + 1 = 1. A player at 1.5 is 0.5 above it, giving 0.5 * 9 = 4.5
    // degrees; one at 0.5 is 0.5 below, giving -0.5 * 20 = -10.
    for (const Case& c : {Case{"above", 1.5f, 4.5f}, Case{"below", 0.5f, -10.0f}}) {
        SCOPED_TRACE(c.name);
        player->ReplacePosition({3.0f, c.playerY, 0.0f});
        // The pair from the previous case stays in the scene, but it answers to its own sight
        // entity and so doesn't disturb this one.
        SoldierFieldOfVisionViewBehaviour& field = SoldierField({1.0f, 1.0f, 0.0f});
        SoldierViewBehaviour& soldier = Soldier(&field);
        Seen(field.Entity);
        EXPECT_NEAR(Signed(soldier.ShotDirectionNode->localEulerAngles().z), c.tilt, 1e-3f);
        const Vec3 turn = soldier.transform().eulerAngles();
        EXPECT_NEAR(Signed(turn.x), 0.0f, 1e-3f) << "only a horizontal turn remains";
        EXPECT_NEAR(Signed(turn.z), 0.0f, 1e-3f);
        // The snap point is straight along x from the soldier, a look-at turn of 90. From 180 that
        // is -90, and half of it gives -45.
        EXPECT_NEAR(Signed(turn.y), (90.0f - 180.0f) * 0.5f, 1e-2f) << "half the look-at turn, from 180";
    }
}

// Index 0 is the first entity of the context: here the player, which holds no View.
TEST_F(EnemyViewsTest, ASoldierWithoutAFieldAnswersOnlyASightEntityOfIndexZero) {
    SoldierViewBehaviour& soldier = Soldier(nullptr);
    EXPECT_EQ(soldier.fieldCreationIndex, 0);
    SoldierFieldOfVisionViewBehaviour& field = SoldierField({1.0f, 1.0f, 0.0f});
    // This sight entity was created after the player, so its index can't be the 0 that the soldier
    // holds.
    Seen(field.Entity);
    EXPECT_FALSE(Shooting(soldier, "soldier_shoot"));
    Seen(player);  // no View: nothing
    EXPECT_FALSE(Shooting(soldier, "soldier_shoot"));
    engine::SceneObject& zero = world().create("Zero");
    // Gives the player entity a View, the one thing the previous sighting lacked; the same
    // sighting then matches index 0.
    Linked<ViewBehaviour>(zero, player);
    Seen(player);
    EXPECT_TRUE(Shooting(soldier, "soldier_shoot"));
    // The soldier shoots even with no snap point to aim at, and the lack is logged a single time.
    EXPECT_EQ(log().count(engine::LogLevel::Warning, "SoldierViewBehaviour on Soldier has no snap point"), 1);
}

TEST_F(EnemyViewsTest, TheHunterFollowsItsFieldUntilItSeesThenStandsAndShoots) {
    engine::SceneObject& fieldObject = world().create("HunterField");
    fieldObject.transform().setPosition({2.0f, 1.0f, 0.3f});
    fieldObject.add<engine::StateAnimator>();
    GameEntity* sight = game.CreateEntity();
    sight->isSight(true);
    auto& field = Linked<HunterFieldOfVisionViewBehaviour>(fieldObject, sight);
    engine::SceneObject& hunterObject = world().create("Hunter");
    Clips(hunterObject, "hunter_shoot");
    auto& hunter = hunterObject.add<HunterViewBehaviour>();
    hunter.AnimationComponent = engine::Ref<engine::ClipPlayer>(hunterObject.find<engine::ClipPlayer>());
    hunter.HunterFieldOfVisionTransform = engine::Ref<engine::Transform>(&fieldObject.transform());
    EXPECT_FALSE(hunter.enabled()) << "still until linked";
    hunter.Link(game.CreateEntity(), contexts);
    views.push_back(&hunter);
    EXPECT_TRUE(hunter.enabled());
    step();
    const Vec3 aim = hunterObject.transform().eulerAngles();
    EXPECT_NEAR(Signed(aim.x), -7.5f, 1e-3f);
    EXPECT_NEAR(Signed(aim.z), 0.0f, 1e-3f);

    Seen(sight);
    EXPECT_FALSE(hunter.enabled());
    EXPECT_TRUE(Shooting(hunter, "hunter_shoot"));
    EXPECT_FALSE(field.AnimatorComponent->enabled());
    // Here the field object itself moves onto the player, again keeping its own depth, where a
    // soldier's field moves a separate snap point.
    EXPECT_EQ(fieldObject.transform().position(), (Vec3{3.0f, 1.5f, 0.3f}));
    const engine::Quat pose = hunterObject.transform().rotation();
    // Frames are run after the sighting because a hunter that still followed its field, now moved,
    // would turn during them.
    step(3);
    EXPECT_EQ(hunterObject.transform().rotation(), pose) << "it stopped turning";
}

TEST_F(EnemyViewsTest, OneSightingAnywhereStartsEveryRabbitRunningLeftForGood) {
    std::vector<engine::SceneObject*> rabbits;
    for (float x : {5.0f, 8.0f}) {
        engine::SceneObject& o = world().create("Rabbit");
        o.transform().setPosition({x, 0.0f, 0.0f});
        // The clip player goes on a child, so the rabbit view has to find it below its own object.
        Clips(world().create("Body", &o.transform()), "rabbit_run");
        Linked<RabbitViewBehaviour>(o);
        rabbits.push_back(&o);
    }
    step(2);
    EXPECT_EQ(rabbits[0]->transform().position().x, 5.0f) << "waiting";
    Seen(game.CreateEntity());  // any sight entity at all
    for (engine::SceneObject* r : rabbits) EXPECT_TRUE(r->findInTree<engine::ClipPlayer>()->isPlaying("rabbit_run"));
    // The run is measured on the clock, so the expected distance doesn't depend on the frame
    // length.
    const double start = clock().time();
    step(10);
    const auto run = static_cast<float>(clock().time() - start);
    EXPECT_GT(run, 0.0f);
    // The rabbit covers 2.5 units a second towards negative x: after 0.2 seconds it would stand at
    // 5 - 0.5 = 4.5.
    EXPECT_NEAR(rabbits[0]->transform().position().x, 5.0f - 2.5f * run, 1e-4f);
    EXPECT_LT(rabbits[1]->transform().position().x, 8.0f);
}

// The in-house soldier's field kills by its rays while its entity is in the visibility range.
TEST_F(EnemyViewsTest, AnInHouseSoldierKillsByItsRaysOnlyWhileInRange) {
    engine::SceneObject& body = world().create("PlayerBody");
    // The body has no link to the player entity. A ray that meets this layer is enough, and the
    // death is marked on the player of the context.
    body.setLayer(8);
    body.transform().setPosition({0.0f, 2.0f, 0.0f});
    body.add<engine::Body2D>().setType(engine::BodyType2D::Kinematic);
    body.add<engine::CircleShape2D>().radius = 0.3f;

    world().beginWakeBatch();  // the field finds its listener when it wakes
    engine::SceneObject& house = world().create("HouseSoldier");
    Clips(house, "soldier_shoot");
    auto& soldier = house.add<SoldierInHouseViewBehaviour>();
    auto& fieldOfVision = world().create("Eye", &house.transform()).add<CircleShapeGenerator>();
    // A bit mask, not a layer number: bit 8 selects the layer given to the body above.
    fieldOfVision.EventLayer = 1 << 8;
    world().endWakeBatch();
    GameEntity* e = game.CreateEntity();
    e->AddVisibilityRange(-5.0f, 5.0f);
    e->isInVisibilityRange(true);
    soldier.Link(e, contexts);
    views.push_back(&soldier);
    EXPECT_EQ(soldier.visionNode.get(), &fieldOfVision);
    EXPECT_TRUE(e->hasPosition()) << "placed where the soldier stands";
    step();
    EXPECT_TRUE(player->isDead());

    player->isDead(false);
    // Changing the flag alone tells the view nothing; the event systems have to run to pass it on.
    e->isInVisibilityRange(false);
    events.Execute();
    EXPECT_FALSE(fieldOfVision.enabled());
    // The vision mesh is collapsed to a single point, so no shape of the old field remains.
    for (const Vec3& v : fieldOfVision.vertices) EXPECT_LT(engine::distance(v, fieldOfVision.vertices[0]), 0.001f);
    step(2);
    EXPECT_FALSE(player->isDead()) << "out of range: silent";

    e->isInVisibilityRange(true);
    events.Execute();
    EXPECT_FALSE(player->isDead()) << "from the next late update";
    step();
    EXPECT_TRUE(player->isDead());

    Seen(game.CreateEntity());
    EXPECT_TRUE(log().contains("OnSightTargetSeen: entity: "));
    EXPECT_FALSE(Shooting(soldier, "soldier_shoot")) << "without a field of vision object it never reacts";
    // Nothing is asserted after this: the test passes if the call below copes with a context that
    // has no player. The pointer must not be used again.
    player->Destroy();
    soldier.InsideVisionField({});  // no player: nothing to kill
}

// Records the range callbacks in order. It is a script on a scene object because the helper takes
// the entity's position from the listener's object.
class RangeProbe final : public engine::Script,
                         public IInVisibilityRangeListener,
                         public IInVisibilityRangeRemovedListener {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    void OnInVisibilityRange(GameEntity*) override { calls.push_back("shown"); }
    void OnInVisibilityRangeRemoved(GameEntity*) override { calls.push_back("hidden"); }
    std::vector<std::string> calls;
};

// The event systems are never run here, so the recorded calls can come only from InitializeEvent
// itself.
TEST_F(EnemyViewsTest, InitializeEventStartsTheFieldInTheStateOfItsRangeAtOnce) {
    struct Case {
        const char* name;
        bool range;
        bool inRange;
        std::vector<std::string> calls;
    };
    // The third case is flagged as in range but has no VisibilityRange, and that alone makes the
    // helper do nothing: no call, no listener, no position.
    const Case cases[] = {{"in range", true, true, {"shown"}},
                          {"out of range", true, false, {"hidden"}},
                          {"no VisibilityRange", false, true, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& o = world().create("Owner");
        o.transform().setPosition({4.0f, 2.0f, 1.0f});
        auto& probe = o.add<RangeProbe>();
        GameEntity* e = game.CreateEntity();
        if (c.range) e->AddVisibilityRange(-1.0f, 1.0f);
        e->isInVisibilityRange(c.inRange);
        // The probe is passed twice because it serves as both the shown and the hidden listener.
        VisibilityRangeEventHelper::InitializeEvent(e, &probe, &probe);
        EXPECT_EQ(probe.calls, c.calls);
        EXPECT_EQ(e->hasInVisibilityRangeListener(), c.range);
        EXPECT_EQ(e->hasPosition(), c.range);
        if (c.range) {
            EXPECT_EQ(e->position()->Position, (Vec3{4.0f, 2.0f, 1.0f}));
        }
    }
}

}  // namespace
}  // namespace bix
