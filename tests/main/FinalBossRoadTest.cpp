// The last level's rules inside the real game system group, with the event pass after it: the
// player dies when it leaves the screen sideways, the searchlight roams and homes in over the sight
// rule's colliders in a small physics world, and the trigger points fire as the mech passes them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/tables/PlayerConstants.h"
#include "engine/core/Random.h"
#include "engine/physics2d/Body2D.h"
#include "engine/testing/Harness.h"
#include "gameplay/bosses/FinalBossSystems.h"
#include "generated/game/GameEventSystems.h"
#include "main/Core.h"
#include "presentation/bosses/FinalBossViews.h"
#include "presentation/views/MirrorViews.h"

namespace bix {
namespace {

// A camera looking at the plane of its depth: viewport (x, y) is world (10 x, 10 y); the depth asked
// for is kept.
class FlatCamera final : public ICamera {
public:
    static constexpr float kSize = 10.0f;
    Vector3 ViewportToWorldPoint(Vector3 p) const override {
        asked.push_back(p);
        return {p.x * kSize, p.y * kSize, z + p.z};
    }
    Vector3 ScreenToViewportPoint(Vector3 p) const override { return p; }
    Vector3 ScreenToWorldPoint(Vector3 p) const override { return p; }
    Vector3 WorldToViewportPoint(Vector3 p) const override { return {p.x / kSize, p.y / kSize, p.z - z}; }

    float z = -10.0f;
    mutable std::vector<Vector3> asked;
};

class FinalBossRoadTest : public engine::testing::EngineTest {
protected:
    Contexts contexts;
    GameContext& game = contexts.game();
    FlatCamera lens;
    std::unique_ptr<GameSystems> systems;
    std::unique_ptr<GameEventSystems> events;
    std::unique_ptr<IExecuteSystem> destroyer = std::make_unique<DestroyEntitySystem>(contexts);
    std::vector<ViewBehaviour*> views;

    void SetUp() override {
        PlayerConstants::AssignInstance(std::make_shared<PlayerConstants>());
        contexts.meta().ReplaceActiveScene(Scenes::Game, FinalBossConstants::LEVEL_INDEX);
    }
    void TearDown() override {
        for (ViewBehaviour* v : views)
            if (v->isLinked) v->Unlink();
        systems.reset();
        events.reset();
        PlayerConstants::ResetForTests();
    }
    // One frame of the group and its event pass; the end of the frame (cleanup, destroyer) comes
    // with the next one, so that what the frame did can be read in between.
    void Frame(float tick = 1.0f / 60.0f) {
        if (!systems) {
            // Made with the level's first frame, as a level start enables the group.
            contexts.meta().isInGameSceneMode(false);
            systems = std::make_unique<GameSystems>(contexts);
            events = std::make_unique<GameEventSystems>(contexts);
            contexts.meta().isInGameSceneMode(true);
        } else {
            systems->Cleanup();
            destroyer->Execute();
            for (CommandEntity* e : contexts.command().GetEntities()) e->Destroy();
        }
        contexts.command().CreateEntity()->AddTick(tick);
        systems->Step();
        events->Execute();
    }
    GameEntity* Camera() {
        GameEntity* c = game.CreateEntity();
        c->AddPosition({0.0f, 0.0f, lens.z});
        c->AddCamera(&lens);
        return c;
    }
    GameEntity* Player(Vector3 at) {
        GameEntity* p = game.CreateEntity();
        p->isPlayer(true);
        p->AddPosition(at);
        p->AddRotation(Quaternion::identity());
        return p;
    }
    // The searchlight's object with its trigger circle on the player-only layer, linked to a new
    // entity; its object follows the entity's Position.
    FinalBossVisionFieldViewBehaviour* Light(Vector3 at, float radius = 0.3f) {
        world().beginWakeBatch();
        engine::SceneObject& o = world().create("Searchlight");
        o.setLayer(14);
        o.transform().setPosition(at);
        o.add<engine::Body2D>().setType(engine::BodyType2D::Kinematic);
        auto& circle = o.add<engine::CircleShape2D>();
        circle.radius = radius;
        circle.trigger = true;
        auto& light = o.add<FinalBossVisionFieldViewBehaviour>();
        o.add<PositionEntityListenerBehaviour>();
        world().endWakeBatch();
        light.Link(game.CreateEntity(), contexts);
        views.push_back(&light);
        return &light;
    }
    // A plain enemy collider that covers whatever stands in it.
    void Cover(Vector3 at) {
        engine::SceneObject& o = world().create("Pillar");
        o.setLayer(10);
        o.transform().setPosition(at);
        o.add<engine::Body2D>().setType(engine::BodyType2D::Static);
        o.add<engine::BoxShape2D>().size = {0.5f, 0.5f};
        auto& view = o.add<ViewBehaviour>();
        view.Link(game.CreateEntity(), contexts);
        views.push_back(&view);
    }
    static Vector3 At(const FinalBossVisionFieldViewBehaviour* light) { return light->Entity->position()->Position; }
    static Vector3 Target(const FinalBossVisionFieldViewBehaviour* light) {
        return light->Entity->targetPosition()->TargetPosition;
    }
};

TEST_F(FinalBossRoadTest, OnTheLastLevelAPlayerLeavingTheScreenSidewaysDiesInThatFrame) {
    struct Case {
        float viewportX;
        bool dies;
    };
    // World x is ten times the viewport's.
    const Case cases[] = {{-0.01f, true}, {0.0f, false}, {1.0f, false}, {1.01f, true}};
    Camera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewportX);
        // Each on a level of its own: the check is given at the level start.
        systems.reset();
        if (GameEntity* old = game.playerEntity()) old->Destroy();
        GameEntity* p = Player({5.0f, 1.0f, 0.0f});
        Frame();
        EXPECT_TRUE(p->isCheckOnScreen()) << "index 15 checks the player";
        EXPECT_TRUE(p->isOnScreen());
        p->ReplacePosition({c.viewportX * FlatCamera::kSize, 1.0f, 0.0f});
        Frame();
        EXPECT_EQ(p->isOnScreen(), !c.dies);
        EXPECT_EQ(p->isDead(), c.dies) << "in the frame the on-screen test cleared it";
    }
}

