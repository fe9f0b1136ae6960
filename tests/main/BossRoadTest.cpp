// The bosses inside the real game system group: a bite heard once and followed by the reload, and
// Zer Ozu's bullets carried by the lerp rules, its idle trigger after the arrival and its aimed shot
// killing by the damage rules. Each frame is the group's step, then the engine's frame (routines,
// clips, late updates), as in the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/tables/Databases.h"
#include "data/tables/PlayerConstants.h"
#include "engine/anim/Clip.h"
#include "engine/physics2d/Body2D.h"
#include "engine/testing/Harness.h"
#include "engine/testing/SyntheticSound.h"
#include "framework/core/CallbackManagerBehaviour.h"
#include "framework/core/CoroutineHandler.h"
#include "main/Core.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/audio/AudioSystems.h"
#include "presentation/bosses/BossViews.h"
#include "presentation/bosses/ZerOzuViews.h"
#include "presentation/views/PlayerViews.h"

namespace bix {
namespace {

using engine::Vec3;

// The registry's one item and the player's entry in the death sound database both carry this ID;
// if they differed, the entry would name no item.
constexpr int kDeathSound = 8;

// The clips carry a name and a length of one second but no events, so the tests call OnJumpStarted
// and OnAnimationEvent by hand.
std::shared_ptr<engine::Clip> MakeClip(const std::string& name) {
    auto clip = std::make_shared<engine::Clip>();
    clip->name = name;
    clip->length = 1.0f;
    return clip;
}

// Stands at the far end of a Triggerable: counting the calls, rather than keeping a flag, lets a
// test tell one trigger from a repeated one.
class TriggerProbe final : public engine::Script, public ITriggerable {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    void OnTrigger() override { ++calls; }
    int calls = 0;
};

// Holds the contexts, the system group and one optional player. Player() must run before Hit(),
// which reads playerBody, and a view linked by a test goes into `views` so that TearDown can
// unlink it.
class BossRoadTest : public engine::testing::EngineTest {
protected:
    Contexts contexts;
    // Bound to `contexts`, so it has to stay declared after it; the systems below are destroyed
    // before the contexts they were built on for the same reason.
    GameContext& game = contexts.game();
    std::unique_ptr<GameSystems> systems;
    std::unique_ptr<IExecuteSystem> destroyer = std::make_unique<DestroyEntitySystem>(contexts);
    std::unique_ptr<IExecuteSystem> deathSound;  // a Scena rule, after the group
    std::vector<ViewBehaviour*> views;
    GameEntity* player = nullptr;
    engine::SceneObject* playerBody = nullptr;

