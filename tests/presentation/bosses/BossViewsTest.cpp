/*
 * Drives the boss cat and boss fox through their attack one fixed frame at a time: a hand-made ray
 * hit reports the player, the boss leaps, and the tests read position, tilt, clips and body
 * between steps. The fox leaps on the sighting itself, while the cat first tilts and waits for
 * OnJumpStarted; both end in a bite that pushes the boss away and asks for a map reload. The cat
 * also has an older leap, JumpToTarget, which kills instead of biting. The fixture builds player
 * and boss in code and, for tests with several cases, clears them in between, so reloads and bites
 * are counted from zero each time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/templates/ContentReport.h"
#include "engine/anim/Clip.h"
#include "engine/core/Math.h"
#include "engine/physics2d/Body2D.h"
#include "engine/testing/Harness.h"
#include "generated/game/GameEventSystems.h"
#include "presentation/bosses/BossViews.h"
#include "presentation/views/PlayerViews.h"

namespace bix {
namespace {

using engine::Vec3;

// The default length of 1 s matters to tests that wait for a clip to run out: at 0.125 s a frame
// that is eight frames.
std::shared_ptr<engine::Clip> MakeClip(const std::string& name, float length = 1.0f) {
    auto clip = std::make_shared<engine::Clip>();
    clip->name = name;
    clip->length = length;
    return clip;
}

// Brings an angle into the signed range around 0, so a tilt read back as 330 compares as -30.
float Signed(float degrees) { return engine::deltaAngle(0.0f, degrees); }

// A cat or a fox at the origin with its body, its clips and its mouth 0.5 in front of it, and a
// player body to its right; the sighting is the field's report of a ray on the player's body.
class BossViewsTest : public engine::testing::EngineTest {
protected:
    // The mouth's x offset from the boss. A leap ends with the mouth on the player, so the boss's
    // own x stops this much short: 3.5 for a player at 4.
    static constexpr float kMouth = 0.5f;
    static constexpr float kArc = 0.5f;  // TargetDistanceYModifier

    // Members are initialised in this order, and both game and events are built from contexts, so
    // contexts has to stay first.
    Contexts contexts;
    GameContext& game = contexts.game();
    GameEventSystems events{contexts};
    std::vector<ViewBehaviour*> views;
    GameEntity* player = nullptr;
    engine::SceneObject* playerBody = nullptr;

    void SetUp() override {
        // Missing content is reported once per name; forgetting the earlier reports lets a test
        // count its own warnings from zero.
        ContentReport::Forget();
        // 0.125 is a power of two, so sums of it are exact and a leap of 1 s ends precisely on its
        // eighth frame. With 0.1 the sum drifts, which one case uses on purpose.
        backend().setDelta(0.125f);
        step();  // the clock's frame time is the fixed one from here on
    }
    // Views are unlinked here, while the contexts still exist, since the fixture's members are
    // destroyed only after TearDown. The isLinked test passes over a view that has already lost
    // its entity.
    void TearDown() override {
        for (ViewBehaviour* v : views)
            if (v->isLinked) v->Unlink();
        ContentReport::Forget();
    }
    // The player's entity at `at` and its body, shown by a plain view or the creature's view.
    void Player(Vec3 at, bool creature = false) {
        player = game.CreateEntity();
        player->isPlayer(true);
        player->AddPosition(at);
        playerBody = &Body("PlayerBody", at);
        ViewBehaviour* view = nullptr;
        if (creature) {
            auto& shown = playerBody->add<PlayerViewBehaviour>();
            // The creature's view is handed its collider before it is linked; this is the collider
            // the bite switches off.
            shown.BodyCollider = engine::Ref<engine::CircleShape2D>(playerBody->find<engine::CircleShape2D>());
            view = &shown;
        } else {
            view = &playerBody->add<ViewBehaviour>();
        }
        view->Link(player, contexts);
        views.push_back(view);
    }
    // A small kinematic body, which neither gravity nor contacts move, so the player stays where a
    // case puts it. Layer 8 is the one the real vision field looks for through its mask 1 << 8.
    engine::SceneObject& Body(const char* name, Vec3 at) {
        engine::SceneObject& o = world().create(name);
        o.setLayer(8);
        o.transform().setPosition(at);
        o.add<engine::Body2D>().setType(engine::BodyType2D::Kinematic);
        o.add<engine::CircleShape2D>().radius = 0.1f;
        return o;
    }
    // Puts together a boss with a dynamic body, a clip player and, if asked, a mouth. Clips,
    // mirroring, arc and mouth are all set before Link, so the view is complete when it meets its
    // entity. Without `mouth` the BiteTransform stays unset, and without `e` a new entity is made.
    template <class Boss>
    Boss& MakeBoss(const std::vector<std::string>& clips, Vec3 at = {}, bool mirrored = false, bool mouth = true,
                   GameEntity* e = nullptr) {
        engine::SceneObject& o = world().create("Boss");
        o.transform().setPosition(at);
        auto& body = o.add<engine::Body2D>();
        body.setType(engine::BodyType2D::Dynamic);
        body.setGravityScale(0.0f);  // it stands where it is put
        o.add<engine::CircleShape2D>().radius = 0.2f;
        auto& player = o.add<engine::ClipPlayer>();
        player.playOnEnable = false;
        for (const std::string& c : clips) player.addClip(MakeClip(c));
        auto& boss = o.add<Boss>();
        // if constexpr drops this statement for the fox, so the template compiles without needing
        // IsMirrored on it.
        if constexpr (std::is_same_v<Boss, BossCatViewBehaviour>) boss.IsMirrored = mirrored;
        boss.TargetDistanceYModifier = kArc;
        if (mouth) {
            engine::SceneObject& m = world().create("Mouth", &o.transform());
            m.transform().setLocalPosition({kMouth, 0.0f, 0.0f});
            boss.BiteTransform = engine::Ref<engine::Transform>(&m.transform());
        }
        boss.Link(e != nullptr ? e : game.CreateEntity(), contexts);
        views.push_back(&boss);
        return boss;
    }
    // A mirrored cat gets only the clips with the suffix, so playing a plain one by mistake would
    // find no clip.
    BossCatViewBehaviour& Cat(Vec3 at = {}, bool mirrored = false) {
        const std::string s = mirrored ? "_mirrored" : "";
        return MakeBoss<BossCatViewBehaviour>({"cat_jump" + s, "cat_fly" + s, "cat_land" + s}, at, mirrored);
    }
    BossFoxViewBehaviour& Fox(Vec3 at = {}) {
        return MakeBoss<BossFoxViewBehaviour>(
            {"attack_start", "attack_loop", "attack_end", "fox_boss_jump_vision", "fox_idle_vision"}, at);
    }
    // Makes the sighting directly, without a physics query or a vision field, so a test decides in
    // which frame the boss sees its target.
    static engine::RayHit2D HitOn(engine::SceneObject& o) {
        engine::RayHit2D hit;
        hit.body = o.find<engine::Body2D>();
        hit.point = {o.transform().position().x, o.transform().position().y};
        return hit;
    }
    // A queued copy of the clip waits.
    static bool Queued(engine::ClipPlayer& clips, const std::string& name) {
        // A queued copy that has begun to play is enabled, so asking for a state that is both
        // queued and not enabled finds only one still waiting.
        for (int i = 0; i < clips.stateCount(); ++i)
            if (clips.stateAt(i).queued() && clips.stateAt(i).name() == name && !clips.stateAt(i).enabled())
                return true;
        return false;
    }
    static engine::ClipPlayer& Clips(const ViewBehaviour& v) { return *v.sceneObject().find<engine::ClipPlayer>(); }
    static engine::Body2D& BodyOf(const ViewBehaviour& v) { return *v.sceneObject().find<engine::Body2D>(); }
    // Ends one case of a table: its entities and objects go.
    void Clear(ViewBehaviour& boss, bool playerBodyToo = true) {
        for (GameEntity* e : game.GetEntities()) e->Destroy();
        world().destroyNow(boss.sceneObject());
        if (playerBodyToo) world().destroyNow(*playerBody);
        views.clear();
    }
    int Reloads() { return static_cast<int>(game.GetGroup(GameMatcher::MapReload()).count()); }
};

// The observation of one leap: the frame (1 = the step made as the leap starts) at which the
// landing clip started, the frames the leap took, the position at p = 0.5 and at the end.
struct Leap {
    std::optional<int> landFrame;
    int frames = 0;
    std::optional<Vec3> half;
    Vec3 end;
};

// The flight time is the distance times 0.25 s for the cat and 1/6 s for the fox, and p is the
// share of it that has passed. For the cat at 4, p is 6/8 = 0.75 on frame 6 and 7/8 = 0.875 on
// frame 7, the first above 0.8, so landing starts on frame 7. The distance runs from the boss's
// origin to the player, not from its mouth.
TEST_F(BossViewsTest, LeapsLastTheirDistanceTimesTheRateAndLandPastTheirShareOfTheFlight) {
    struct Case {
        const char* name;
        bool cat;
        float distance;
        float delta;
        int frames;
        std::optional<int> landFrame;
        int halfFrame;  // at p = 0.5; 0: none falls on a frame
    };
    const Case cases[] = {
        {"cat at 4: 1 s, from p > 0.8", true, 4.0f, 0.125f, 8, 7, 4},
        {"cat at 2: 0.5 s, from p > 0.65", true, 2.0f, 0.125f, 4, 3, 2},
        {"cat at 8: 2 s, land from 1.1: never", true, 8.0f, 0.125f, 16, std::nullopt, 8},
        {"fox at 6: 1 s, from 1.0: not on an exact last frame", false, 6.0f, 0.125f, 8, std::nullopt, 4},
        {"fox at 3: 0.5 s, from p > 0.9", false, 3.0f, 0.125f, 4, 4, 2},
        // 0.1 summed ten times is just above 1: the last p exceeds 1.
        {"fox at 6 overshooting: lands on the last frame", false, 6.0f, 0.1f, 10, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend().setDelta(c.delta);
        // One step with the new frame time before the leap starts, because a leap takes its first
        // step inside the call that starts it.
        step();
        Player({c.distance, 0.0f, 0.0f});
        // Both branches of ?: need a common type; casting the cat to the base lets the fox convert
        // to it as well.
        LeapingBossViewBehaviour& boss = c.cat ? static_cast<LeapingBossViewBehaviour&>(Cat()) : Fox();
        const std::string land = c.cat ? "cat_land" : "attack_end";
        boss.InsideVisionField(HitOn(*playerBody));
        // The cat only gets ready on a sighting; its jump clip's event, called by hand here,
        // starts the leap. The fox is already leaping.
        if (c.cat) static_cast<BossCatViewBehaviour&>(boss).OnJumpStarted();
        ASSERT_TRUE(boss.leaping());
        EXPECT_FALSE(BodyOf(boss).simulated()) << "the body is off during the flight";
        Leap seen;
        // Looks first and steps afterwards: frame 1 is the step already made when the leap began,
        // and the loop ends in the frame in which the bite happens.
        for (int frame = 1; boss.leaping(); ++frame) {
            if (!seen.landFrame && Clips(boss).isPlaying(land)) seen.landFrame = frame;
            if (frame == c.halfFrame) seen.half = boss.transform().position();
            seen.end = boss.transform().position();
            seen.frames = frame;
            ASSERT_FALSE(player->hasBitten()) << "not before the last step";
            step();
        }
        EXPECT_EQ(seen.frames, c.frames);
        EXPECT_EQ(seen.landFrame, c.landFrame);
        EXPECT_FLOAT_EQ(seen.end.x, c.distance - kMouth) << "the mouth arrives on the player, clamped";
        if (c.delta == 0.1f) {
            EXPECT_LT(seen.end.y, 0.0f) << "past the end the arc dips just below the line";
            EXPECT_GT(seen.end.y, -1e-4f);
        } else {
            EXPECT_NEAR(seen.end.y, 0.0f, 1e-5f);
        }
        ASSERT_TRUE(seen.half.has_value());
        EXPECT_NEAR(seen.half->x, (c.distance - kMouth) * 0.5f, 1e-4f);
        // The height follows the full distance although the path is 0.5 shorter: for the cat at 4
        // the halfway point is x = 1.75, y = 4 x 0.5 = 2.
        EXPECT_NEAR(seen.half->y, c.distance * kArc, 1e-4f) << "the top of the arc";
        // The bite, in the frame after the last step.
        ASSERT_TRUE(player->hasBitten());
        EXPECT_EQ(player->bitten()->BiteTransform.get(), boss.BiteTransform.get());
        EXPECT_EQ(Reloads(), 1);
        EXPECT_TRUE(BodyOf(boss).simulated());
        EXPECT_EQ(BodyOf(boss).type(), engine::BodyType2D::Dynamic);
        EXPECT_NEAR(BodyOf(boss).velocity().x, 3.0f * 0.5f, 1e-5f) << "Speed x (dir.x / 2, -dir.y)";
        EXPECT_NEAR(BodyOf(boss).velocity().y, 0.0f, 1e-5f);
        Clear(boss);
    }
}

// A player above or below: the mouth arrives on it, and the push after the bite is Speed x
// (dir.x / 2, -dir.y), so that the boss drops away downward from a leap up and upward from one down.
TEST_F(BossViewsTest, ALeapUpOrDownEndsWithTheMouthOnThePlayerAndPushesAgainstTheLeapsRise) {
    // The offset (12, 9) is 15 long, which gives the direction (0.8, 0.6) and for a player above
    // the push 3 x (0.4, -0.6) = (1.2, -1.8).
    struct Case {
        const char* name;
        bool cat;
        Vec3 player;
        engine::Vec2 push;  // 3 x (0.8 / 2, -(+-0.6))
    };
    // 15 long: the cat's 3.75 s and the fox's 2.5 s end on a frame of 0.125 s, where the arc is 0.
    const Case cases[] = {
        {"cat onto a player above", true, {12.0f, 9.0f, 0.0f}, {1.2f, -1.8f}},
        {"cat onto a player below", true, {12.0f, -9.0f, 0.0f}, {1.2f, 1.8f}},
        {"fox onto a player above", false, {12.0f, 9.0f, 0.0f}, {1.2f, -1.8f}},
        {"fox onto a player below", false, {12.0f, -9.0f, 0.0f}, {1.2f, 1.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player(c.player);
        LeapingBossViewBehaviour& boss = c.cat ? static_cast<LeapingBossViewBehaviour&>(Cat()) : Fox();
        boss.InsideVisionField(HitOn(*playerBody));
        if (c.cat) static_cast<BossCatViewBehaviour&>(boss).OnJumpStarted();
        ASSERT_TRUE(boss.leaping());
        Vec3 end;
        // The position is read before each step, so `end` keeps the last point of the flight and
        // not one moved by the push after the bite. The limit of 100 is well above the 30 frames
        // the cat needs and stops a leap that would not end.
        for (int frame = 0; boss.leaping() && frame < 100; ++frame) {
            end = boss.transform().position();
            step();
        }
        ASSERT_FALSE(boss.leaping());
        EXPECT_NEAR(end.x, c.player.x - kMouth, 1e-4f);
        EXPECT_NEAR(end.y, c.player.y, 1e-4f) << "the mouth, level with the boss, ends at the player's height";
        ASSERT_TRUE(player->hasBitten());
        EXPECT_NEAR(BodyOf(boss).velocity().x, c.push.x, 1e-5f);
        EXPECT_NEAR(BodyOf(boss).velocity().y, c.push.y, 1e-5f);
        Clear(boss);
    }
}

TEST_F(BossViewsTest, AZeroLengthLeapBitesAsItStartsWithNoPush) {
    for (bool cat : {true, false}) {
        SCOPED_TRACE(cat ? "cat" : "fox");
        Player({kMouth, 0.0f, 0.0f});  // already under the mouth of a boss at the origin
        // The mouth is where the player is: the origin is the end, so the leap has no length.
        LeapingBossViewBehaviour& boss = cat ? static_cast<LeapingBossViewBehaviour&>(Cat()) : Fox();
        // Boss and player entity now share the origin, so the distance is 0, and with it the
        // flight time and the length of the direction. No step() follows before the checks: the
        // bite has to happen inside the starting call.
        player->ReplacePosition({0.0f, 0.0f, 0.0f});
        boss.InsideVisionField(HitOn(*playerBody));
        if (cat) static_cast<BossCatViewBehaviour&>(boss).OnJumpStarted();
        EXPECT_FALSE(boss.leaping());
        EXPECT_TRUE(player->hasBitten());
        EXPECT_EQ(Reloads(), 1);
        // An exact comparison with 0 also fails for NaN, which a direction normalised from zero
        // length could leave in the velocity.
        EXPECT_EQ(BodyOf(boss).velocity().x, 0.0f);
        EXPECT_EQ(BodyOf(boss).velocity().y, 0.0f);
        Clear(boss);
    }
}

TEST_F(BossViewsTest, TheBiteHangsTheCreatureFromTheMouthWithItsColliderOffButLeavesAnotherViewAlone) {
    for (bool creature : {true, false}) {
        SCOPED_TRACE(creature ? "the creature's view" : "another view");
        Player({2.0f, 0.0f, 0.0f}, creature);
        BossFoxViewBehaviour& fox = Fox();
        fox.InsideVisionField(HitOn(*playerBody));
        EXPECT_TRUE(player->isFreezePosition());
        // A leap of 2 lasts 1/3 s: p is 0.375 at the start, then 0.75, then 1.125, and the bite
        // comes one frame later. Five steps are more than enough.
        step(5);
        ASSERT_FALSE(fox.leaping());
        EXPECT_TRUE(player->hasBitten()) << "the rest of the bite happens either way";
        EXPECT_EQ(Reloads(), 1);
        // Both results follow the flag: the creature's view is hung from the mouth and loses its
        // collider, while any other view keeps its parent and its collider.
        EXPECT_EQ(playerBody->transform().parent() == fox.BiteTransform.get(), creature);
        EXPECT_EQ(playerBody->find<engine::CircleShape2D>()->enabled(), !creature);
        EXPECT_FALSE(player->isDead()) << "the bite is no death";
        Clear(fox, !creature);  // the creature went with the mouth
    }
}

// Covers reports the fox must ignore: a body without a view, a ray without a body, a second player
// during the leap and one after it. The first two must not use up its one attack, since the real
// sighting that follows still starts a leap.
TEST_F(BossViewsTest, OneAttackPerLifeAndABodyWithoutAViewIsNoTarget) {
    Player({2.0f, 0.0f, 0.0f});
    BossFoxViewBehaviour& fox = Fox();
    engine::SceneObject& stray = Body("Stray", {1.0f, 0.0f, 0.0f});
    fox.InsideVisionField(HitOn(stray));
    EXPECT_FALSE(fox.leaping()) << "a body without a view";
    EXPECT_EQ(fox.targetEntity.get(), nullptr);
    fox.InsideVisionField(engine::RayHit2D{});
    EXPECT_FALSE(fox.leaping()) << "a ray without a body";

    fox.InsideVisionField(HitOn(*playerBody));
    ASSERT_TRUE(fox.leaping());
    // Kept to show that a second sighting does not redirect the flight: the end point and the
    // target must both stay those of the first player.
    const Vec3 end = fox.endPosition;
    // A second player body in the field mid-leap.
    GameEntity* other = game.CreateEntity();
    other->AddPosition({-3.0f, 1.0f, 0.0f});
    engine::SceneObject& otherBody = Body("OtherBody", {-3.0f, 1.0f, 0.0f});
    otherBody.add<ViewBehaviour>().Link(other, contexts);
    views.push_back(otherBody.find<ViewBehaviour>());
    fox.InsideVisionField(HitOn(otherBody));
    EXPECT_FALSE(other->isFreezePosition());
    EXPECT_EQ(fox.endPosition, end);
    EXPECT_EQ(fox.targetEntity.get(), player);
    step(10);
    EXPECT_EQ(Reloads(), 1);
    fox.InsideVisionField(HitOn(otherBody));
    EXPECT_FALSE(fox.leaping()) << "done: later reports are ignored";
    EXPECT_EQ(Reloads(), 1);
}

TEST_F(BossViewsTest, TheFoxsClipsStartLoopAndLandAndItsTriggerQueuesTheIdleLook) {
    Player({2.0f, 0.0f, 0.0f});
    BossFoxViewBehaviour& fox = Fox();
    engine::ClipPlayer& clips = Clips(fox);
    fox.OnTrigger();
    EXPECT_TRUE(clips.isPlaying("fox_boss_jump_vision"));
    EXPECT_TRUE(Queued(clips, "fox_idle_vision")) << "behind the jump";
    // Eight frames of 0.125 s make up the clip's 1 s; the ninth carries it past the end, so the
    // queued idle look has taken over.
    step(9);  // the 1 s jump ends
    EXPECT_FALSE(clips.isPlaying("fox_boss_jump_vision"));
    EXPECT_TRUE(clips.isPlaying("fox_idle_vision"));

    fox.InsideVisionField(HitOn(*playerBody));
    EXPECT_TRUE(clips.isPlaying("attack_start"));
    EXPECT_TRUE(Queued(clips, "attack_loop"));
    EXPECT_EQ(Signed(fox.transform().eulerAngles().x), 0.0f) << "the fox does not tilt";
    // The starting call already made the first step, so these two bring the leap to its third,
    // where p first exceeds the landing share.
    step(2);
    EXPECT_TRUE(clips.isPlaying("attack_end")) << "a leap of 2 / 6 s lands from p > 0.87: on its third step";
}

TEST_F(BossViewsTest, TheCatTiltsBeforeItsLeapAndAcrossItMirroredToo) {
    // The plain cat tilts from 0 to -30 before the leap and swings to 30 across it; the mirrored
    // cat does the same with the signs turned round.
    struct Case {
        bool mirrored;
        float start;
    };
    for (const Case c : {Case{false, -30.0f}, Case{true, 30.0f}}) {
        SCOPED_TRACE(c.mirrored ? "mirrored" : "plain");
        backend().setDelta(0.05f);
        step();
        Player({4.0f, 0.0f, 0.0f});
        BossCatViewBehaviour& cat = Cat({}, c.mirrored);
        EXPECT_EQ(cat.startRotation, c.start);
        EXPECT_EQ(cat.endRotation, -c.start);
        const std::string s = c.mirrored ? "_mirrored" : "";
        cat.InsideVisionField(HitOn(*playerBody));
        EXPECT_TRUE(Clips(cat).isPlaying("cat_jump" + s));
        EXPECT_TRUE(Queued(Clips(cat), "cat_fly" + s)) << "a cross-fade behind the jump";
        EXPECT_TRUE(player->isFreezePosition());
        EXPECT_FALSE(cat.leaping()) << "it waits for the jump clip's event";
        EXPECT_EQ(Signed(cat.transform().eulerAngles().x), 0.0f) << "t = 0";
        // Frame times of 0.05: t = 0.05, 0.1, 0.15 set 1/4, 2/4, 3/4 of the tilt; t reaches 0.2
        // after the fourth step, which ends the routine without a further turn.
        step(3);
        // Three quarters of the tilt is the most that is ever set: -22.5 for the plain cat. The
        // next three steps must leave it there.
        EXPECT_NEAR(Signed(cat.transform().eulerAngles().x), c.start * 0.75f, 1e-3f);
        step(3);
        EXPECT_NEAR(Signed(cat.transform().eulerAngles().x), c.start * 0.75f, 1e-3f) << "ended at t >= 0.2";
        cat.OnJumpStarted();
        ASSERT_TRUE(cat.leaping());
        cat.OnJumpStarted();  // a second event starts no second leap
        // A leap of 4 takes 1 s, so the first step of 0.05 s gives p = 0.05 and a tilt of -30 + 60
        // x 0.05 = -27. Had the second event restarted or advanced the leap, this value or the
        // single reload below would be off.
        EXPECT_NEAR(Signed(cat.transform().eulerAngles().x), engine::lerp(c.start, -c.start, 0.05f), 1e-3f);
        while (cat.leaping()) step();
        EXPECT_NEAR(Signed(cat.transform().eulerAngles().x), -c.start, 1e-3f);
        EXPECT_EQ(Reloads(), 1);
        Clear(cat);
    }
}

// This leap moves by Speed x frame time, here 5 x 0.1 = 0.5 a frame, rather than over a fixed
// flight time. It brings the cat's origin, not its mouth, to the player: the fourth position is x
// = -2.
TEST_F(BossViewsTest, TheOlderLeapRunsAtSpeedTiltsAcrossAndKillsOnArrival) {
    backend().setDelta(0.1f);
    step();
    Player({-2.0f, 0.0f, 0.0f});  // the plain cat leaps toward smaller x
    BossCatViewBehaviour& cat = Cat({});
    cat.Speed = 5.0f;
    cat.InsideVisionField(HitOn(*playerBody));
    cat.JumpToTarget();
    // Steps of 0.5: remaining 1.5, 1.0, 0.5, 0.0 (then x is no longer above the end's).
    std::vector<float> xs, tilts;
    int landAt = 0;
    engine::Vec2 arrival;  // in the frame of the arrival, before the bodies meet
    for (int frame = 1; frame <= 5; ++frame) {
        if (frame == 5) arrival = BodyOf(cat).velocity();
        xs.push_back(cat.transform().position().x);
        tilts.push_back(Signed(cat.transform().eulerAngles().x));
        if (landAt == 0 && Clips(cat).isPlaying("cat_land")) landAt = frame;
        step();
    }
    EXPECT_NEAR(xs[0], -0.5f, 1e-5f) << "Speed x frame time";
    EXPECT_NEAR(xs[3], -2.0f, 1e-5f);
    // The tilt follows the share of the way covered: after 0.5 of 2 that is a quarter, so -30 + 60
    // x 0.25 = -15.
    EXPECT_NEAR(tilts[0], engine::lerp(-30.0f, 30.0f, 0.25f), 1e-3f);
    EXPECT_NEAR(tilts[3], 30.0f, 1e-3f);
    // What remains is 1.5, 1.0 and then 0.5 after the first three frames, so the landing clip
    // starts on the third.
    EXPECT_EQ(landAt, 3) << "the first remaining distance below 0.7";
    EXPECT_TRUE(player->isDead());
    EXPECT_FALSE(player->hasBitten()) << "a kill, no bite";
    EXPECT_EQ(Reloads(), 0);
    EXPECT_NEAR(arrival.x, -5.0f * 0.5f, 1e-5f);
    EXPECT_NEAR(arrival.y, 0.0f, 1e-5f);
    EXPECT_EQ(BodyOf(cat).type(), engine::BodyType2D::Dynamic);
}

// The older leap normally ends when x has reached the target's. In these cases x never gets there:
// the step is rounded away, is zero or points away from the target. Unless the leap also ended on
// lack of progress, it would run forever.
TEST_F(BossViewsTest, AnOlderLeapThatNoLongerClosesInEnds) {
    struct Case {
        const char* name;
        Vec3 target;
        float speed;
    };
    // Straight up at a far x: the x step of 1e-8 is lost to rounding at x = 1000.
    const Case cases[] = {{"near vertical", {999.99994f, 3.0f, 0.0f}, 6.0f},
                          {"no speed", {-2.0f, 0.0f, 0.0f}, 0.0f},
                          {"backwards", {-2.0f, 0.0f, 0.0f}, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player(c.target);
        BossCatViewBehaviour& cat = Cat({1000.0f, 0.0f, 0.0f});
        cat.Speed = c.speed;
        cat.InsideVisionField(HitOn(*playerBody));
        cat.JumpToTarget();
        // Sixty frames are 7.5 s, far more than the 3 units of height need at speed 6.
        step(60);
        EXPECT_TRUE(player->isDead()) << "the leap ended";
        EXPECT_TRUE(BodyOf(cat).simulated());
        Clear(cat);
    }
}

// The field shows only while the boss's entity is in the visibility range; a real field's ray on
// the player's body is the sighting.
TEST_F(BossViewsTest, OutOfRangeTheFieldIsHiddenAndSilentAndALeapGoesOn) {
    Player({2.0f, 0.0f, 0.0f});
    // The fox and its child field are both created within one wake batch, and the fox is linked
    // only after the batch has ended; visionNode() is then expected to be that field.
    world().beginWakeBatch();
    engine::SceneObject& o = world().create("Fox");
    o.add<engine::Body2D>().setGravityScale(0.0f);
    auto& clips = o.add<engine::ClipPlayer>();
    clips.playOnEnable = false;
    for (const char* c : {"attack_start", "attack_loop", "attack_end"}) clips.addClip(MakeClip(c));
    auto& fox = o.add<BossFoxViewBehaviour>();
    auto& field = world().create("Eye", &o.transform()).add<CircleShapeGenerator>();
    field.Radius = 5.0f;
    field.Angle = 360.0f;
    // At a distance of 2, rays 1 degree apart are about 0.035 from each other, and the player's
    // body is 0.2 wide, so about five of them hit it.
    field.SegmentCount = 360;  // rays 1 degree apart: a few meet the player's body
    field.EventLayer = 1 << 8;
    world().endWakeBatch();
    GameEntity* e = game.CreateEntity();
    e->AddVisibilityRange(-5.0f, 5.0f);
    // The flag is set by hand, as no system here compares the range with a position. It is false
    // before Link, so the field has to be hidden from the start.
    e->isInVisibilityRange(false);
    fox.Link(e, contexts);
    views.push_back(&fox);
    EXPECT_EQ(fox.visionNode(), &field);
    step(3);
    EXPECT_FALSE(field.enabled());
    EXPECT_FALSE(fox.leaping()) << "hidden: silent";

    e->isInVisibilityRange(true);
    // Changing the flag alone does not reach the view; running the event systems tells its
    // listeners. The step after it lets the field cast its rays.
    events.Execute();
    step();
    ASSERT_TRUE(fox.leaping()) << "shown: its ray met the player";
    // Leaving the range during the flight may only switch off the field. The leap belongs to the
    // boss and must still come to its end and ask for the reload.
    e->isInVisibilityRange(false);
    events.Execute();
    EXPECT_FALSE(field.enabled());
    step(5);
    EXPECT_FALSE(fox.leaping());
    EXPECT_EQ(Reloads(), 1) << "the leap went on out of range and ended in the bite";
}

TEST_F(BossViewsTest, WithoutAFieldNoAttackAndMissingContentIsReportedOnceByName) {
    Player({2.0f, 0.0f, 0.0f});
    GameEntity* e = game.CreateEntity();
    e->AddVisibilityRange(-5.0f, 5.0f);
    // No clips, no mouth and no field. The entity does have a visibility range, so the absent
    // range listener is due to the missing field and not to the entity.
    BossCatViewBehaviour& cat = MakeBoss<BossCatViewBehaviour>({}, {}, false, false, e);
    EXPECT_EQ(cat.visionNode(), nullptr);
    EXPECT_FALSE(e->hasInVisibilityRangeListener()) << "no field: no range events";
    step(5);
    EXPECT_EQ(Reloads(), 0) << "no field reports, so no attack";

    // Reported and carried on: no clips, no mouth.
    cat.InsideVisionField(HitOn(*playerBody));
    cat.OnJumpStarted();
    // The leap of 2 takes 0.5 s, four frames at 0.125 s; the limit of 10 only keeps the test from
    // hanging if it does not end.
    for (int frame = 0; frame < 10 && cat.leaping(); ++frame) step();
    EXPECT_EQ(log().count(engine::LogLevel::Warning, "BossCatViewBehaviour on Boss has no clip \"cat_jump\""), 1);
    EXPECT_EQ(log().count(engine::LogLevel::Warning, "BossCatViewBehaviour on Boss has no BiteTransform"), 1);
    EXPECT_EQ(log().count(engine::LogLevel::Warning, "BossCatViewBehaviour on Boss has no clip \"cat_land\""), 1);
    EXPECT_EQ(Reloads(), 1) << "the attempt ends all the same";
    EXPECT_FALSE(player->hasBitten()) << "nothing to hang from";
    // With no mouth there is no offset to subtract, so the cat ends at x = 2 and not at 1.5.
    EXPECT_NEAR(cat.transform().position().x, 2.0f, 1e-5f) << "its origin is on the player";
}

TEST_F(BossViewsTest, AReloadMidLeapEndsItAndABiteWithoutAPlayerStillReloads) {
    Player({4.0f, 0.0f, 0.0f});
    BossFoxViewBehaviour& fox = Fox();
    fox.InsideVisionField(HitOn(*playerBody));
    step(2);
    ASSERT_TRUE(fox.leaping());
    fox.Unlink();  // the level goes: its view unlinks
    EXPECT_FALSE(fox.leaping());
    // These steps would be enough for the rest of the 4 unit flight, so no reload and no bite
    // means that the leap was really dropped and not just delayed.
    step(10);
    EXPECT_EQ(Reloads(), 0);
    EXPECT_FALSE(player->hasBitten());

    // A new link counts as a new life: the same fox accepts a sighting again, although it had
    // already begun an attack.
    fox.Link(game.CreateEntity(), contexts);
    fox.InsideVisionField(HitOn(*playerBody));
    step(2);
    player->Destroy();  // gone mid-leap; the entity is pooled and may come back as another
    // Made straight after the player was destroyed, so the pool may hand out the same object
    // again. A boss that kept a bare pointer to its target would then bite this entity, which the
    // hasBitten check below rules out.
    GameEntity* reused = game.CreateEntity();
    step(10);
    EXPECT_FALSE(fox.leaping());
    EXPECT_EQ(Reloads(), 1);
    EXPECT_FALSE(reused->hasBitten());
    EXPECT_TRUE(BodyOf(fox).simulated());
}

}  // namespace
}  // namespace bix