TEST_F(FinalBossRoadTest, OnAnotherLevelThePlayerIsNeverChecked) {
    contexts.meta().ReplaceActiveScene(Scenes::Game, 3);
    Camera();
    GameEntity* p = Player({5.0f, 1.0f, 0.0f});
    Frame();
    p->ReplacePosition({-50.0f, 1.0f, 0.0f});
    Frame();
    EXPECT_FALSE(p->isCheckOnScreen());
    EXPECT_FALSE(p->isDead());
}

TEST_F(FinalBossRoadTest, TheLightPicksARandomScreenPointAtItsDepthOnceWithinOneUnitOfItsTarget) {
    engine::SeededRandom seeded(15);
    engine::ScopedRandomSource scoped(seeded);
    Camera();
    Player({50.0f, 0.0f, 0.0f});  // far from every point it may pick
    FinalBossVisionFieldViewBehaviour* light = Light({3.0f, 5.0f, 0.0f});
    Frame();
    ASSERT_EQ(lens.asked.size(), 1u) << "a pick at the level start";
    EXPECT_FLOAT_EQ(lens.asked[0].z, 10.0f) << "the light's z less the camera's";
    EXPECT_FLOAT_EQ(Target(light).z, 0.0f) << "at the light's own depth";
    EXPECT_FALSE(light->Entity->isAlienBossVisionFollowingPlayer()) << "it starts roaming";

    struct Case {
        Vector2 offset;  // of the target from the light
        bool picks;
    };
    const Case cases[] = {{{1.0f, 0.0f}, true}, {{0.0f, -1.0f}, true}, {{1.0001f, 0.0f}, false}, {{0.0f, 0.0f}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset.x);
        // Placed at round values, so that the distance is what it says.
        const Vector3 at{2.0f, 4.0f, 0.0f};
        const Vector3 target{at.x + c.offset.x, at.y + c.offset.y, 0.0f};
        light->Entity->ReplacePosition(at);
        light->Entity->ReplaceTargetPosition(target);
        const std::size_t before = lens.asked.size();
        Frame();
        EXPECT_EQ(lens.asked.size(), before + (c.picks ? 1u : 0u));
        EXPECT_EQ(Target(light) == target, !c.picks);
    }

    // Many seeded picks: every one inside the upper screen, away from the sides.
    for (int i = 0; i < 200; ++i) {
        light->Entity->ReplaceTargetPosition(At(light));
        Frame();
    }
    ASSERT_GE(lens.asked.size(), 200u);
    for (const Vector3& p : lens.asked) {
        EXPECT_TRUE(0.1f <= p.x && p.x <= 0.9f) << p.x;
        EXPECT_TRUE(0.3f <= p.y && p.y <= 1.0f) << p.y;
    }
    // The direction is fixed between picks and points at the target in the plane.
    const Vector3 d = light->Entity->direction()->Direction;
    const Vector3 want = Vector3{Target(light).x - At(light).x, Target(light).y - At(light).y, 0.0f}.normalized();
    EXPECT_NEAR((d - want).magnitude(), 0.0f, 0.05f);
}

