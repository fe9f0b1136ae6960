/*
 * Runs a cinematic view together with the real cinematic systems and checks what ends up on the
 * entity, the scene object and the clip player. Linking the view to an entity sets the start in
 * motion, and a frame of Execute and Cleanup then lets the systems and listeners react. The end
 * takes the same path: the call marks the entity at once and the consequences follow in the next
 * frame. The fixture builds its object in the member initialisers, so the order in which the
 * members are declared is part of the set-up.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/StateAnimator.h"
#include "engine/core/Log.h"
#include "engine/platform/App.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "gameplay/flow/LevelFlowSystems.h"
#include "generated/game/GameEventSystems.h"
#include "presentation/flow/CinematicViews.h"

namespace bix {
namespace {

// A cinematic object that starts itself when it links and plays its default clip, with the
// cinematic systems and the event systems that call its listeners.
class CinematicViewsTest : public ::testing::Test {
protected:
    Contexts contexts;
    GameContext& game = contexts.game();
    Systems systems;
    engine::World world;
    engine::ScopedLogCapture logs;
    std::shared_ptr<engine::Clip> clip = Intro();
    // Members are initialised in the order they are declared: Asleep opens the wake batch here,
    // the three components are added while it is open, and Woken closes it after the last. A
    // component declared below clips would miss the batch.
    engine::SceneObject& object = Asleep("Cinematic");
    AutoStartCinematicEntityListenerBehaviour& autoStart = object.add<AutoStartCinematicEntityListenerBehaviour>();
    CinematicViewBehaviour& view = object.add<CinematicViewBehaviour>();
    engine::ClipPlayer& clips = Woken(object.add<engine::ClipPlayer>());
    GameEntity* cinematic = nullptr;

    static std::shared_ptr<engine::Clip> Intro() {
        auto c = std::make_shared<engine::Clip>();
        c->name = "intro";
        c->length = 5.0f;
        return c;
    }
    // The object's components wake together, once the clip player knows its clip.
    engine::SceneObject& Asleep(std::string name) {
        world.beginWakeBatch();
        return world.create(std::move(name));
    }
    // Reads clip and object, so both must be declared above clips. The player gets its default
    // clip and loses playOnEnable before the batch ends; a clip found playing later was therefore
    // started by the cinematic and not by waking up.
    engine::ClipPlayer& Woken(engine::ClipPlayer& player) {
        player.defaultClip = clip;
        player.playOnEnable = false;
        object.world().endWakeBatch();
        return player;
    }

    void SetUp() override {
        // Systems run in the order they are added. The event systems come last, so that listeners
        // hear of changes the cinematic systems made in the same Execute.
        systems.Add(std::make_shared<ActivateCinematicSystem>(contexts));
        systems.Add(std::make_shared<OnActiveCinematicSystem>(contexts));
        systems.Add(std::make_shared<RemoveActivateFromCinematicEntitySystem>(contexts));
        systems.Add(std::make_shared<OnCinematicFinishedSystem>(contexts));
        systems.Add(std::make_shared<GameEventSystems>(contexts));
        view.CinematicType = CinematicEnumType::Intro;
        view.MuteOtherAudioSources = true;
        view.MoveToNextMapWhenFinished = true;
        view.ActiveStateWhenCinematicOver = false;
    }
    // The screen setting is static and outlives the fixture, so it is put back for the next test.
    void TearDown() override { engine::App::keepScreenOn(false); }
    void Link() {
        cinematic = game.CreateEntity();
        cinematic->isCinematic(true);
        view.Link(cinematic, contexts);
    }
    void Frame() {
        systems.Execute();
        systems.Cleanup();
    }
    int MapsFinished() { return game.GetGroup(GameMatcher::MapFinished()).count(); }
};

TEST_F(CinematicViewsTest, ALinkedCinematicStartsPlaysAndLeadsToTheNextMap) {
    Link();
    // Link alone gets as far as Activate, through the auto start component on the object. Active
    // and the playing clip need the systems, hence the frame that follows.
    EXPECT_TRUE(cinematic->isActivate());
    EXPECT_EQ(cinematic->cinematicType()->Type, CinematicEnumType::Intro);
    EXPECT_TRUE(game.isDisableAudioSource());
    Frame();
    EXPECT_TRUE(cinematic->isActive());
    EXPECT_TRUE(clips.isPlaying("intro"));
    EXPECT_TRUE(object.activeSelf());

    view.OnCinematicEnded();
    EXPECT_TRUE(cinematic->isFinished());
    EXPECT_FALSE(game.isDisableAudioSource());
    // Ending marks the entity and lifts the mute straight away, but the finished map and the dead
    // entity appear only once the systems have run.
    EXPECT_EQ(MapsFinished(), 0);
    Frame();
    EXPECT_TRUE(cinematic->isDead());
    EXPECT_FALSE(object.activeSelf());  // ActiveStateWhenCinematicOver
    EXPECT_EQ(MapsFinished(), 1);
}

TEST_F(CinematicViewsTest, TheClipsOwnEventsStartAndEndTheCinematicByName) {
    // As the game registers the type, so that a clip event on the object reaches it.
    world.catalog().add<CinematicViewBehaviour>("CinematicViewBehaviour");
    view.MoveToNextMapWhenFinished = false;
    Link();
    Frame();
    ASSERT_TRUE(cinematic->isActive());
    // Taken away by hand, so that the flag checked below can only come from the call by name.
    cinematic->isActivate(false);
    EXPECT_EQ(world.catalog().callNamed(object, "StartCinematic"), 1);
    EXPECT_TRUE(cinematic->isActivate());
    Frame();
    EXPECT_EQ(world.catalog().callNamed(object, "OnCinematicEnded"), 1);
    EXPECT_TRUE(cinematic->isFinished());
    Frame();
    EXPECT_TRUE(cinematic->isDead());
}

TEST_F(CinematicViewsTest, AWatchedCinematicVanishesWithoutPlaying) {
    // Watched cinematics are a bit mask. Two kinds are set together, so the intro has to be found
    // among other bits and not by comparing the whole value.
    contexts.playerPrefs().SetCinematicWatched(CinematicEnumType::Intro | CinematicEnumType::HolographicProjection);
    Link();
    Frame();
    EXPECT_FALSE(cinematic->isActive());
    EXPECT_FALSE(object.activeSelf());
    EXPECT_FALSE(clips.isPlaying());
}

TEST_F(CinematicViewsTest, AnAnimatorOnTheObjectIsSwitchedOnInsteadOfTheClip) {
    auto& animator = object.add<engine::StateAnimator>();
    // Switched off before the link, so that finding it enabled afterwards proves the start did it.
    animator.setEnabled(false);
    Link();
    Frame();
    EXPECT_TRUE(animator.enabled());
    EXPECT_FALSE(clips.isPlaying());
}

TEST_F(CinematicViewsTest, StartingAgainAfterAnUnlinkTouchesNothing) {
    Link();
    view.Unlink();
    // Cleared after the unlink: if the view still held the entity, StartCinematic would set the
    // flag again. The last check shows that no dead listener stays behind on the entity either.
    cinematic->isActivate(false);
    view.StartCinematic();
    view.OnCinematicEnded();
    EXPECT_FALSE(cinematic->isActivate());
    EXPECT_FALSE(cinematic->isFinished());
    EXPECT_FALSE(cinematic->hasDeadListener());
}

}  // namespace
}  // namespace bix
