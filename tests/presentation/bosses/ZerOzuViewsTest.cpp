/*
 * Checks a stationary boss that plays a list of clips in turn, fires projectiles on clip events
 * and switches to a lethal aim once it sees the player. MakeBoss builds it with its clip list,
 * nodes and a scene trigger wired to a counting probe; Player and Sighting supply a body and a
 * hand-made ray hit. An idle shot fires the trigger on arrival, measured in game time, while the
 * aim turns in real time. Tests send clip events to the boss, step frames of 1/60 s and read the
 * bullet entities, the aim and the probe's count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/tables/Databases.h"
#include "data/templates/ContentReport.h"
#include "data/templates/DatabaseToGameConverter.h"
#include "engine/anim/Clip.h"
#include "engine/core/Math.h"
#include "engine/physics2d/Body2D.h"
#include "engine/testing/Harness.h"
#include "presentation/bosses/ZerOzuViews.h"

namespace bix {
namespace {

using engine::Vec3;

std::shared_ptr<engine::Clip> MakeClip(const std::string& name) {
    auto clip = std::make_shared<engine::Clip>();
    clip->name = name;
    clip->length = 1.0f;
    return clip;
}

// Euler angles may come back as 0 to 360, so a rest angle of -12 can read as 348; the shortest
// difference from 0 turns that into -12 again.
float Signed(float degrees) { return engine::deltaAngle(0.0f, degrees); }

// Counts the scene triggers that reach it.
class TriggerProbe final : public engine::Script, public ITriggerable {
public:
    // The probe needs no per-frame calls; its count changes through OnTrigger alone.
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    void OnTrigger() override { ++calls; }
    int calls = 0;
};

// Zer Ozu at (12, 1) with its muzzle at (10, 1.5), its head at (12, 2), its clip list on a child
// and a scene trigger pointing at a probe; the player's body to its left.
class ZerOzuViewsTest : public engine::testing::EngineTest {
protected:
    Contexts contexts;
    GameContext& game = contexts.game();
    // Set to null by tests that destroy the boss themselves, because TearDown reads isLinked
    // through it.
    BossVodVozViewBehaviour* boss = nullptr;
    AnimationOrderOverrider* order = nullptr;
    TriggerProbe* probe = nullptr;
    engine::ClipPlayer* clips = nullptr;
    GameEntity* player = nullptr;
    engine::SceneObject* playerBody = nullptr;

    void SetUp() override {
        ContentReport::Forget();
        // No object templates: those an earlier test of the program read would hide the missing one.
        DatabaseToGameConverter::ResetForTests();
        backend().setDelta(1.0f / 60.0f);
        step();
    }
    void TearDown() override {
        // The views let go of their entities before the contexts go.
        if (boss != nullptr && boss->isLinked) boss->Unlink();
        // The body carries a view linked to the player's entity, so it has to go while the
        // contexts still exist.
        if (playerBody != nullptr) world().destroyNow(*playerBody);
        ContentReport::Forget();
    }
    void MakeBoss(std::vector<std::string> animations = {"vod_voz_idle", "vod_voz_look", "vod_voz_fire"},
                  bool nodes = true) {
        probe = &world().create("Gate").add<TriggerProbe>();
        // Waking waits for the end of the batch: the list, the trigger's target and the node
        // references are all filled in after their components are added, and the list's length and
        // first clip are taken on waking.
        world().beginWakeBatch();
        engine::SceneObject& o = world().create("ZerOzu");
        o.transform().setPosition({12.0f, 1.0f, 0.0f});
        order = &o.add<AnimationOrderOverrider>();
        order->Animations = std::move(animations);
        auto& trigger = o.add<Triggerable>();
        trigger.target.TriggerComponent = engine::Ref<engine::Component>(probe);
        boss = &o.add<BossVodVozViewBehaviour>();
        engine::SceneObject& body = world().create("Body", &o.transform());
        clips = &body.add<engine::ClipPlayer>();
        clips->playOnEnable = false;
        // The player always holds these four clips, whatever the list names.
        // "vod_voz_shoot_vision" is not in the default list, so finding it playing means a
        // sighting started it.
        for (const char* c : {"vod_voz_idle", "vod_voz_look", "vod_voz_fire", "vod_voz_shoot_vision"})
            clips->addClip(MakeClip(c));
        // Without nodes the three references stay empty, which is how the test of missing content
        // gets its boss.
        if (nodes) {
            engine::SceneObject& aim = world().create("Aim", &o.transform());
            aim.transform().setLocalEulerAngles({0.0f, 0.0f, ZerOzuConstants::REST_ANGLE});
            boss->RotationNode = engine::Ref<engine::Transform>(&aim.transform());
            engine::SceneObject& head = world().create("Head", &o.transform());
            head.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
            boss->HeadNode = engine::Ref<engine::Transform>(&head.transform());
            engine::SceneObject& muzzle = world().create("Muzzle", &o.transform());
            muzzle.transform().setLocalPosition({-2.0f, 0.5f, 0.0f});
            boss->ShootNode = engine::Ref<engine::Transform>(&muzzle.transform());
        }
        world().endWakeBatch();
        boss->Link(game.CreateEntity(), contexts);
        step();  // the start pass
    }
    void Player(Vec3 at) {
        player = game.CreateEntity();
        player->isPlayer(true);
        player->AddPosition(at);
        playerBody = &world().create("PlayerBody");
        playerBody->transform().setPosition(at);
        // Kinematic, so gravity does not pull the body away from the position the entity was
        // given.
        playerBody->add<engine::Body2D>().setType(engine::BodyType2D::Kinematic);
        playerBody->add<ViewBehaviour>().Link(player, contexts);
    }
    void Sighting() {
        // Skips the ray cast: only the body is filled in, and the boss gets from it to the
        // player's entity through the linked view.
        engine::RayHit2D hit;
        hit.body = playerBody->find<engine::Body2D>();
        boss->InsideVisionField(hit);
    }
    std::vector<GameEntity*> Bullets() {
        std::vector<GameEntity*> found;
        // Checks hasID first, since the player and the boss's own entity need not have one. The
        // tests read the result in firing order, so bullets[1] is the second shot.
        for (GameEntity* e : game.GetEntities())
            if (e->hasID() && e->iD()->ID == ObjectDatabase::Vod_Boss_Projectile) found.push_back(e);
        return found;
    }
    float Aim() const { return Signed(boss->RotationNode->localEulerAngles().z); }
};

TEST_F(ZerOzuViewsTest, TheClipListWrapsForEverAndAnEmptyOnePlaysNothing) {
    MakeBoss();
    EXPECT_EQ(order->max, 3);
    EXPECT_EQ(order->AnimationComponent.get(), clips) << "found in its children";
    EXPECT_TRUE(clips->isPlaying("vod_voz_idle")) << "the first, once its clip animation woke";
    // Starts at index 0, so the indices run 1, 2, 0, 1 over three clips; the third step shows the
    // wrap and the last one explains the index of 1 below.
    const char* expected[] = {"vod_voz_look", "vod_voz_fire", "vod_voz_idle", "vod_voz_look"};
    for (const char* clip : expected) {
        boss->OnAnimationEvent(BossVodVozViewBehaviour::ANIM_EVENT_END);
        EXPECT_TRUE(clips->isPlaying(clip)) << clip;
    }
    EXPECT_EQ(order->index, 1);

    engine::SceneObject& bare = world().create("Bare");
    // The clip player is added before the overrider, because outside a batch the overrider
    // searches its children as soon as it is added.
    world().create("Body", &bare.transform()).add<engine::ClipPlayer>().playOnEnable = false;
    auto& empty = bare.add<AnimationOrderOverrider>();
    EXPECT_EQ(empty.max, 0);
    // With a list of length 0 neither advancing nor playing may touch an entry, and the index must
    // stay at 0.
    empty.OnAnimationEnded();
    empty.Play();
    EXPECT_EQ(empty.index, 0);
    EXPECT_FALSE(empty.AnimationComponent->isPlaying());
}

TEST_F(ZerOzuViewsTest, AnIdleShotFliesToItsPointBesideTheBossAndTriggersWhenItArrives) {
    MakeBoss();
    boss->OnAnimationEvent(BossVodVozViewBehaviour::ANIM_EVENT_SHOOT);
    const std::vector<GameEntity*> bullets = Bullets();
    ASSERT_EQ(bullets.size(), 1u);
    const GameEntity* b = bullets[0];
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(b->isHideWhenLerpFinished());
    EXPECT_EQ(b->position()->Position, (Vec3{10.0f, 1.5f, 0.0f}));
    EXPECT_EQ(b->lerpPosition()->StartPosition, (Vec3{10.0f, 1.5f, 0.0f}));
    EXPECT_NEAR(b->lerpPosition()->EndPosition.x, 8.8f, 1e-5f);
    EXPECT_NEAR(b->lerpPosition()->EndPosition.y, 1.88f, 1e-5f) << "the boss's y + 0.88";
    EXPECT_EQ(b->lerpProgress()->Progress, 0.0f);
    EXPECT_EQ(b->lerpDuration()->CurrentDuration, 0.0f);
    // The flight time comes from the horizontal distance alone, divided by a speed of 20; the rise
    // from 1.5 to 1.88 does not count.
    EXPECT_NEAR(b->lerpDuration()->Duration, 0.06f, 1e-6f) << "(10 - 8.8) / 20";
    EXPECT_FALSE(b->hasDamage()) << "harmless";
    EXPECT_FALSE(b->hasTarget());
    // Frames of 1/60 s: 0.05 s have passed after three, 0.0667 after four.
    step(3);
    EXPECT_EQ(probe->calls, 0);
    step();
    EXPECT_EQ(probe->calls, 1);
    step(10);
    EXPECT_EQ(probe->calls, 1) << "once";
}

TEST_F(ZerOzuViewsTest, AnEndPointPastTheMuzzleFiresTheTriggerAtOnce) {
    MakeBoss();
    // hitPosition is an offset from the boss, so zero puts the end at x = 12 while the muzzle is
    // at 10. The duration becomes (10 - 12) / 20 = -0.1, and with no time to wait the trigger
    // fires without a single step.
    boss->hitPosition = {0.0f, 0.0f, 0.0f};  // at the boss, right of the muzzle
    boss->CheckForShootBehaviour();
    ASSERT_EQ(Bullets().size(), 1u);
    EXPECT_NEAR(Bullets()[0]->lerpDuration()->Duration, -0.1f, 1e-6f);
    EXPECT_EQ(probe->calls, 1);
}

TEST_F(ZerOzuViewsTest, TheAimIsTheUnsignedAngleFromTheLeftAndNoDirectionGivesNoAngle) {
    MakeBoss();
    struct Case {
        const char* name;
        Vec3 target;
        float angle;
    };
    // Measured from the head at (12, 2). A target at (10, 4) lies 2 to the left and 2 up, hence
    // 45. Above and below both give 90 because the sign is dropped, and the last row differs only
    // in z, which is ignored, so no direction remains.
    const Case cases[] = {{"left", {2.0f, 2.0f, 0.0f}, 0.0f},
                          {"above", {12.0f, 7.0f, 0.0f}, 90.0f},
                          {"below", {12.0f, -3.0f, 0.0f}, 90.0f},
                          {"up and left", {10.0f, 4.0f, 0.0f}, 45.0f},
                          {"on the head", {12.0f, 2.0f, 5.0f}, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(boss->AimAngle(c.target), c.angle, 1e-3f);
    }
}

// The aim runs on real time: it turns while the game's time stands still, and the idle trigger
// waits for game time.
TEST_F(ZerOzuViewsTest, ASightingFreezesThePlayerAndAimsInRealTimeThenTheNextShotKills) {
    MakeBoss();
    Player({2.0f, 12.0f, 0.0f});  // 10 left of the head and 10 above it: 45 degrees
    boss->OnAnimationEvent(BossVodVozViewBehaviour::ANIM_EVENT_SHOOT);  // an idle shot in flight
    // Stops game time while real time runs on, which separates the two clocks: the aim must go on
    // and the idle shot must wait.
    clock().setScale(0.0f);
    Sighting();
    EXPECT_TRUE(player->isFreezePosition());
    EXPECT_EQ(boss->target.get(), player);
    EXPECT_TRUE(clips->isPlaying("vod_voz_shoot_vision"));
    EXPECT_NEAR(Aim(), -12.0f, 1e-3f);
    step(9);  // 0.15 s of real time
    // Nine of the 18 frames that 0.3 s takes, so the aim is halfway: from -12 to 45 that is 16.5.
    EXPECT_NEAR(Aim(), engine::lerp(-12.0f, 45.0f, 0.5f), 0.1f);
    step(9);
    EXPECT_NEAR(Aim(), 45.0f, 1e-3f) << "aimed after 0.3 s with the game's time stopped";
    EXPECT_EQ(probe->calls, 0) << "the idle shot's trigger waits for game time";
    clock().setScale(1.0f);

    Sighting();  // later reports change nothing
    // Would move the list on to index 1 if the boss were still idle; after a sighting the index
    // has to stay at 0.
    boss->OnAnimationEvent(BossVodVozViewBehaviour::ANIM_EVENT_END);
    EXPECT_TRUE(clips->isPlaying("vod_voz_shoot_vision")) << "the sequence no longer advances";
    EXPECT_EQ(order->index, 0);

    boss->OnAnimationEvent(BossVodVozViewBehaviour::ANIM_EVENT_SHOOT);
    std::vector<GameEntity*> bullets = Bullets();
    ASSERT_EQ(bullets.size(), 2u);
    const GameEntity* lethal = bullets[1];
    EXPECT_EQ(lethal->damage()->Damage, 1000.0f);
    EXPECT_EQ(lethal->target()->Target, player);
    EXPECT_EQ(lethal->lerpPosition()->EndPosition, (Vec3{2.0f, 12.0f, 0.0f}));
    // Again only the horizontal distance counts: (10 - 2) / 20 = 0.4 s, although the player is
    // also 10.5 higher than the muzzle.
    EXPECT_NEAR(lethal->lerpDuration()->Duration, 8.0f / 20.0f, 1e-6f);
    // These 0.3 s bring the aim back to rest and, with game time running again, also let the idle
    // shot arrive. That accounts for the one trigger call checked at the end.
    step(18);
    EXPECT_NEAR(Aim(), -12.0f, 1e-3f) << "back at rest";
    boss->OnAnimationEvent(BossVodVozViewBehaviour::ANIM_EVENT_SHOOT);
    bullets = Bullets();
    ASSERT_EQ(bullets.size(), 3u);
    EXPECT_TRUE(bullets[2]->hasDamage()) << "later shots kill again";
    EXPECT_EQ(probe->calls, 1) << "only the idle shot triggered";
}

TEST_F(ZerOzuViewsTest, AReloadMidFlightCallsNothing) {
    struct Case {
        const char* name;
        bool destroy;
    };
    for (const Case c : {Case{"unlinked", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.name);
        MakeBoss();
        boss->OnAnimationEvent(BossVodVozViewBehaviour::ANIM_EVENT_SHOOT);
        // One frame into a flight of 0.06 s, so the trigger is still pending when the boss is
        // unlinked or destroyed.
        step();
        if (c.destroy) {
            boss->Unlink();
            world().destroyNow(boss->sceneObject());
            boss = nullptr;
        } else {
            boss->Unlink();
        }
        // Well past the moment of arrival. The pending call must have been dropped, not merely
        // have found nothing to call, which would have logged a message.
        step(10);
        EXPECT_EQ(probe->calls, 0);
        EXPECT_FALSE(log().contains("Trigger without a target"));
        EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
        // The unlinked boss still stands in the world and is removed here, so the next round
        // starts without it; the null keeps TearDown away from it.
        if (boss != nullptr) world().destroyNow(boss->sceneObject());
        boss = nullptr;
        for (GameEntity* e : game.GetEntities()) e->Destroy();
    }
}

// A clip whose shot events crowd one frame fires one shot in it, idle or at the seen player.
TEST_F(ZerOzuViewsTest, ShotEventsCrowdingOneFrameFireOneShotInIt) {
    MakeBoss();
    for (int frame = 1; frame <= 3; ++frame) {
        // The first event of a frame fires and the other 1023 are ignored. The count rising by one
        // per frame shows that the limit ends with the frame.
        for (int event = 0; event < 1024; ++event) boss->OnAnimationEvent(BossVodVozViewBehaviour::ANIM_EVENT_SHOOT);
        EXPECT_EQ(Bullets().size(), static_cast<std::size_t>(frame));
        step();
    }
}

TEST_F(ZerOzuViewsTest, MissingNodesTemplateAndFieldAreReportedOnceByNameAndTheBossGoesOn) {
    MakeBoss({}, false);
    Player({2.0f, 2.0f, 0.0f});
    EXPECT_EQ(boss->visionNode(), nullptr);
    Sighting();
    // Longer than the 0.3 s of aiming, so the aim runs its full course without a node to turn.
    step(20);
    boss->OnAnimationEvent(BossVodVozViewBehaviour::ANIM_EVENT_SHOOT);
    // The two shots need different frames, since a second one in the same frame would be ignored.
    // The second also shows that a repeated lookup is not reported again.
    step();
    boss->OnAnimationEvent(BossVodVozViewBehaviour::ANIM_EVENT_SHOOT);
    EXPECT_EQ(Bullets().size(), 2u) << "from its own position";
    for (const char* what :
         {"BossVodVozViewBehaviour on ZerOzu has no RotationNode", "BossVodVozViewBehaviour on ZerOzu has no HeadNode",
          "BossVodVozViewBehaviour on ZerOzu has no ShootNode",
          "BossVodVozViewBehaviour on ZerOzu has no bullet template (ID 492)"})
        EXPECT_EQ(log().count(engine::LogLevel::Warning, what), 1) << what;
}

}  // namespace
}  // namespace bix