TEST_F(FinalBossRoadTest, WithoutACameraNothingIsPickedUntilOneLinks) {
    FinalBossVisionFieldViewBehaviour* light = Light({3.0f, 5.0f, 0.0f});
    Player({50.0f, 0.0f, 0.0f});
    Frame();
    Frame();
    EXPECT_FALSE(light->Entity->hasTargetPosition());
    EXPECT_LT(At(light).x, 3.0f) << "it sweeps on along its first direction";
    Camera();
    Frame();
    EXPECT_TRUE(light->Entity->hasTargetPosition()) << "the first pick once a camera is there";
    EXPECT_EQ(lens.asked.size(), 1u);
}

TEST_F(FinalBossRoadTest, TheLightMovesAtItsSpeedAlongItsDirectionAndStandsStillOnATickOfZero) {
    Camera();
    Player({50.0f, 0.0f, 0.0f});
    FinalBossVisionFieldViewBehaviour* light = Light({3.0f, 5.0f, 0.0f});
    Frame();
    const Vector3 before = At(light);
    Frame(0.0f);
    EXPECT_EQ(At(light), before);
    Frame(0.1f);
    // Along the direction of this frame (a pick in it comes before the move).
    const Vector3 d = light->Entity->direction()->Direction;
    EXPECT_NEAR((At(light) - (before + d * 0.3f)).magnitude(), 0.0f, 1e-4f) << "3 units a second";
    EXPECT_NEAR((light->transform().position() - At(light)).magnitude(), 0.0f, 1e-4f) << "its object follows";
}

TEST_F(FinalBossRoadTest, ACoveredPlayerSendsTheLightRoamingAndAnUncoveredOneBringsItHome) {
    Camera();
    Cover({20.0f, 1.0f, 0.0f});
    GameEntity* player = Player({20.0f, 1.0f, 0.0f});
    FinalBossVisionFieldViewBehaviour* light = Light({60.0f, 5.0f, 0.0f});
    GameEntity* e = light->Entity;
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_TRUE(player->hasBlockedBy());
    EXPECT_FALSE(e->isAlienBossVisionFollowingPlayer()) << "covered, renewed every frame: it roams";

    // Out of cover: the rule clears BlockedBy, the event switches the light, and its target is the
    // player from the next frame on.
    player->ReplacePosition({24.0f, 2.0f, 0.0f});
    Frame();
    EXPECT_FALSE(player->hasBlockedBy());
    EXPECT_TRUE(e->isAlienBossVisionFollowingPlayer());
    EXPECT_NE(Target(light), (Vector3{24.0f, 2.0f, 0.0f})) << "not yet in the frame of the switch";
    Frame();
    EXPECT_EQ(Target(light), (Vector3{24.0f, 2.0f, 0.0f}));

    // Back into cover: roaming again from the frame after.
    player->ReplacePosition({20.0f, 1.0f, 0.0f});
    Frame();
    EXPECT_FALSE(e->isAlienBossVisionFollowingPlayer());
    const std::size_t picks = lens.asked.size();
    e->ReplaceTargetPosition(At(light));
    Frame();
    EXPECT_EQ(lens.asked.size(), picks + 1) << "roaming picks screen points again";

    // Out once more: it chases the player down and the sight rule takes it.
    player->ReplacePosition({24.0f, 2.0f, 0.0f});
    int frames = 0;
    while (frames < 60 * 30 && !player->isDead()) {
        Frame();
        ++frames;
    }
    EXPECT_TRUE(player->isDead()) << "caught";
    EXPECT_GT(frames, 60) << "at 3 units a second from afar";
    EXPECT_EQ(At(light), (Vector3{24.0f, 2.0f, 0.0f})) << "it stopped on the player";
    EXPECT_FLOAT_EQ(e->speed()->Speed, 0.0f);
}

