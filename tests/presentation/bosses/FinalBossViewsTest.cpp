/*
 * Builds small scenes in a test world and checks how a boss fight's views behave in them: a
 * roaming searchlight, a circle that follows the alien, a mech that aims at the alien and the
 * light, and the alien itself. The base fixture creates the objects, links views to fresh entities
 * and remembers those views for TearDown. Creation order matters, because the circle looks for the
 * alien when it links and the mech looks for its partners in OnMapInitializeComplete. The tests
 * call listener, event and trigger methods directly or step frames of 1/60 s, then read
 * components, transforms, clips and logged warnings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/templates/ContentReport.h"
#include "engine/anim/Clip.h"
#include "engine/core/Log.h"
#include "engine/testing/Harness.h"
#include "gameplay/bosses/FinalBossSystems.h"
#include "presentation/bosses/FinalBossViews.h"

namespace bix {
namespace {

using engine::Vec3;

// A clip of that length whose curves move the given (path, property) pairs from 0 to 1.
std::shared_ptr<engine::Clip> MakeClip(const std::string& name, float length,
                                       std::vector<std::pair<std::string, engine::ClipProperty>> moved = {}) {
    // With no pairs the clip has a length but no curves, so playing it changes nothing on the rig;
    // that is enough where a test only asks which clip is playing.
    auto clip = std::make_shared<engine::Clip>();
    clip->name = name;
    clip->length = length;
    for (const auto& [path, property] : moved) {
        engine::ClipCurve curve;
        curve.path = path;
        curve.property = property;
        curve.keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {length, 1.0f, 0.0f, 0.0f}};
        clip->curves.push_back(curve);
    }
    return clip;
}

// The actions sit on layer 1 beside "Idle" and the walk has layer 0 to itself, so a test can tell
// that an action leaves the walk alone.
std::shared_ptr<engine::AnimatorGraph> MechGraph() {
    auto graph = std::make_shared<engine::AnimatorGraph>();
    graph->layers.resize(2);
    graph->layers[0].states.push_back({"Walk", {}, 1.0f, -1});
    graph->layers[1].states.push_back({"Idle", {}, 1.0f, -1});
    for (const char* action : {FactoryBossViewBehaviour::SHOOT, FactoryBossViewBehaviour::SHOOT_CANNON,
                               FactoryBossViewBehaviour::SWORD, FactoryBossViewBehaviour::HIT})
        graph->layers[1].states.push_back({action, {}, 1.0f, -1});
    return graph;
}

// Base fixture for the searchlight, circle and alien tests, and for MechTest below. A view made
// through Viewed is unlinked in TearDown; the alien is not in that list, since it is never linked
// to an entity here.
class FinalBossViewsTest : public engine::testing::EngineTest {
protected:
    // Must stay declared before game, which is a reference taken from it during member
    // initialisation.
    Contexts contexts;
    GameContext& game = contexts.game();
    // Raw pointers that TearDown dereferences: a test that destroys one of these views itself has
    // to take it out of the list first.
    std::vector<ViewBehaviour*> views;
    engine::ScopedLogCapture logs;

    // Missing content is reported once, so what earlier tests reported is forgotten here;
    // otherwise a count of 1 could come out as 0. The fixed delta makes frame counts stand for
    // time: 30 steps are half a second.
    void SetUp() override {
        ContentReport::Forget();
        backend().setDelta(1.0f / 60.0f);
        step();
    }
    void TearDown() override {
        // The views let go of their entities before the contexts go.
        for (ViewBehaviour* v : views)
            if (v->isLinked) v->Unlink();
        // Forgets this test's reports too, so that a later test in the same program gets its own.
        ContentReport::Forget();
    }
    template <class View>
    View& Viewed(engine::SceneObject& o) {
        // Adds the view and registers it for TearDown without linking it, so a test can still set
        // up the object before calling Link.
        auto& view = o.add<View>();
        views.push_back(&view);
        return view;
    }
    template <class View>
    View& Link(View& view) {
        // A new entity is made for each call. Linking the same view again therefore starts from an
        // entity without the components the previous one had gathered.
        view.Link(game.CreateEntity(), contexts);
        return view;
    }
    FinalBossVisionFieldViewBehaviour& Light(Vec3 at) {
        engine::SceneObject& o = world().create("Searchlight");
        // The position has to be set before the link, because linking copies it into the entity's
        // position component.
        o.transform().setPosition(at);
        return Link(Viewed<FinalBossVisionFieldViewBehaviour>(o));
    }
    // The alien on a rig: its spine below its hips, the clip animation on the rig.
    AlienBossFightBehaviour& Alien(Vec3 at, bool withClips = true) {
        // The batch holds back waking until the rig is complete. The alien component is added
        // first, yet when it wakes it needs SpineNode and the clip player on its child.
        world().beginWakeBatch();
        engine::SceneObject& o = world().create("Ally");
        o.transform().setPosition(at);
        auto& alien = o.add<AlienBossFightBehaviour>();
        engine::SceneObject& rig = world().create("Rig", &o.transform());
        engine::SceneObject& hips = world().create("Hips", &rig.transform());
        engine::SceneObject& spine = world().create("Spine", &hips.transform());
        alien.SpineNode = engine::Ref<engine::Transform>(&spine.transform());
        if (withClips) {
            auto& clips = rig.add<engine::ClipPlayer>();
            // Nothing starts by itself, so a clip found playing was started by the alien's own
            // code.
            clips.playOnEnable = false;
            using P = engine::ClipProperty;
            // The lengths matter to the frame counts below: the shot lasts 0.5 s, so 60 frames
            // outlast it and leave time for the fade back into cover.
            clips.addClip(MakeClip(AlienBossFightBehaviour::COVER, 1.0f));
            clips.addClip(MakeClip(AlienBossFightBehaviour::COVER_SHOT, 0.5f));
            clips.addClip(MakeClip(AlienBossFightBehaviour::RUN_LOWER, 0.5f));
            // The arms' run also moves the hips: only what lies below the spine may follow it.
            clips.addClip(MakeClip(AlienBossFightBehaviour::RUN_UPPER, 0.5f,
                                   {{"Hips", P::PositionY}, {"Hips/Spine", P::RotationZ}}));
        }
        world().endWakeBatch();
        step();  // the start pass
        return alien;
    }
    // Counts warnings only; the text may be just a part of the message.
    int Reports(const std::string& text) const { return logs.sink.count(engine::LogLevel::Warning, text); }
};

// --- the searchlight ---

TEST_F(FinalBossViewsTest, TheSearchlightLinksAsASightThatRoamsLeftAtThreeAndListensForCoverAndSightings) {
    FinalBossVisionFieldViewBehaviour& light = Light({4.0f, 2.0f, 1.0f});
    GameEntity* e = light.Entity;
    EXPECT_TRUE(e->isAlienBossVision());
    EXPECT_TRUE(e->isSight());
    EXPECT_FALSE(e->isAlienBossVisionFollowingPlayer()) << "it starts roaming";
    EXPECT_EQ(e->position()->Position, (Vector3{4.0f, 2.0f, 1.0f}));
    EXPECT_EQ(e->velocity()->Value, (Vector2{0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(e->speed()->Speed, 3.0f);
    EXPECT_EQ(e->direction()->Direction, (Vector3{-1.0f, 0.0f, 0.0f}));
    // Listeners are entities of their own in the game context, so the three groups reveal them.
    // Being a lambda, the sum is taken afresh before and after Unlink.
    auto listeners = [this] {
        return game.GetGroup(GameMatcher::AnyBlockedByListener()).count() +
               game.GetGroup(GameMatcher::AnyBlockedByRemovedListener()).count() +
               game.GetGroup(GameMatcher::AnySightTargetSeenListener()).count();
    };
    EXPECT_EQ(listeners(), 3u);
    light.Unlink();
    EXPECT_EQ(listeners(), 0u) << "its listener entities go with the link";
}

TEST_F(FinalBossViewsTest, CoverByAnythingButItsOwnFieldSendsItRoamingAndTheEndOfCoverBringsItHome) {
    FinalBossVisionFieldViewBehaviour& light = Light({0.0f, 0.0f, 0.0f});
    // A real linked view other than the light, so that the second case differs from the first only
    // in whose view does the blocking.
    ViewBehaviour& pillar = Link(Viewed<ViewBehaviour>(world().create("Pillar")));
    GameEntity* player = game.CreateEntity();
    struct Case {
        const char* blocker;
        SceneRef<ViewBehaviour> view;
        bool following;  // afterwards, from following
    };
    const Case cases[] = {{"its own field", SceneRef<ViewBehaviour>(&light), true},
                          {"another view", SceneRef<ViewBehaviour>(&pillar), false},
                          {"no view", SceneRef<ViewBehaviour>(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocker);
        // Puts the light into the following state before each case. Without this, the cases that
        // expect roaming could pass merely because the light had never followed anyone.
        light.OnAnyBlockedByRemoved(player);
        ASSERT_TRUE(light.Entity->isAlienBossVisionFollowingPlayer());
        light.OnAnyBlockedBy(player, c.view);
        EXPECT_EQ(light.Entity->isAlienBossVisionFollowingPlayer(), c.following);
    }
}

TEST_F(FinalBossViewsTest, ItsOwnSightingPutsItStillOnTheSeenEntityAtItsOwnDepthAndOthersAreIgnored) {
    FinalBossVisionFieldViewBehaviour& light = Light({0.0f, 5.0f, 2.0f});
    GameEntity* other = game.CreateEntity();
    // Marked as a sight like the light itself, so the event can be turned down only because it
    // names a different entity.
    other->isSight(true);
    GameEntity* player = game.CreateEntity();
    player->AddPosition({7.0f, 1.0f, -3.0f});
    GameEntity* event = game.CreateEntity();
    light.OnAnySightTargetSeen(event, other, player);
    EXPECT_EQ(light.Entity->position()->Position, (Vector3{0.0f, 5.0f, 2.0f})) << "another sight's";
    EXPECT_FLOAT_EQ(light.Entity->speed()->Speed, 3.0f);
    light.OnAnySightTargetSeen(event, light.Entity, player);
    // x and y come from the seen entity and z from the light: (7, 1, -3) seen by a light at depth
    // 2 gives (7, 1, 2). The speed falls from 3 to 0, which stops the roaming.
    EXPECT_EQ(light.Entity->position()->Position, (Vector3{7.0f, 1.0f, 2.0f}));
    EXPECT_FLOAT_EQ(light.Entity->speed()->Speed, 0.0f);
}

// --- the circle above the alien ---

TEST_F(FinalBossViewsTest, TheAlienCircleFloatsOneAboveTheAlienAtItsOwnDepth) {
    // The alien has to exist before the circle is linked, since followTransform is already
    // expected to be set right after Link.
    AlienBossFightBehaviour& alien = Alien({3.0f, 0.5f, 4.0f});
    engine::SceneObject& o = world().create("AllyCircle");
    o.transform().setPosition({0.0f, 0.0f, -1.5f});
    auto& circle = Link(Viewed<FinalBossAlienVisionFieldViewBehaviour>(o));
    EXPECT_EQ(circle.followTransform.get(), &alien.transform());
    step();
    // Worked through: the alien's y of 0.5 plus 1 gives 1.5, x is copied, and z stays at the
    // circle's own -1.5 rather than the alien's 4.
    EXPECT_EQ(circle.Entity->position()->Position, (Vector3{3.0f, 1.5f, -1.5f}));
    alien.transform().setPosition({5.0f, 0.0f, 4.0f});
    step();
    EXPECT_EQ(circle.Entity->position()->Position, (Vector3{5.0f, 1.0f, -1.5f}));
    circle.Unlink();
    // Moves the alien after the unlink, so a circle that still followed would show up at x = 9.
    // The entity is still readable through the view here, because unlinking neither clears the
    // pointer nor destroys the entity.
    alien.transform().setPosition({9.0f, 0.0f, 0.0f});
    step();
    EXPECT_FALSE(circle.updating());
    EXPECT_EQ(circle.Entity->position()->Position, (Vector3{5.0f, 1.0f, -1.5f})) << "unlinked, it stays";
}

TEST_F(FinalBossViewsTest, WithoutAnAlienTheCircleIsReportedOnceAndStaysWhereItIs) {
    engine::SceneObject& o = world().create("AllyCircle");
    auto& circle = Link(Viewed<FinalBossAlienVisionFieldViewBehaviour>(o));
    // A position given by hand shows that the circle writes nothing when it has no alien: a later
    // step must leave exactly these numbers.
    circle.Entity->ReplacePosition({1.0f, 2.0f, 0.0f});
    step();
    EXPECT_EQ(circle.Entity->position()->Position, (Vector3{1.0f, 2.0f, 0.0f}));
    circle.Unlink();
    // The second link brings a new entity, this time without a position, and repeats the search
    // for the alien. The search fails again but must not be reported again.
    Link(circle);
    step();
    EXPECT_FALSE(circle.Entity->hasPosition()) << "nothing to follow, nothing given";
    EXPECT_EQ(Reports("has no AlienBossFightBehaviour"), 1) << "once for its two links";
}

// --- the mech ---

class MechTest : public FinalBossViewsTest {
protected:
    // Set by MakeMech and null where a part was left out. The test of missing parts destroys the
    // objects and resets these before it builds the next scene.
    FactoryBossViewBehaviour* mech = nullptr;
    engine::StateAnimator* animator = nullptr;
    engine::SceneObject* lightObject = nullptr;
    engine::SceneObject* circleObject = nullptr;
    AlienBossFightBehaviour* alien = nullptr;

    // The mech at the origin with its walking root, head and arms; the searchlight, the circle and
    // the alien unless left out.
    void MakeMech(bool light = true, bool circle = true, bool ally = true) {
        // The alien comes first because the circle searches for it on linking; light, circle and
        // alien all precede the mech, whose search runs at the end of this method.
        if (ally) alien = &Alien({6.0f, 0.0f, 0.0f});
        if (light) lightObject = &Light({4.0f, 3.0f, 0.0f}).sceneObject();
        if (circle) {
            circleObject = &world().create("AllyCircle");
            Link(Viewed<FinalBossAlienVisionFieldViewBehaviour>(*circleObject));
        }
        // The mech wakes only when its nodes and references are in place. Its animator sits on the
        // child MechRoot, not on the mech's own object.
        world().beginWakeBatch();
        engine::SceneObject& o = world().create("Mech");
        engine::SceneObject& root = world().create("MechRoot", &o.transform());
        animator = &root.add<engine::StateAnimator>();
        animator->graph = MechGraph();
        // The root stays at the origin unrotated, so these local positions are also world
        // positions, and the aim tests can be worked out from them directly.
        auto node = [&](const char* name, Vec3 at) {
            engine::SceneObject& n = world().create(name, &root.transform());
            n.transform().setLocalPosition(at);
            return engine::Ref<engine::Transform>(&n.transform());
        };
        mech = &Viewed<FactoryBossViewBehaviour>(o);
        mech->MovingTransform = engine::Ref<engine::Transform>(&root.transform());
        mech->DirectionNode = node("Head", {0.0f, 2.0f, 0.0f});
        mech->LeftArmNode = node("LeftArm", {-0.5f, 1.5f, 0.0f});
        mech->RightArmNode = node("RightArm", {0.5f, 1.5f, 0.0f});
        world().endWakeBatch();
        Link(*mech);
        // Finds the partners and hides the light and the circle. A test therefore starts with
        // nothing aiming until it sends the event that shows the circles.
        mech->OnMapInitializeComplete();
    }
    // The axis of a node that its aim turns toward the looked-at direction: the one that the
    // aim's fixed turn takes onto the look rotation's forward.
    static Vec3 Pointing(const engine::Transform& node, Vec3 fixedTurnDegrees) {
        // The aim sets the node's rotation to look * turn. Applying the inverse turn to forward
        // first cancels the turn, which leaves look * forward, the direction looked along. The
        // degrees passed in must be those the aim uses for that node.
        const Quaternion turn = Quaternion::euler(fixedTurnDegrees);
        return node.rotation() * (turn.inverse() * Vec3::forward());
    }
    static void ExpectAlong(Vec3 got, Vec3 direction) {
        // Only directions are compared: the wanted vector is normalised and the other is a rotated
        // unit vector, so distance to the target plays no part.
        const Vec3 want = direction.normalized();
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    }
};

TEST_F(MechTest, LinkingMakesItTheBossThatFollowsItsWalkingRoot) {
    MakeMech();
    GameEntity* e = mech->Entity;
    EXPECT_TRUE(e->isAlienBoss());
    EXPECT_TRUE(e->isAutoUpdatePosition());
    // The entity follows MechRoot rather than the Mech object, so its position is that of the part
    // that walks.
    EXPECT_EQ(e->transform()->Transform.get(), mech->MovingTransform.get());
    EXPECT_EQ(mech->baseAnimator.get(), animator) << "the animator of its walking root";
}

TEST_F(MechTest, TheMapsCompletionFindsItsPartsAndHidesTheCirclesUntilAClipShowsThem) {
    MakeMech();
    EXPECT_EQ(mech->lookTransform.get(), &alien->transform());
    EXPECT_EQ(mech->visionTransform.get(), &lightObject->transform());
    EXPECT_FALSE(lightObject->activeSelf());
    EXPECT_FALSE(circleObject->activeSelf());
    EXPECT_FALSE(mech->aiming());
    struct Case {
        int event;
        bool shown;
    };
    // From shown each time: 0 shows, 1 and 10 hide, anything else leaves them.
    const Case cases[] = {{0, true}, {1, false}, {10, false}, {5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Shows the circles first, so that hiding and leaving alone can be told apart: event 1
        // must change the state, while event 5 must keep what was shown.
        mech->OnAnimationEvent(FactoryBossViewBehaviour::ANIM_EVENT_SHOW_CIRCLES);
        mech->OnAnimationEvent(c.event);
        EXPECT_EQ(lightObject->activeSelf(), c.shown);
        EXPECT_EQ(circleObject->activeSelf(), c.shown);
        EXPECT_EQ(mech->aiming(), c.shown);
    }
}

TEST_F(MechTest, AMissingPartIsReportedOnceByNameAndLeftOut) {
    struct Case {
        bool light, circle, ally;
        const char* missing;
    };
    const Case cases[] = {{false, true, true, "has no FinalBossVisionFieldViewBehaviour"},
                          {true, false, true, "has no FinalBossAlienVisionFieldViewBehaviour"},
                          {true, true, false, "has no AlienBossFightBehaviour"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // Clears the previous case's scene in a strict order: unlink the views, empty the list,
        // then destroy the objects. Destroying first would leave pointers in the list to views
        // that are gone. In the first case there is nothing to clear.
        for (ViewBehaviour* v : views)
            if (v->isLinked) v->Unlink();
        views.clear();
        for (engine::SceneObject* o : {lightObject, circleObject})
            if (o != nullptr) world().destroyNow(*o);
        if (alien != nullptr) world().destroyNow(alien->sceneObject());
        if (mech != nullptr) world().destroyNow(mech->sceneObject());
        lightObject = circleObject = nullptr;
        alien = nullptr;
        // Both resets are needed for a count per case: Forget lets the same message be reported
        // again, and clearing the sink drops the warnings already caught.
        ContentReport::Forget();
        logs.sink.clear();
        MakeMech(c.light, c.circle, c.ally);
        mech->OnMapInitializeComplete();  // a level start again: no second report
        // The prefix with the mech's name matters in the third case, where the circle also warns
        // that it has no AlienBossFightBehaviour; without it the count could include that warning.
        EXPECT_EQ(Reports(std::string("FactoryBossViewBehaviour on Mech ") + c.missing), 1);
        mech->OnAnimationEvent(FactoryBossViewBehaviour::ANIM_EVENT_SHOW_CIRCLES);
        step();  // aims at what is there
        EXPECT_TRUE(mech->aiming());
        for (engine::SceneObject* shown : {circleObject, lightObject}) {
            if (shown != nullptr) {
                EXPECT_TRUE(shown->activeSelf());
            }
        }
    }
}

TEST_F(MechTest, ItsTriggersPlayTheirActionsOnTheSecondLayerAndOtherNamesDoNothing) {
    MakeMech();
    struct Case {
        const char* trigger;
        const char* state;  // on layer 1 afterwards
    };
    // The rows build on one another. "Cover" and "RunToNextCover" are names the alien reacts to,
    // so after them the mech must still be in the state the row before left: SWORD and then HIT.
    const Case cases[] = {
        {"Shoot", FactoryBossViewBehaviour::SHOOT}, {"ShootCannon", FactoryBossViewBehaviour::SHOOT_CANNON},
        {"Sword", FactoryBossViewBehaviour::SWORD}, {"Cover", FactoryBossViewBehaviour::SWORD},
        {"Hit", FactoryBossViewBehaviour::HIT},     {"RunToNextCover", FactoryBossViewBehaviour::HIT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        mech->Trigger(c.trigger);
        EXPECT_EQ(animator->currentState(1), c.state);
        EXPECT_EQ(animator->currentState(0), "Walk") << "the walk goes on";
    }
}

TEST_F(MechTest, WhileTheCirclesShowItsHeadAndLeftArmAimAtTheAlienAndItsRightArmAtTheLightsHeight) {
    MakeMech();
    const Quaternion rest = mech->DirectionNode->rotation();
    step();
    EXPECT_EQ(mech->DirectionNode->rotation(), rest) << "hidden: no aim";
    mech->OnAnimationEvent(FactoryBossViewBehaviour::ANIM_EVENT_SHOW_CIRCLES);
    step();
    // The mech aims at a point above the alien's origin. With the alien at (6, 0, 0) that is (6,
    // 1, 0), as the last check of this test also uses.
    const Vec3 aimed = alien->transform().position() + Vec3{0.0f, FactoryBossViewBehaviour::ALIEN_Y_MODIFIER, 0.0f};
    const Vec3 head = mech->DirectionNode->position();
    const Vec3 left = mech->LeftArmNode->position();
    const Vec3 right = mech->RightArmNode->position();
    // The head's axis points away from the alien: (0, 2, 0) - (6, 1, 0) = (-6, 1, 0). For the left
    // arm the difference is taken the other way round, which gives (6.5, -0.5, 0).
    ExpectAlong(Pointing(*mech->DirectionNode, {0.0f, 90.0f, 0.0f}), head - aimed);
    ExpectAlong(Pointing(*mech->LeftArmNode, {0.0f, -90.0f, -45.0f}), aimed - left);
    const Vec3 toLight = lightObject->transform().position() - right;
    // The x part is dropped, so the right arm only follows the light's height and depth. From
    // (0.5, 1.5, 0) to the light at (4, 3, 0) is (3.5, 1.5, 0), which leaves (0, 1.5, 0): straight
    // up.
    ExpectAlong(Pointing(*mech->RightArmNode, {0.0f, -90.0f, -45.0f}), {0.0f, toLight.y, toLight.z});

    // The alien moves: the aim follows it in the next frame.
    alien->transform().setPosition({-6.0f, 0.0f, 0.0f});
    step();
    // The arm's position read earlier still holds, because aiming turns the node without moving
    // it. The new direction is (-5.5, -0.5, 0).
    ExpectAlong(Pointing(*mech->LeftArmNode, {0.0f, -90.0f, -45.0f}), Vec3{-6.0f, 1.0f, 0.0f} - left);
}

// --- the alien who fights it ---

TEST_F(FinalBossViewsTest, TheAlienWaitsInCoverWithItsRunArmsOnTheUpperBodyOnly) {
    AlienBossFightBehaviour& alien = Alien({0.0f, 0.0f, 0.0f});
    engine::ClipPlayer& clips = *alien.animation;
    EXPECT_TRUE(clips.isPlaying(AlienBossFightBehaviour::COVER));
    EXPECT_EQ(clips.state(AlienBossFightBehaviour::RUN_UPPER)->layer, 1);
    // The spine's parent is the node that the RUN_UPPER clip also has a curve for, which makes it
    // the one to watch for movement that should be kept out.
    engine::Transform& hips = *alien.SpineNode->parent();
    const float hipsY = hips.localPosition().y;
    clips.play(AlienBossFightBehaviour::RUN_UPPER);
    // Ten frames are a sixth of a second, well inside the half-second clip, so its curves are away
    // from their starting values when they are read.
    for (int i = 0; i < 10; ++i) step();
    EXPECT_GT(alien.SpineNode->localEulerAngles().z, 0.0f) << "the spine follows the run's arms";
    // Compared exactly: the hips must not be written at all, not even with a small blended share.
    EXPECT_EQ(hips.localPosition().y, hipsY) << "the hips do not";
}

TEST_F(FinalBossViewsTest, TheAlienShootsFromCoverAndGoesBackIntoItAndIgnoresTheMechsNames) {
    AlienBossFightBehaviour& alien = Alien({0.0f, 0.0f, 0.0f});
    engine::ClipPlayer& clips = *alien.animation;
    const Vec3 at = alien.transform().position();
    // Names the mech's side uses, and an empty one. Cover must go on playing after each, so an
    // unknown name neither stops the current clip nor starts another.
    for (const char* name : {"Sword", "Shoot", "Hit", ""}) {
        alien.Trigger(name);
        EXPECT_TRUE(clips.isPlaying(AlienBossFightBehaviour::COVER)) << name;
        EXPECT_FALSE(clips.isPlaying(AlienBossFightBehaviour::COVER_SHOT)) << name;
    }
    alien.Trigger("CoverShoot");
    EXPECT_TRUE(clips.isPlaying(AlienBossFightBehaviour::COVER_SHOT));
    // One second covers the 0.5 s shot and the return to cover, which happens without another
    // trigger.
    for (int i = 0; i < 60; ++i) step();
    EXPECT_FALSE(clips.isPlaying(AlienBossFightBehaviour::COVER_SHOT));
    EXPECT_TRUE(clips.isPlaying(AlienBossFightBehaviour::COVER)) << "the queued cross-fade back";
    alien.Trigger("Cover");
    EXPECT_TRUE(clips.isPlaying(AlienBossFightBehaviour::COVER));
    EXPECT_EQ(alien.transform().position(), at) << "none of them moves it";
}

TEST_F(FinalBossViewsTest, TheRunGoesFourToTheRightInASecondAndEndsInCover) {
    AlienBossFightBehaviour& alien = Alien({2.0f, 0.5f, 0.0f});
    engine::ClipPlayer& clips = *alien.animation;
    alien.Trigger("RunToNextCover");
    EXPECT_TRUE(clips.isPlaying(AlienBossFightBehaviour::RUN_LOWER));
    EXPECT_TRUE(clips.isPlaying(AlienBossFightBehaviour::RUN_UPPER));
    for (int i = 0; i < 30; ++i) step();
    // The run covers 4 units in 60 frames, about 0.067 a frame, so the tolerance of 0.1 allows for
    // one frame of difference in when the run starts counting.
    EXPECT_NEAR(alien.transform().position().x, 4.0f, 0.1f) << "half way in half the time";
    // Brings the total to 61 frames, one more than the second needs. The exact comparison that
    // follows requires the run to finish on its target, 2 + 4 = 6, rather than on a sum of small
    // steps.
    for (int i = 0; i < 31; ++i) step();
    EXPECT_EQ(alien.transform().position(), (Vec3{6.0f, 0.5f, 0.0f}));
    EXPECT_FALSE(clips.isPlaying(AlienBossFightBehaviour::RUN_UPPER));
    EXPECT_TRUE(clips.isPlaying(AlienBossFightBehaviour::COVER)) << "cross-fading into cover";
    for (int i = 0; i < 30; ++i) step();
    EXPECT_EQ(alien.transform().position().x, 6.0f) << "and stays";
}

TEST_F(FinalBossViewsTest, ASecondRunMidWayGoesOnBesideTheFirstAndEndsFourPastItsOwnStart) {
    AlienBossFightBehaviour& alien = Alien({0.0f, 0.0f, 0.0f});
    alien.Trigger("RunToNextCover");
    for (int i = 0; i < 30; ++i) step();
    const float mid = alien.transform().position().x;
    alien.Trigger("RunToNextCover");
    // Now 70 frames after the first trigger and 40 after the second. The first run ended at 4; the
    // second, from about 2 towards about 6, is some two thirds along, near 4.7.
    for (int i = 0; i < 40; ++i) step();
    const float afterFirst = alien.transform().position().x;
    EXPECT_LT(afterFirst, mid + 4.0f) << "the first has ended, the second runs on";
    EXPECT_GT(afterFirst, 4.0f) << "past the first's end";
    for (int i = 0; i < 40; ++i) step();
    // A run's end is fixed from where it started, so overlapping runs do not add up: the alien
    // ends near 6, not at 8.
    EXPECT_FLOAT_EQ(alien.transform().position().x, mid + 4.0f);
    EXPECT_TRUE(alien.animation->isPlaying(AlienBossFightBehaviour::COVER));
}

TEST_F(FinalBossViewsTest, AnAlienWithoutClipsIsReportedOnceAndStillRuns) {
    // The rig gets no clip player at all. Both triggers would want one, yet there is a single
    // warning, and the movement does not depend on the clips.
    AlienBossFightBehaviour& alien = Alien({0.0f, 0.0f, 0.0f}, false);
    alien.Trigger("CoverShoot");
    alien.Trigger("RunToNextCover");
    for (int i = 0; i < 70; ++i) step();
    EXPECT_EQ(alien.transform().position().x, 4.0f);
    EXPECT_EQ(Reports("AlienBossFightBehaviour on Ally has no clip animation"), 1);
}

TEST_F(FinalBossViewsTest, TheRunEndsWithItsHost) {
    AlienBossFightBehaviour& alien = Alien({0.0f, 0.0f, 0.0f});
    // Taken as a baseline, so the test does not depend on how many routines the world already
    // runs.
    const int before = world().routines().activeCount();
    alien.Trigger("RunToNextCover");
    step();
    EXPECT_EQ(world().routines().activeCount(), before + 1);
    world().destroyNow(alien.sceneObject());
    EXPECT_EQ(world().routines().activeCount(), before) << "nothing runs on for a host that is gone";
    // Steps past the second the run would have lasted, so anything still holding on to the
    // destroyed alien would be called here.
    for (int i = 0; i < 70; ++i) step();
}

}  // namespace
}  // namespace bix
