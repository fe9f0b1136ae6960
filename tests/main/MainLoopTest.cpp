/*
 * Steps the game's system tree frame by frame and checks what each frame leaves in the ECS
 * contexts. The fixture owns the contexts, a clock set by hand, an analytics recorder and the
 * tree's root, and `Frame` advances the clock and then runs one step. Tests write requests into a
 * context, run frames and read back the flags, entities, ticks or events. Since mode switching
 * stands first in the tree, a request made before a frame is answered in that frame, while one
 * made by a later system of the tree waits for the next. The helpers at the top flatten the tree
 * into names, so that its order can be compared with a written list.
 */
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Analytics.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Log.h"
#include "engine/platform/App.h"
#include "engine/scene/World.h"
#include "engine/testing/SyntheticSound.h"
#include "generated/Contexts.h"
#include "main/Core.h"
#include "model/contexts/input/InputContextExtension.h"
#include "presentation/audio/AudioManager.h"
#include "ui/screens/CanvasGUIBehaviour.h"

namespace bix {
namespace {

// Takes the object's dynamic type through `typeid` on a reference, so a system seen as `ISystem`
// still gives its concrete class. The leading namespace is cut off: `bix::AttackSystem` becomes
// `AttackSystem`. A name that cannot be demangled stays in its mangled form instead of failing.
std::string ShortName(const ISystem& system) {
    int status = 0;
    // With a null buffer passed in, the demangler allocates the result with malloc, so this
    // function owns it and must release it with free, not delete.
    char* raw = abi::__cxa_demangle(typeid(system).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw != nullptr ? raw : typeid(system).name();
    // The text has been copied into `name` by now. On a failed demangling `raw` is null, which
    // free accepts.
    std::free(raw);
    // `rfind` with position 0 can match only at the very start, so it serves as a prefix test; the
    // 5 is the length of `bix::`.
    if (name.rfind("bix::", 0) == 0) name = name.substr(5);
    return name;
}

// Reads a group's execute list from outside (the accessor is protected).
struct ExecuteList : Systems {
    // A derived class may name a protected member of its base through itself, and the resulting
    // member pointer can then be applied to any `Systems`. That is why `group` need not be an
    // `ExecuteList`, and no object of this type is made.
    static const std::vector<IExecuteSystem*>& of(const Systems& group) {
        return (group.*(&ExecuteList::executeSystems))();
    }
};

// The tree's nodes in execution order, depth first; generated event features are not opened.
void Walk(const Systems& group, std::vector<std::string>& out) {
    // A group's name is pushed before its children are visited, so each parent stands directly
    // ahead of its own subtree in `out`.
    for (IExecuteSystem* system : ExecuteList::of(group)) {
        out.push_back(ShortName(*system));
        // The cast gives null for a plain system, which is then a leaf. A group whose name
        // contains `EventSystems` is listed but not entered, as its children are generated.
        // `out.back()` is still this node's own name here, because it is read before the recursion
        // adds more.
        const auto* nested = dynamic_cast<const Systems*>(system);
        if (nested != nullptr && out.back().find("EventSystems") == std::string::npos) Walk(*nested, out);
    }
}

// Keeps the value of every tick it is told of, in order of arrival, so a test can check both how
// many ticks came and how large each was. It is registered by its address and so has to outlive
// the frames that are run with it.
class CommandTickProbe final : public ICommandAnyTickListener {
public:
    void OnAnyTick(CommandEntity*, float tick) override { ticks.push_back(tick); }
    std::vector<float> ticks;
};

// A screen shown while the game is playing, as the in-game screens are.
class PlayingScreen final : public CanvasGUIBehaviour {
public:
    // Borrows the rule of a real in-game screen from the screen table instead of writing one here,
    // so the test follows any change to that rule. The entry is used without a null check: the
    // name must stay in the table.
    std::optional<VisibilityCollectors> GetVisibilityTrigger(Contexts& ctxs) override {
        return ModeRule(ctxs.meta(), FindScreen("PlayerTouchControllerGUI")->rule);
    }
};

// Each test gets fresh contexts and a fresh tree. Members are built in the order they are
// declared, so `core` has to stay below `contexts`, `clock` and `analytics`, which are passed to
// its constructor.
class MainLoopTest : public ::testing::Test {
protected:
    // Takes the tree down while the world, the clock and the contexts it worked on are all still
    // alive.
    void TearDown() override { core.reset(); }
    // One engine frame of `delta` seconds, then one step of the tree.
    void Frame(float delta = 0.02f) {
        // The clock goes first, so the tick made during the step carries this frame's `delta` and
        // not that of the frame before.
        clock.beginFrame(delta, 0.0);
        core->Step();
    }
    // Flags such as a mode or a request each live on an entity of their own, so this count also
    // reveals a request that was left behind. The cast lets it be compared with plain int
    // literals.
    int Count(MetaContext& meta) { return static_cast<int>(meta.GetEntities().size()); }

    engine::World world;  // the physics pass steps its world
    engine::FrameClock clock;
    engine::RecordingAnalytics analytics;
    // Holds what is logged while the fixture lives; the test of two scene commands in one frame
    // looks for its message here.
    engine::ScopedLogCapture logs;
    Contexts contexts;
    std::unique_ptr<Core> core = std::make_unique<Core>(contexts, clock, analytics);
    MetaContext& meta = contexts.meta();
};

// The whole list is compared, so a system that is added, dropped or moved fails the test. Whoever
// changes the tree on purpose must put the name at the same place here.
TEST_F(MainLoopTest, TreeRunsItsSystemsInTheirFixedOrder) {
    std::vector<std::string> order;
    Walk(*core, order);
    // Reads depth first: `ContextSwitching` is a group, `ContextSwitchingSystems` the group within
    // it, and the three `Switch...` systems its leaves. The order carries rules that later tests
    // rely on: mode switching before input, and input before logic.
    const std::vector<std::string> expected = {"ContextSwitching",
                                               "ContextSwitchingSystems",
                                               "SwitchSimulationModeSystem",
                                               "SwitchSceneStateSystem",
                                               "SwitchGameStateSystem",
                                               "Inputs",
                                               "InputSystems",
                                               "RealTimeSimulationFeature",
                                               "RealTimeSimulationSystem",
                                               "TimeInputSystem",
                                               "GameInputSystems",
                                               "TouchInputSystem",
                                               "SelectMainTouchSystem",
                                               "TouchPressedToPlayerInputSystem",
                                               "TouchPositionToPlayerInputSystem",
                                               "TouchReleasedToPlayerInputSystem",
                                               "TouchToPlayerAttackSystem",
                                               "NormalizePlayerInputSystem",
                                               "ReleasePlayerInputSystem",
                                               "InputFinishActiveCinematicSystem",
                                               "PlayerMovementInputSystem",
                                               "PlayerMovementInputReleasedSystem",
                                               "PlayerAttackInputSystem",
                                               "PlayerDefendInputSystem",
                                               "PlayerStopDefendInputSystem",
                                               "InputScenaSceneFeature",
                                               "ValidateSwitchSceneSystem",
                                               "InitiateSwitchSceneSystem",
                                               "CommandSystems",
                                               "ClearCheckpointSystem",
                                               "CommandChangeSceneSystem",
                                               "CommandScenaSceneFeature",
                                               "SetActiveSceneSystem",
                                               "Logic",
                                               "LoadingSystems",
                                               "DatabaseSystems",
                                               "PlayerPrefsSystems",
                                               "SavePlayerPrefsSystem",
                                               "ValidatePlayerPrefsSystem",
                                               "MusicChangedSystem",
                                               "SoundChangedSystem",
                                               "PhysicsSystems",
                                               "ScreenPositionUpdateSystem",
                                               "PlayerPositionUpdateSystem",
                                               "AlienPositionUpdateSystem",
                                               "SnapToGroundSystem",
                                               "CheckForHorizontalBlockageSystem",
                                               "FreezePositionSystem",
                                               "UnFreezePositionSystem",
                                               "AssingBodyTypeSystem",
                                               "AssingGravityScaleSystem",
                                               "ApplyPositionSystem",
                                               "ApplyVelocitySystem",
                                               "PhysicsUpdateSystem",
                                               "CalculatePlayerDistanceSystem",
                                               "VelocityUpdateSystem",
                                               "PositionUpdateSystem",
                                               "RotationUpdateSystem",
                                               "FilterContactsSystem",
                                               "MenuSystems",
                                               "GameSystems",
                                               "ActivateCinematicSystem",
                                               "OnActiveCinematicSystem",
                                               "RemoveActivateFromCinematicEntitySystem",
                                               "OnCinematicFinishedSystem",
                                               "AutoUpdatePositionSystem",
                                               "CheckBossTriggerSystem",
                                               "CheckInRangeSystem",
                                               "CheckVisibilityInRangeSystem",
                                               "InViewportOverrideRangeSystem",
                                               "EmitAfterDelaySystem",
                                               "CheckOnScreenSystem",
                                               "AssignTargetSystem",
                                               "CameraSectionValidatorSystem",
                                               "CameraMovingStateSystem",
                                               "MoveForwardSystem",
                                               "PatrolDroneSpeedSystem",
                                               "WaypointTraversalSystem",
                                               "ConvertPlayerMaxHealthToHealthSystem",
                                               "ConvertMaxHealthToHealthSystem",
                                               "ApplyDamageReductionSystem",
                                               "AttackSystem",
                                               "ApplyHealSystem",
                                               "ApplyExplosionDamageSystem",
                                               "ApplyDamageSystem",
                                               "ApplySpawnCostSystem",
                                               "ApplyPlayerMoveCostSystem",
                                               "ApplyAlienMoveCostSystem",
                                               "OnCheckpointCollisionSystem",
                                               "OnMapEndCollisionSystem",
                                               "LerpWithDurationSystem",
                                               "LerpSinEaseOutProgressSystem",
                                               "LerpPositionToPositionSystem",
                                               "CameraLerpBoundariesSystem",
                                               "LerpViewportSystem",
                                               "LerpFinishSystem",
                                               "HideEntityOnLerpFinishedSystem",
                                               "KillTargetOnLerpFinishedSystem",
                                               "RemoveMovingOnLerpFinishedSystem",
                                               "SpawnDamagedAssetSystem",
                                               "DamagedSystem",
                                               "OutOfHealthSystem",
                                               "Level15BossFightFeature",
                                               "KillPlayerWhenOutOfScreenSystem",
                                               "FinalBossVisionRandomTargetSystem",
                                               "FinalBossVisionTargetPlayerSystem",
                                               "FinalBossVisionSweepSystem",
                                               "SightSystem",
                                               "SightTargetSeenSystem",
                                               "OnMapFinishSystem",
                                               "DropFoodSystem",
                                               "KillPlayerOnEnemyContactSystem",
                                               "DestroyContactEntitySystem",
                                               "SpawnDeathAssetSystem",
                                               "DelayReloadWhenAlienPlayerDiesSystem",
                                               "CooldownSystem",
                                               "InvokeAfterCooldownFinishedSystem",
                                               "ReloadMapOnPlayerDeathSystem",
                                               "ReloadMapSystem",
                                               "DestroyDeadEntitiesSystem",
                                               "DatabaseEventSystems",
                                               "GameEventSystems",
                                               "MetaEventSystems",
                                               "CommandEventSystems",
                                               "InputEventSystems",
                                               "PlayerPrefsEventSystems",
                                               "ScenaSystems",
                                               "ScenaViewFeature",
                                               "LoadVisibleEntityPrefabSystem",
                                               "HideInvisibleEntityPrefabSystem",
                                               "UnlinkEntitySystem",
                                               "AssignFreeGameObjectsToRequestSystem",
                                               "SetupViewBehaviourSystem",
                                               "LinkEntitySystem",
                                               "LoadPrefabSystem",
                                               "CreateGameObjectsFromPrefabSystem",
                                               "View_DestroyPreloadEntitiesSystem",
                                               "View_DestroyEntitiesSystem",
                                               "ScenaAudioFeature",
                                               "PlaySpawnSoundSystem",
                                               "PlayDeathSoundSystem",
                                               "PlayFoodSpawnSoundSystem",
                                               "ScenaAnalyticsFeature",
                                               "TrackLevelStartSystem",
                                               "TrackLevelFinishedSystem",
                                               "TrackLevelFailedSystem",
                                               "TrackDeathPositionSystem",
                                               "ScenaUIFeature",
                                               "EventTriggerInvokerSystem",
                                               "ReactiveUIInvokerSystem",
                                               "DestroyEntitySystem"};
    EXPECT_EQ(order, expected);
}

TEST_F(MainLoopTest, FirstFrameRunsOnlyTheAlwaysOnGroupsAndTheClock) {
    EXPECT_TRUE(meta.isInRealTimeMode());
    // The one entity is the real-time flag, which is set as the tree is constructed, before any
    // frame has run.
    EXPECT_EQ(Count(meta), 1);
    Frame();
    // Indices follow the order of the children: 0 is `ContextSwitching`, 1 `Inputs`, 2 `Logic`.
    // The size is asserted first, because the lines below index up to 4 and would read past the
    // end of a shorter list.
    const std::vector<Processor*>& logic = core->Processors()[2]->Processors();
    ASSERT_EQ(logic.size(), 5u);
    EXPECT_FALSE(logic[0]->enabled());                                                // LoadingSystems
    EXPECT_TRUE(logic[1]->enabled());                                                 // PhysicsSystems
    EXPECT_FALSE(logic[2]->enabled());                                                // MenuSystems
    EXPECT_FALSE(logic[3]->enabled());                                                // GameSystems
    EXPECT_TRUE(logic[4]->enabled());                                                 // ScenaSystems
    EXPECT_TRUE(core->Processors()[1]->Processors()[0]->Processors()[0]->enabled());  // the clock
    // The touch road waits for the game scene.
    const Processor* touchRoad = core->Processors()[1]->Processors()[0]->Processors()[1];
    EXPECT_FALSE(touchRoad->enabled());
    // The Command tick lives only within the step that makes it, so nothing remains in this
    // context once the step returns.
    EXPECT_EQ(contexts.command().GetEntities().size(), 0u);
}

// Covers the scale at 1, at one half and at 0. With a scale of 0 a tick still arrives in each
// frame, with the value 0, so listeners keep being called while time stands still.
TEST_F(MainLoopTest, TickFlowsFromInputToCommandScaledByTheTimeScale) {
    CommandTickProbe probe;
    CommandEntity* listener = contexts.command().CreateEntity();
    listener->AddCommandAnyTickListener(&probe);
    // Keeps the listener through the Command cleanup. Without the flag it would be removed along
    // with the frame's own Command entities and would hear no later tick.
    listener->isPersistent(true);
    Frame(0.02f);
    clock.setScale(0.5f);
    Frame(0.02f);
    clock.setScale(0.0f);
    Frame(0.02f);
    Frame(0.02f);
    // Exact comparison holds here: halving a float only changes its exponent, so 0.02f times 0.5f
    // is precisely 0.01f.
    EXPECT_EQ(probe.ticks, (std::vector<float>{0.02f, 0.01f, 0.0f, 0.0f}));
    // This frame's Input tick outlives the frame and is cleaned up by the next one.
    int inputTicks = 0;
    for (InputEntity* e : contexts.input().GetEntities()) inputTicks += e->hasTick() ? 1 : 0;
    EXPECT_EQ(inputTicks, 1);
    EXPECT_EQ(contexts.command().GetEntities().size(), 1u);  // only the persistent listener
}

TEST_F(MainLoopTest, TwoInputTicksOfAFrameMakeOneCommandTickOfTheirSum) {
    CommandTickProbe probe;
    contexts.command().CreateEntity()->AddCommandAnyTickListener(&probe);
    // The listener is the only Command entity at this point, so index 0 is sure to be it.
    contexts.command().GetEntities()[0]->isPersistent(true);
    // A tick made by hand joins the clock's own in the same frame: 0.25 + 0.125 = 0.375. All three
    // are exact in binary, so the sum can be compared with equality.
    contexts.input().CreateEntity()->AddTick(0.25f);
    Frame(0.125f);
    EXPECT_EQ(probe.ticks, (std::vector<float>{0.375f}));
    // Without the real-time mode and other ticks, no Command tick is made.
    meta.isSwitchToReplayMode(true);
    // The switch is made at the start of this frame, ahead of the clock, so already this frame
    // adds no tick. The Input tick left over from the frame before is not passed on a second time
    // either, which is why the probe still holds one value after two frames.
    Frame();
    EXPECT_FALSE(meta.isInRealTimeMode());
    EXPECT_TRUE(meta.isInReplayMode());
    Frame();
    EXPECT_EQ(probe.ticks.size(), 1u);
}

// Starts from 151 entities, one of them persistent, and expects 2 after the frame.
TEST_F(MainLoopTest, InputCleanupKeepsPersistentAndLateEntitiesAndNeverStallsOnACrowd) {
    InputEntity* kept = contexts.input().CreateEntity();
    kept->isPersistent(true);
    // More than the usual hundred Input entities in one frame.
    for (int i = 0; i < 150; ++i) contexts.input().CreateEntity();
    ASSERT_NO_THROW(Frame());
    // Left: the persistent one and this frame's tick, made after the snapshot.
    EXPECT_EQ(contexts.input().GetEntities().size(), 2u);
    // The count alone would not tell which entities survived, so the persistent one is asked
    // directly.
    EXPECT_TRUE(kept->isEnabled());
    // In the second frame the old tick is cleaned up and a new one takes its place, so the count
    // stays at 2 and does not grow with each frame.
    ASSERT_NO_THROW(Frame());
    EXPECT_EQ(contexts.input().GetEntities().size(), 2u);
}

// Walks through the game state modes. A mode that comes into force takes the previous one off, and
// the request flag is used up in the same frame, so it does not act again later.
TEST_F(MainLoopTest, GameStateRequestsTakeEffectAtTheStartOfTheNextFrame) {
    meta.isSwitchToPlayingMode(true);
    Frame();
    ASSERT_TRUE(meta.isInPlayingMode());

    meta.isSwitchToPausedMode(true);
    Frame();
    EXPECT_TRUE(meta.isInPausedMode());
    EXPECT_FALSE(meta.isInPlayingMode());
    EXPECT_FALSE(meta.isSwitchToPausedMode());

    // Two requests in one frame: the last one applied decides.
    meta.isSwitchToPausedMode(true);
    // Paused is already in force here, so ending in Playing shows that the Playing request was
    // applied after the other.
    meta.isSwitchToPlayingMode(true);
    Frame();
    EXPECT_TRUE(meta.isInPlayingMode());
    EXPECT_FALSE(meta.isInPausedMode());

    // A request for the mode in force keeps the flag's entity.
    MetaEntity* playing = meta.inPlayingModeEntity();
    meta.isSwitchToPlayingMode(true);
    Frame();
    // Compares the entity itself, since the flag alone would also read true if it had been taken
    // off and put on a new entity.
    EXPECT_EQ(meta.inPlayingModeEntity(), playing);
    // Exactly two entities also means that every request made so far has been removed.
    EXPECT_EQ(Count(meta), 2);  // InRealTimeMode and InPlayingMode

    meta.isSwitchToDeadMode(true);
    Frame();
    EXPECT_TRUE(meta.isInDeadMode());
    EXPECT_FALSE(meta.isInPlayingMode());
}

TEST_F(MainLoopTest, AModeRequestedInAFrameShowsItsScreenInTheNextOne) {
    engine::SceneObject& object = world.create("Screen");
    PlayingScreen& screen = object.add<PlayingScreen>();
    // Ties the screen to the contexts; from here on its visibility follows the mode rule, and the
    // frame below leaves it hidden because the game is not playing.
    screen.Initialize(contexts);
    Frame();
    EXPECT_FALSE(object.activeSelf());
    // What a button of frame F asks for.
    meta.isSwitchToPlayingMode(true);
    // Raising the request does nothing by itself. The screen waits for the mode, which is set only
    // when the tree runs.
    EXPECT_FALSE(screen.isVisible);
    // One step is enough for both: the mode is set at its start, and the screen is shown later in
    // the same step.
    Frame();
    EXPECT_TRUE(screen.isVisible);
    EXPECT_TRUE(object.activeSelf());
    // Left alone, the object would live until the world is destroyed. The world is the fixture's
    // first member and so goes last, after the contexts the screen was initialized with.
    world.destroyNow(object);
}

TEST_F(MainLoopTest, SceneModeSetByContextSwitchingEnablesItsGroupInTheSameFrame) {
    meta.isSwitchToGameSceneMode(true);
    Frame();
    EXPECT_TRUE(meta.isInGameSceneMode());
    // `Logic` runs after `ContextSwitching` in the same step, so the group sees the new scene mode
    // at once and is initialized without a frame's delay.
    EXPECT_TRUE(core->Processors()[2]->Processors()[3]->initialized());  // GameSystems
    // Its entry step asked for Playing; that request takes effect in the next frame.
    EXPECT_TRUE(meta.isSwitchToPlayingMode());
    EXPECT_FALSE(meta.isInPlayingMode());
    Frame();
    EXPECT_TRUE(meta.isInPlayingMode());

    // Leaving and entering again requests Playing again.
    meta.isSwitchToMenuSceneMode(true);
    Frame();
    EXPECT_FALSE(core->Processors()[2]->Processors()[3]->enabled());
    EXPECT_TRUE(meta.isSwitchToMenuMode());
    Frame();
    EXPECT_TRUE(meta.isInMenuMode());
    // `GameSystems` was initialized at the first entry, yet its entry step has to run at every
    // entry. Otherwise the game would come back from the menu still in the Menu mode.
    meta.isSwitchToGameSceneMode(true);
    Frame();
    EXPECT_TRUE(meta.isSwitchToPlayingMode());
}

// Enters the game, leaves for the menu and enters again, comparing which sources are playing after
// the first entry and after the last.
TEST_F(MainLoopTest, TheGameMusicStartsAtTheFirstEntryIntoTheGameAndPlaysOnAcrossLaterEntries) {
    AudioItem music;
    // The registry made here holds this item alone, so whatever is heard in the test comes from
    // it. Looping keeps it from running out between the two entries.
    music.Name = "gameplay_music";
    music.Loop = true;
    music.AudioClips.clips.push_back(engine::testing::constantClip(engine::kMixRate, 1000));
    auto registry = std::make_shared<AudioManager>();
    registry->AudioItems = {music};
    AudioManager::SetInstanceFromBundle(registry);
    // Lists the ids of the sources playing right now and skips empty slots. A second play started
    // beside the first would make the list longer, and a stopped one would make it shorter.
    const auto playing = [] {
        std::vector<int> stamps;
        for (const auto& player : AudioManager::AudioSources())
            if (player && player->isPlaying()) stamps.push_back(player->uuid);
        return stamps;
    };

    Frame();
    EXPECT_TRUE(playing().empty()) << "no music outside the game";
    meta.isSwitchToGameSceneMode(true);
    Frame();
    const std::vector<int> first = playing();
    ASSERT_EQ(first.size(), 1u);
    meta.isSwitchToMenuSceneMode(true);
    Frame();
    meta.isSwitchToGameSceneMode(true);
    Frame();
    EXPECT_TRUE(meta.isInGameSceneMode());
    EXPECT_EQ(playing(), first) << "the same play goes on";
    // The registry and its sources are static and outlast the fixture, so they are cleared for the
    // tests that follow.
    AudioManager::ResetForTests();
}

// One persistent and two ordinary entities go in. The Loading mode is set at the start of the step
// and the two are gone by its end, so no further frame is needed.
TEST_F(MainLoopTest, LoadingModeDestroysEveryNonPersistentGameEntityThatFrame) {
    GameEntity* keep = contexts.game().CreateEntity();
    keep->isPersistent(true);
    contexts.game().CreateEntity();
    contexts.game().CreateEntity();
    meta.isSwitchToLoadingSceneMode(true);
    Frame();
    EXPECT_TRUE(meta.isInLoadingSceneMode());
    // An assertion, not an expectation, because the next line reads index 0.
    ASSERT_EQ(contexts.game().GetEntities().size(), 1u);
    EXPECT_EQ(contexts.game().GetEntities()[0], keep);
}

TEST_F(MainLoopTest, AnEntityFlaggedDestroyAndDestroyedElsewhereIsSkipped) {
    GameEntity* e = contexts.game().CreateEntity();
    // The flag asks the tree to destroy the entity, and the direct call then does so before any
    // frame runs. The tree must cope with a marked entity that is already gone; the second frame
    // checks that nothing of it was kept for later.
    e->isDestroy(true);
    e->Destroy();
    EXPECT_NO_THROW(Frame());
    EXPECT_NO_THROW(Frame());
}

TEST_F(MainLoopTest, FirstSceneRequestBecomesACommandLaterOnesThePendingScene) {
    int commands = 0;
    // Counts the commands as they are added, because a Command entity does not last beyond its
    // frame and could not be found afterwards.
    contexts.command()
        .GetGroup(CommandMatcher::ChangeScene())
        .OnEntityAdded.Add([&](GroupBase*, Entity*, int, IComponent*) { ++commands; });
    // The way to the menu takes three frames. The first turns the request into a command and sets
    // ActiveScene, the second sets the scene mode, and the third grants the Menu mode that the
    // menu's entry step asked for. The index is -1 because the menu has no level number.
    InputContextExtension::CreateChangeToMainMenuInput(contexts.input());
    Frame();
    EXPECT_EQ(commands, 1);
    ASSERT_TRUE(meta.hasActiveScene());
    EXPECT_EQ(meta.activeScene()->Scene, Scenes::Menu);
    EXPECT_EQ(meta.activeScene()->Index, -1);
    EXPECT_FALSE(meta.hasNextScene());
    EXPECT_FALSE(meta.isInMenuSceneMode());
    Frame();
    EXPECT_TRUE(meta.isInMenuSceneMode());
    Frame();
    EXPECT_TRUE(meta.isInMenuMode());

    // A scene is active by now, so no command follows and `commands` stays at 1. Of the two
    // requests in the frame, map 5 becomes the pending scene and map 6 is dropped, while
    // ActiveScene remains the menu.
    InputContextExtension::CreateChangeToMapInput(contexts.input(), 5);
    InputContextExtension::CreateChangeToMapInput(contexts.input(), 6);
    Frame();
    EXPECT_EQ(commands, 1);
    ASSERT_TRUE(meta.hasNextScene());
    EXPECT_EQ(meta.nextScene()->Scene, Scenes::Game);
    EXPECT_EQ(meta.nextScene()->Index, 5);
    EXPECT_EQ(meta.activeScene()->Scene, Scenes::Menu);
}

TEST_F(MainLoopTest, SceneCommandsRequestTheirModes) {
    // Puts the command in directly, without an Input request. ActiveScene changes in the same
    // frame and the scene mode in the one after, hence the two frames.
    contexts.command().CreateEntity()->AddChangeScene(Scenes::Game, 7);
    Frame();
    EXPECT_EQ(meta.activeScene()->Index, 7);
    Frame();
    EXPECT_TRUE(meta.isInGameSceneMode());

    // Loading leaves ActiveScene alone.
    contexts.command().CreateEntity()->AddChangeScene(Scenes::Loading, -1);
    Frame();
    Frame();
    EXPECT_TRUE(meta.isInLoadingSceneMode());
    EXPECT_FALSE(meta.isInGameSceneMode());
    EXPECT_EQ(meta.activeScene()->Index, 7);

    // Two commands in one frame are both ignored.
    contexts.command().CreateEntity()->AddChangeScene(Scenes::Game, 8);
    contexts.command().CreateEntity()->AddChangeScene(Scenes::Menu, -1);
    Frame();
    Frame();
    EXPECT_TRUE(meta.isInLoadingSceneMode());
    EXPECT_EQ(meta.activeScene()->Index, 7);
    EXPECT_TRUE(logs.sink.contains("more then one command for change scene wft"));
}

// Each block runs its own frame, and the events pile up in one list that is compared at the end,
// so their order counts as well.
TEST_F(MainLoopTest, AnalyticsReportLevelStartsCompletionAndDeath) {
    meta.ReplaceActiveScene(Scenes::Game, 5);
    Frame();
    // Going to the menu is also reported as a level start, with the index -1.
    meta.ReplaceActiveScene(Scenes::Menu, -1);
    Frame();
    meta.ReplaceActiveScene(Scenes::Game, 5);
    Frame();

    // Two finished entities in one frame give a single `levelComplete 5`.
    contexts.game().CreateEntity()->isMapFinished(true);
    contexts.game().CreateEntity()->isMapFinished(true);
    Frame();

    // An enemy's death adds no event, because only entities flagged as the player are reported.
    GameEntity* enemy = contexts.game().CreateEntity();
    enemy->isDead(true);
    Frame();

    GameEntity* player = contexts.game().CreateEntity();
    player->isPlayer(true);
    // With a position the death gives two events, first `levelFail 5` and then the custom one with
    // the level and the coordinates, in the order of the two tracking systems in the tree.
    player->AddPosition(Vector3{1.0f, 2.5f, -3.0f});
    player->isDead(true);
    Frame();

    // A player without a position still fails the level, but the custom death event is left out,
    // so this frame adds just the last `levelFail 5`.
    GameEntity* bare = contexts.game().CreateEntity();
    bare->isPlayer(true);
    bare->isDead(true);
    Frame();

    EXPECT_EQ(analytics.events, (std::vector<std::string>{
                                    "levelStart 5", "levelStart -1", "levelStart 5", "levelComplete 5", "levelFail 5",
                                    "custom death level_id=5 position=(1, 2.5, -3)", "levelFail 5"}));
}

}  // namespace
}  // namespace bix