TEST_F(FinalBossRoadTest, HomingItSwingsAcrossThePlayerOnceItArrives) {
    Camera();
    // Without a rotation the player's outline is not probed: nothing covers, sees or kills it.
    GameEntity* player = game.CreateEntity();
    player->isPlayer(true);
    player->AddPosition({20.0f, 1.0f, 0.0f});
    FinalBossVisionFieldViewBehaviour* light = Light({26.0f, 1.0f, 0.0f});
    light->Entity->isAlienBossVisionFollowingPlayer(true);
    for (int i = 0; i < 150; ++i) Frame();  // 6 units at 3 a second, and some
    int crossings = 0;
    float side = At(light).x - 20.0f;
    for (int i = 0; i < 30; ++i) {
        Frame();
        const float now = At(light).x - 20.0f;
        EXPECT_LE(std::abs(now), 3.0f / 60.0f + 1e-4f) << "within one step of the player";
        crossings += (now > 0.0f) != (side > 0.0f) ? 1 : 0;
        side = now;
    }
    EXPECT_GT(crossings, 10) << "it oscillates over the player";
    EXPECT_FLOAT_EQ(At(light).y, 1.0f);
}

TEST_F(FinalBossRoadTest, APlayerNeverCoveredIsNeverHomedIn) {
    Camera();
    GameEntity* player = Player({20.0f, 1.0f, 0.0f});
    FinalBossVisionFieldViewBehaviour* light = Light({60.0f, 5.0f, 0.0f});
    for (int i = 0; i < 120; ++i) {
        Frame();
        ASSERT_FALSE(light->Entity->isAlienBossVisionFollowingPlayer()) << "frame " << i;
    }
    EXPECT_FALSE(player->hasBlockedBy());
}

TEST_F(FinalBossRoadTest, APlayerInTheLightsOwnCircleKeepsItsModeDiesAndHoldsTheLightOnIt) {
    Camera();
    GameEntity* player = Player({20.0f, 1.0f, 0.0f});
    FinalBossVisionFieldViewBehaviour* light = Light({20.05f, 1.0f, 2.0f});
    GameEntity* e = light->Entity;
    e->isAlienBossVisionFollowingPlayer(true);
    e->ReplaceSpeed(0.0f);
    Frame();
    ASSERT_TRUE(player->hasBlockedBy());
    EXPECT_EQ(player->blockedBy()->BlockedEntity.get(), light);
    EXPECT_TRUE(e->isAlienBossVisionFollowingPlayer()) << "its own field is no cover";
    EXPECT_TRUE(player->isDead()) << "the sight rule killed it";
    EXPECT_EQ(At(light), (Vector3{20.0f, 1.0f, 2.0f})) << "on the player, at its own depth";
    EXPECT_FLOAT_EQ(e->speed()->Speed, 0.0f);
}

TEST_F(FinalBossRoadTest, NoLightOrTwoLightsLeaveTheLightRulesIdle) {
    Camera();
    Player({20.0f, 1.0f, 0.0f});
    Frame();
    EXPECT_TRUE(lens.asked.empty()) << "no light";

    systems.reset();
    FinalBossVisionFieldViewBehaviour* one = Light({3.0f, 5.0f, 0.0f});
    FinalBossVisionFieldViewBehaviour* two = Light({6.0f, 5.0f, 0.0f});
    Frame();
    Frame();
    for (FinalBossVisionFieldViewBehaviour* light : {one, two}) {
        EXPECT_FALSE(light->Entity->hasTargetPosition());
        EXPECT_FLOAT_EQ(At(light).y, 5.0f);
    }
    EXPECT_EQ(At(one).x, 3.0f) << "not swept";
    EXPECT_TRUE(lens.asked.empty());
}

// --- trigger points ---

class Recorder final : public ITriggerable {
public:
    Recorder(std::string name, std::vector<std::string>& log) : _log(log), _name(std::move(name)) {}
    void OnTrigger() override { _log.push_back(_name); }

private:
    std::vector<std::string>& _log;
    std::string _name;
};