    // Puts the shared instances in place first; the system group itself is only built by the first
    // Frame().
    void SetUp() override {
        PlayerConstants::AssignInstance(std::make_shared<PlayerConstants>());
        backend().setDelta(1.0f / 60.0f);
        harness.boot();
        CallbackManagerBehaviour::Initialize();
        CoroutineHandler::Initialize();
        // A registry of one death sound, and the player's record naming it.
        AudioItem death;
        death.ID = kDeathSound;
        // Playing() finds the sound by this name, not by its ID.
        death.Name = "death";
        death.AudioClips.clips.push_back(engine::testing::constantClip(48000, 10000));
        auto registry = std::make_shared<AudioManager>();
        registry->AudioItems.push_back(death);
        AudioManager::SetInstanceFromBundle(registry);
        auto deaths = std::make_shared<DeathSoundDatabase>();
        auto entry = DeathSoundDatabase::EntryType::CreateNew(ObjectDatabase::Player);
        entry.AudioID = kDeathSound;
        deaths->Entries.push_back(entry);
        DeathSoundDatabase::AssignInstance(deaths);
        deathSound = std::make_unique<PlayDeathSoundSystem>(contexts);
        contexts.meta().ReplaceActiveScene(Scenes::Game, 3);
    }
    void TearDown() override {
        // The list holds plain pointers to components, so the unlinking has to come before any of
        // their objects is destroyed.
        for (ViewBehaviour* v : views)
            if (v->isLinked) v->Unlink();
        // The creature's view holds collectors on the contexts, which go before the world.
        if (playerBody != nullptr) world().destroyNow(*playerBody);
        systems.reset();
        PlayerConstants::ResetForTests();
        DeathSoundDatabase::ResetForTests();
        AudioManager::ResetForTests();
        CoroutineHandler::ResetForTests();
        CallbackManagerBehaviour::DestroyInstance();
        CallbackManager::ResetForTests();
    }
    // The group's step and the Scena death sounds, then the engine's frame.
    void Frame() {
        // The first call builds the group; later calls start by cleaning up after the frame
        // before. Cleanup waits until then so that a test can still read, after Frame() returns,
        // what the step left on the entities.
        if (!systems) {
            systems = std::make_unique<GameSystems>(contexts);
            contexts.meta().isInGameSceneMode(true);
        } else {
            systems->Cleanup();
            destroyer->Execute();
        }
        // Last frame's commands go first, its Tick among them, so that the step sees a single
        // Tick.
        for (CommandEntity* e : contexts.command().GetEntities()) e->Destroy();
        // The same 1/60 s as the backend's delta in SetUp: lerps in the logic and routines in the
        // engine then advance at one pace.
        contexts.command().CreateEntity()->AddTick(1.0f / 60.0f);
        systems->Step();
        deathSound->Execute();
        step();
    }
    // The player with its health, standing still on a kinematic body, shown by the creature's view.
    void Player(Vec3 at) {
        player = game.CreateEntity();
        player->isPlayer(true);
        player->AddID(ObjectDatabase::Player);
        player->AddPosition(at);
        player->AddHealth(10.0f);
        player->AddMaxHealth(20.0f);
        playerBody = &world().create("PlayerBody");
        playerBody->setLayer(8);
        playerBody->transform().setPosition(at);
        // Kinematic, so gravity and contacts do not move the player from the place given.
        playerBody->add<engine::Body2D>().setType(engine::BodyType2D::Kinematic);
        auto& collider = playerBody->add<engine::CircleShape2D>();
        collider.radius = 0.09f;
        auto& view = playerBody->add<PlayerViewBehaviour>();
        view.BodyCollider = engine::Ref<engine::CircleShape2D>(&collider);
        view.Link(player, contexts);
        views.push_back(&view);
    }
    // Only the body is filled in. The tests hand this to InsideVisionField themselves, so no ray
    // has to be cast.
    engine::RayHit2D Hit() {
        engine::RayHit2D hit;
        hit.body = playerBody->find<engine::Body2D>();
        return hit;
    }
    // Counts the sources playing at this moment, so a second start while the first still sounds
    // would give 2.
    int Playing(std::string_view name) {
        int n = 0;
        for (const auto& r : AudioManager::AudioSources())
            if (r && r->isPlaying() && r->item != nullptr && r->item->Name == name) ++n;
        return n;
    }
    // The number of ChangeScene entities alive now, not a total over the frames.
    int Restarts() { return static_cast<int>(contexts.input().GetGroup(InputMatcher::ChangeScene()).count()); }
};

TEST_F(BossRoadTest, TheCatsBiteIsHeardOnceHangsThePlayerFromTheMouthReloadsAndPushesTheCatAway) {
    Player({3.0f, 0.5f, 0.0f});
    Frame();
    engine::SceneObject& o = world().create("Cat");
    o.transform().setPosition({0.0f, 0.5f, 0.0f});
    auto& body = o.add<engine::Body2D>();
    body.setGravityScale(0.0f);
    o.add<engine::CircleShape2D>().radius = 0.2f;
    auto& clips = o.add<engine::ClipPlayer>();
    clips.playOnEnable = false;
    for (const char* c : {"cat_jump", "cat_fly", "cat_land"}) clips.addClip(MakeClip(c));
    auto& cat = o.add<BossCatViewBehaviour>();
    engine::SceneObject& mouth = world().create("Mouth", &o.transform());
    mouth.transform().setLocalPosition({0.3f, 0.0f, 0.0f});
    cat.BiteTransform = engine::Ref<engine::Transform>(&mouth.transform());
    cat.TargetDistanceYModifier = 0.3f;
    cat.Link(game.CreateEntity(), contexts);
    views.push_back(&cat);

    // The sighting is given one whole frame before the jump event is raised.
    cat.InsideVisionField(Hit());
    Frame();
    cat.OnJumpStarted();  // the jump clip's event
    int frames = 0;
    // The cap of 120 frames ends the loop if the leap never does; the assertion after it then
    // fails instead of the test hanging.
    while (cat.leaping() && frames < 120) {
        Frame();
        EXPECT_EQ(player->position()->Position, (Vec3{3.0f, 0.5f, 0.0f})) << "frozen where it was seen";
        ++frames;
    }
    ASSERT_FALSE(cat.leaping());
    EXPECT_EQ(frames, 46) << "0.75 s: 45 steps of 1/60 fall just short of it in float, a 46th ends it";
    ASSERT_TRUE(player->hasBitten());
    EXPECT_EQ(player->bitten()->BiteTransform.get(), &mouth.transform());
    EXPECT_EQ(playerBody->transform().parent(), &mouth.transform()) << "under the mouth";
    EXPECT_FALSE(playerBody->find<engine::CircleShape2D>()->enabled());
    EXPECT_NEAR(body.velocity().x, 1.5f, 1e-4f) << "the push, before a step of the world";
    EXPECT_EQ(game.GetGroup(GameMatcher::MapReload()).count(), 1u);
    // The leap ended in the engine's part of the last frame, after the group and the death sound
    // rule had run, so they meet the bite only in this one.
    Frame();
    EXPECT_EQ(Playing("death"), 1) << "the death sound rule heard the bite";
    EXPECT_GE(Restarts(), 1) << "no reload timer was pending: the map restarts";
    EXPECT_FALSE(player->isDead());
    EXPECT_EQ(player->health()->Health, 10.0f) << "no damage in the bite";
    Frame();
    EXPECT_EQ(Playing("death"), 1) << "once";
}

TEST_F(BossRoadTest, ZerOzuTriggersAfterItsIdleShotArrivesAndItsAimedShotKills) {
    auto& probe = world().create("Gate").add<TriggerProbe>();
    // The clip player and the muzzle are added after the boss component, so the batch stays open
    // until both exist and ShootNode is set.
    world().beginWakeBatch();
    engine::SceneObject& o = world().create("ZerOzu");
    o.transform().setPosition({12.0f, 1.0f, 0.0f});
    o.add<AnimationOrderOverrider>().Animations = {"vod_voz_idle"};
    o.add<Triggerable>().target.TriggerComponent = engine::Ref<engine::Component>(&probe);
    auto& boss = o.add<BossVodVozViewBehaviour>();
    auto& clips = world().create("Body", &o.transform()).add<engine::ClipPlayer>();
    clips.playOnEnable = false;
    for (const char* c : {"vod_voz_idle", "vod_voz_shoot_vision"}) clips.addClip(MakeClip(c));
    engine::SceneObject& muzzle = world().create("Muzzle", &o.transform());
    // Puts the muzzle at x = 12 - 2 = 10, the start of the flight timed at the end of the test.
    muzzle.transform().setLocalPosition({-2.0f, 0.0f, 0.0f});
    boss.ShootNode = engine::Ref<engine::Transform>(&muzzle.transform());
    world().endWakeBatch();
    boss.Link(game.CreateEntity(), contexts);
    views.push_back(&boss);
    Frame();

    boss.OnAnimationEvent(BossVodVozViewBehaviour::ANIM_EVENT_SHOOT);
    auto& bullets = game.GetGroup(GameMatcher::LerpPosition());
    ASSERT_EQ(bullets.count(), 1u);
    GameEntity* idle = bullets.GetSingleEntity();
    int arrived = 0;
    int triggered = 0;
    // Three ticks make 0.05 s, short of 0.06, and the fourth makes 0.067. The frames after the
    // fourth would show a second trigger.
    for (int frame = 1; frame <= 10; ++frame) {
        Frame();
        // isEnabled() is asked first: once the destroyer has taken the bullet, its flag is no
        // longer read, and its absence counts as arrival too.
        if (arrived == 0 && (!idle->isEnabled() || idle->isLerpFinished())) arrived = frame;
        if (triggered == 0 && probe.calls > 0) triggered = frame;
    }
    EXPECT_EQ(arrived, 4) << "0.06 s at 1/60 s a tick";
    EXPECT_EQ(triggered, 4) << "in the frame of the arrival, after the logic step";
    EXPECT_EQ(probe.calls, 1);

    // The player enters only now, so the idle shot above flew with no one to hit.
    Player({2.0f, 1.0f, 0.0f});
    Frame();
    boss.InsideVisionField(Hit());
    Frame();
    boss.OnAnimationEvent(BossVodVozViewBehaviour::ANIM_EVENT_END);
    EXPECT_TRUE(clips.isPlaying("vod_voz_shoot_vision")) << "after a sighting an end event keeps the shot clip";
    boss.OnAnimationEvent(BossVodVozViewBehaviour::ANIM_EVENT_SHOOT);
    int killed = 0;
    // Stops at the frame of the death; 24 ticks of 1/60 s make the 0.4 s of flight, and 40 leaves
    // room for a late hit to be reported by its number.
    for (int frame = 1; frame <= 40 && killed == 0; ++frame) {
        Frame();
        if (player->isDead()) killed = frame;
    }
    EXPECT_EQ(killed, 24) << "(10 - 2) / 20 = 0.4 s of flight, then 1000 damage";
    EXPECT_EQ(probe.calls, 1) << "a lethal shot triggers nothing";
}

}  // namespace
}  // namespace bix