TEST_F(FinalBossRoadTest, TriggerPointsFireOnceAsTheMechReachesThem) {
    std::vector<std::string> fired;
    Recorder at("at", fired), ahead("ahead", fired), first("first", fired), second("second", fired),
        behind("behind", fired);
    GameEntity* mech = game.CreateEntity();
    mech->isAlienBoss(true);
    mech->AddPosition({5.0f, 0.0f, 0.0f});
    auto point = [&](float x, ITriggerable* trigger) {
        GameEntity* e = game.CreateEntity();
        e->AddPosition({x, 0.0f, 0.0f});
        e->AddBossTrigger(trigger);
        return e;
    };
    GameEntity* behindPoint = point(-2.0f, &behind);
    point(5.0f, &at);
    GameEntity* aheadPoint = point(5.001f, &ahead);
    point(6.0f, &first);
    point(6.5f, &second);
    GameEntity* silent = point(4.0f, nullptr);  // its component was no trigger
    Frame();
    EXPECT_EQ(fired, (std::vector<std::string>{"behind", "at"})) << "behind the start and exactly at the mech";
    EXPECT_TRUE(behindPoint->isDestroy());
    EXPECT_TRUE(silent->isDestroy()) << "fired into nothing, destroyed all the same";
    EXPECT_FALSE(aheadPoint->isDestroy()) << "0.001 ahead waits";
    Frame();
    EXPECT_FALSE(behindPoint->isEnabled()) << "removed at the end of its frame";
    EXPECT_EQ(fired.size(), 2u) << "each fires once";

    mech->ReplacePosition({7.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_EQ(fired, (std::vector<std::string>{"behind", "at", "ahead", "first", "second"}))
        << "passed in one frame: all fire, in the group's order";
    Frame();
    Frame();
    EXPECT_EQ(fired.size(), 5u);
}

TEST_F(FinalBossRoadTest, WithoutExactlyOneMechNoTriggerPointFires) {
    std::vector<std::string> fired;
    Recorder trigger("t", fired);
    GameEntity* e = game.CreateEntity();
    e->AddPosition({0.0f, 0.0f, 0.0f});
    e->AddBossTrigger(&trigger);
    Frame();
    Frame();
    EXPECT_TRUE(fired.empty()) << "no mech";
    // A level that starts with two.
    for (int i = 0; i < 2; ++i) {
        GameEntity* mech = game.CreateEntity();
        mech->isAlienBoss(true);
        mech->AddPosition({10.0f, 0.0f, 0.0f});
    }
    systems.reset();
    Frame();
    Frame();
    EXPECT_TRUE(fired.empty()) << "two mechs";
    EXPECT_FALSE(e->isDestroy());
}

// The rules keep their light and their mech from the level start; entities are pooled, so one
// destroyed since comes back as another, which must not be taken for it.
TEST_F(FinalBossRoadTest, AKeptLightOrMechDestroyedSinceIsNotTakenForTheEntityThatReusesIt) {
    Camera();
    Player({50.0f, 0.0f, 0.0f});
    FinalBossVisionFieldViewBehaviour* light = Light({3.0f, 5.0f, 0.0f});
    GameEntity* mech = game.CreateEntity();
    mech->isAlienBoss(true);
    mech->AddPosition({0.0f, 0.0f, 0.0f});
    std::vector<std::string> fired;
    Recorder trigger("t", fired);
    GameEntity* point = game.CreateEntity();
    point->AddPosition({5.0f, 0.0f, 0.0f});
    point->AddBossTrigger(&trigger);
    Frame();
    ASSERT_TRUE(fired.empty());

    GameEntity* gone = light->Entity;
    light->Unlink();
    gone->Destroy();
    mech->Destroy();
    GameEntity* impostor = game.CreateEntity();
    GameEntity* walker = game.CreateEntity();
    ASSERT_TRUE(impostor == gone || walker == gone) << "the pool hands the light's entity out again";
    ASSERT_TRUE(impostor == mech || walker == mech) << "and the mech's";
    for (GameEntity* e : {impostor, walker}) {
        e->AddPosition({10.0f, 5.0f, 0.0f});
        e->AddDirection({-1.0f, 0.0f, 0.0f});
        e->AddSpeed(3.0f);
    }
    const std::size_t picks = lens.asked.size();
    Frame();
    EXPECT_EQ(impostor->position()->Position, (Vector3{10.0f, 5.0f, 0.0f})) << "not swept as the light";
    EXPECT_EQ(walker->position()->Position, (Vector3{10.0f, 5.0f, 0.0f}));
    EXPECT_FALSE(impostor->hasTargetPosition() || walker->hasTargetPosition()) << "nor given its targets";
    EXPECT_EQ(lens.asked.size(), picks);
    EXPECT_TRUE(fired.empty()) << "an entity past the point is no mech";
}

}  // namespace
}  // namespace bix
