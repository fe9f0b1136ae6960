/*
 * Builds the tree of systems that makes up one frame and fixes the order in which they run. The
 * constructors add their children in that order, so a change to the order of the rules is made
 * there. Time enters as Input entities, is passed on as Command entities, and reaches the
 * tick-driven systems in that form. Core steps all three branches before it cleans up the first,
 * because the cleanup of the input branch destroys entities that Logic may still have to read.
 * Game entities go in two stages: a system raises their Destroy flag, and the last system of Logic
 * destroys them.
 */
#include "main/Core.h"

#include "data/prefs/PlayerPrefsSystems.h"
#include "data/templates/DatabaseSystems.h"
#include "ecs/SingleEntityCollector.h"
#include "gameplay/bosses/FinalBossSystems.h"
#include "gameplay/camera/CameraSystems.h"
#include "gameplay/enemies/WaypointSystems.h"
#include "gameplay/flow/LevelFlowSystems.h"
#include "gameplay/health/HealthSystems.h"
#include "gameplay/movement/MovementSystems.h"
#include "gameplay/physics/AutoUpdatePositionSystem.h"
#include "gameplay/physics/PhysicsSystems.h"
#include "gameplay/timing/TimingSystems.h"
#include "generated/contexts/command/CommandEventSystems.h"
#include "generated/contexts/database/DatabaseEventSystems.h"
#include "generated/contexts/input/InputEventSystems.h"
#include "generated/contexts/meta/MetaEventSystems.h"
#include "generated/contexts/playerPrefs/PlayerPrefsEventSystems.h"
#include "generated/game/GameEventSystems.h"
#include "loop/ScenaUIFeature.h"
#include "main/AnalyticsSystems.h"
#include "main/ClockSystems.h"
#include "main/ModeSystems.h"
#include "presentation/audio/AudioSystems.h"
#include "presentation/sight/SightSystems.h"
#include "presentation/view/ViewSystems.h"
#include "presentation/viewpool/ScenaViewFeature.h"
#include "ui/input/PlayerInputSystems.h"
#include "ui/input/TouchInputSystems.h"

namespace bix {

namespace {
// The one collector of a processor gated on a Meta mode flag.
ProcessorCollectors WhileFlag(Contexts& contexts, const MetaMatcher::MatcherType& flag) {
    // The list holds one collector, made anew for each caller, so the features gated through here
    // do not share collected state even when they watch the same Meta context.
    return {std::make_shared<SingleEntityCollector<MetaEntity>>(contexts.meta(), Added(flag))};
}
}  // namespace

// Inputs is built before Logic, so the real-time flag raised at the end of the InputSystems
// constructor is already set when Logic's collectors are made. The pointers in _children own
// nothing; the shared pointers handed to Add keep the three branches alive.
Core::Core(Contexts& contexts, const engine::FrameClock& clock, engine::Analytics& analytics)
    : Processor(contexts), _warmUp(contexts) {
    auto switching = std::make_shared<ContextSwitching>(contexts);
    auto inputs = std::make_shared<Inputs>(contexts, clock);
    auto logic = std::make_shared<Logic>(contexts, analytics);
    _children = {switching.get(), inputs.get(), logic.get()};
    Add(switching);
    Add(inputs);
    Add(logic);
}

// Two loops rather than one: if each child were cleaned up right after its own step, Inputs would
// destroy this frame's commands, its Command Tick among them, before Logic had stepped. An
// exception in a step skips the remaining steps, the cleanups and the warm-up of that frame.
void Core::Step() {
    for (Processor* child : _children) child->Step();
    for (Processor* child : _children) child->Cleanup();
    _warmUp.AfterStep();
}

// Stepped first, so whatever these systems change is in place for Inputs and Logic within the same
// frame.
ContextSwitching::ContextSwitching(Contexts& contexts) : Processor(contexts) {
    Add(std::make_shared<ContextSwitchingSystems>(contexts));
}

// InputSystems comes before CommandSystems, so a command made from this frame's input already
// exists when the command systems run.
Inputs::Inputs(Contexts& contexts, const engine::FrameClock& clock) : Processor(contexts) {
    Add(std::make_shared<InputSystems>(contexts, clock));
    Add(std::make_shared<CommandSystems>(contexts));
}

InputSystems::InputSystems(Contexts& contexts, const engine::FrameClock& clock)
    : Processor(contexts), _contexts(contexts) {
    _inputEntities.reserve(SnapshotCapacity);
    // The clock has to come before TimeInputSystem. With a scaled delta of 0.02 this feature makes
    // an Input Tick of 0.02, which the next system sums into a Command Tick of 0.02 in the same
    // frame; the other way round, the time would arrive a frame late.
    Add(std::make_shared<RealTimeSimulationFeature>(contexts, clock));
    Add(std::make_shared<TimeInputSystem>(contexts));
    Add(std::make_shared<GameInputSystems>(contexts));
    Add(std::make_shared<InputFinishActiveCinematicSystem>(contexts));
    Add(std::make_shared<PlayerMovementInputSystem>(contexts));
    Add(std::make_shared<PlayerMovementInputReleasedSystem>(contexts));
    Add(std::make_shared<PlayerAttackInputSystem>(contexts));
    Add(std::make_shared<PlayerDefendInputSystem>(contexts));
    Add(std::make_shared<PlayerStopDefendInputSystem>(contexts));
    Add(std::make_shared<InputScenaSceneFeature>(contexts));
    // Last: the clock's processor and its collector exist now, so it runs from the first frame.
    contexts.meta().isInRealTimeMode(true);
}

// The snapshot is taken before the children run, so it leaves out what they create. An Input Tick
// made in frame 5 is missing from frame 5's list, outlives that cleanup, enters the list in frame
// 6 and is destroyed at the end of frame 6.
void InputSystems::Execute() {
    _contexts.input().GetEntities(_inputEntities);
    Processor::Execute();
}

void InputSystems::Cleanup() {
    Processor::Cleanup();
    // Walks the snapshot and not the context, so entities created since the start of the step are
    // left alone.
    for (InputEntity* e : _inputEntities)
        if (!e->isPersistent()) e->Destroy();
    // Drops the pointers to entities just destroyed but keeps the vector's capacity, so the next
    // snapshot of the same size needs no allocation.
    _inputEntities.clear();
}

// While the flag is down this feature makes no Input Tick, so real time stops entering the
// simulation.
RealTimeSimulationFeature::RealTimeSimulationFeature(Contexts& contexts, const engine::FrameClock& clock)
    : Processor(contexts, WhileFlag(contexts, MetaMatcher::InRealTimeMode())) {
    Add(std::make_shared<RealTimeSimulationSystem>(contexts.input(), clock));
}

CommandSystems::CommandSystems(Contexts& contexts) : Feature("Command Systems"), _contexts(contexts) {
    Add(std::make_shared<ClearCheckpointSystem>(contexts));
    Add(std::make_shared<CommandChangeSceneSystem>(contexts));
    Add(std::make_shared<CommandScenaSceneFeature>(contexts));
}

// Unlike InputSystems, this lists the entities at cleanup time, so commands made anywhere in the
// frame, even late in Logic, are gone at its end. A system that stepped before such a command was
// made will not find it in the next frame either, unless it is Persistent.
void CommandSystems::Cleanup() {
    Feature::Cleanup();
    // The buffer is a static list shared by all users of the Command context. It is filled only
    // after the base cleanup has returned, and it gives the loop a list of its own while Destroy
    // changes the context.
    std::vector<CommandEntity*>& buffer = CommandContext::EntityBuffer;
    _contexts.command().GetEntities(buffer);
    for (CommandEntity* e : buffer)
        if (!e->isPersistent()) e->Destroy();
    // Because the buffer is shared and outlives this call, it must not keep pointers to destroyed
    // entities.
    buffer.clear();
}

// The order carries data through the frame: database and preferences come first, then physics and
// the features of the scene modes, then the event systems, and then the Scena features. An event
// system moved ahead of GameSystems would miss that frame's changes until the next one.
Logic::Logic(Contexts& contexts, engine::Analytics& analytics) : Processor(contexts) {
    Add(std::make_shared<LoadingSystems>(contexts));
    Add(std::make_shared<DatabaseSystems>(contexts.database()));
    auto prefs = std::make_shared<PlayerPrefsSystems>(contexts);
    // These two are added from outside, so they run within the preferences branch, after whatever
    // its own constructor has added.
    prefs->Add(std::make_shared<MusicChangedSystem>(contexts));
    prefs->Add(std::make_shared<SoundChangedSystem>(contexts));
    Add(prefs);
    Add(std::make_shared<PhysicsSystems>(contexts));
    Add(std::make_shared<MenuSystems>(contexts));
    Add(std::make_shared<GameSystems>(contexts));
    Add(std::make_shared<DatabaseEventSystems>(contexts));
    Add(std::make_shared<GameEventSystems>(contexts));
    Add(std::make_shared<MetaEventSystems>(contexts));
    Add(std::make_shared<CommandEventSystems>(contexts));
    Add(std::make_shared<InputEventSystems>(contexts));
    Add(std::make_shared<PlayerPrefsEventSystems>(contexts));
    Add(std::make_shared<ScenaSystems>(contexts, analytics));
    // Must stay last. Entities flagged Destroy earlier in the step are still there for the event
    // and Scena systems, and are then removed before the frame ends.
    Add(std::make_shared<DestroyEntitySystem>(contexts));
}

LoadingSystems::LoadingSystems(Contexts& contexts)
    : Processor(contexts, WhileFlag(contexts, MetaMatcher::InLoadingSceneMode())) {
    Add(std::make_shared<CleanUpGameEntitiesSystem>(contexts));
}

MenuSystems::MenuSystems(Contexts& contexts)
    : Processor(contexts, WhileFlag(contexts, MetaMatcher::InMenuSceneMode())) {
    // The request for the menu state is made during Logic's step, when ContextSwitching has
    // already had its turn, so that branch can see it in the next frame at the earliest.
    Add(std::make_shared<InitializeMenuSystem>(contexts));
}

// Position in this list decides timing: what a system writes is seen by those below it in the same
// frame, and by those above it only in the next. Moving a line can therefore delay an effect by
// one frame or let it act on values that are not yet updated.
GameSystems::GameSystems(Contexts& contexts)
    : Processor(contexts, WhileFlag(contexts, MetaMatcher::InGameSceneMode())) {
    Add(std::make_shared<ForceZeroTickSystem>(contexts));
    Add(std::make_shared<InitializeBakedEntitiesSystem>());
    Add(std::make_shared<InitializeGameSystem>(contexts));
    Add(std::make_shared<InitializeCameraSectionSystem>(contexts));
    Add(std::make_shared<InitializeAudioListenerSystem>(contexts));
    Add(std::make_shared<InitializeMusicSystem>());
    Add(std::make_shared<ActivateCinematicSystem>(contexts));
    Add(std::make_shared<OnActiveCinematicSystem>(contexts));
    Add(std::make_shared<RemoveActivateFromCinematicEntitySystem>(contexts));
    Add(std::make_shared<OnCinematicFinishedSystem>(contexts));
    Add(std::make_shared<AutoUpdatePositionSystem>(contexts));
    Add(std::make_shared<CheckBossTriggerSystem>(contexts));
    Add(std::make_shared<ApplyDefaultViewportSystem>(contexts));
    Add(std::make_shared<CheckInRangeSystem>(contexts));
    Add(std::make_shared<CheckVisibilityInRangeSystem>(contexts));
    Add(std::make_shared<InViewportOverrideRangeSystem>(contexts));
    Add(std::make_shared<EmitAfterDelaySystem>(contexts));
    Add(std::make_shared<CheckOnScreenSystem>(contexts));
    Add(std::make_shared<AssignTargetSystem>(contexts));
    Add(std::make_shared<PlayerToCheckpointSystem>(contexts));
    Add(std::make_shared<SkipResurrectionSystem>(contexts));
    Add(std::make_shared<AddCameraTargetSystem>(contexts));
    Add(std::make_shared<CameraSectionValidatorSystem>(contexts));
    Add(std::make_shared<CameraMovingStateSystem>(contexts));
    Add(std::make_shared<MoveForwardSystem>(contexts));
    Add(std::make_shared<PatrolDroneSpeedSystem>(contexts));
    Add(std::make_shared<WaypointTraversalSystem>(contexts));
    Add(std::make_shared<ConvertPlayerMaxHealthToHealthSystem>(contexts));
    Add(std::make_shared<ConvertMaxHealthToHealthSystem>(contexts));
    Add(std::make_shared<ApplyDamageReductionSystem>(contexts));
    Add(std::make_shared<AttackSystem>(contexts));
    Add(std::make_shared<ApplyHealSystem>(contexts));
    Add(std::make_shared<ApplyExplosionDamageSystem>(contexts));
    Add(std::make_shared<ApplyDamageSystem>(contexts));
    Add(std::make_shared<ApplySpawnCostSystem>(contexts));
    Add(std::make_shared<ApplyPlayerMoveCostSystem>(contexts));
    Add(std::make_shared<ApplyAlienMoveCostSystem>(contexts));
    Add(std::make_shared<OnCheckpointCollisionSystem>(contexts));
    Add(std::make_shared<OnMapEndCollisionSystem>(contexts));
    Add(std::make_shared<LerpWithDurationSystem>(contexts));
    Add(std::make_shared<LerpSinEaseOutProgressSystem>(contexts));
    Add(std::make_shared<LerpPositionToPositionSystem>(contexts));
    Add(std::make_shared<CameraLerpBoundariesSystem>(contexts));
    Add(std::make_shared<LerpViewportSystem>(contexts));
    Add(std::make_shared<LerpFinishSystem>(contexts));
    Add(std::make_shared<HideEntityOnLerpFinishedSystem>(contexts));
    Add(std::make_shared<KillTargetOnLerpFinishedSystem>(contexts));
    Add(std::make_shared<RemoveMovingOnLerpFinishedSystem>(contexts));
    Add(std::make_shared<SpawnDamagedAssetSystem>(contexts));
    Add(std::make_shared<DamagedSystem>(contexts));
    Add(std::make_shared<OutOfHealthSystem>(contexts));
    // A feature of its own, nested here so that all its systems run after OutOfHealthSystem and
    // before SightSystem.
    Add(std::make_shared<Level15BossFightFeature>(contexts));
    Add(std::make_shared<SightSystem>(contexts));
    Add(std::make_shared<SightTargetSeenSystem>(contexts));
    Add(std::make_shared<OnMapFinishSystem>(contexts));
    Add(std::make_shared<DropFoodSystem>(contexts));
    Add(std::make_shared<KillPlayerOnEnemyContactSystem>(contexts));
    Add(std::make_shared<DestroyContactEntitySystem>(contexts));
    Add(std::make_shared<SpawnDeathAssetSystem>(contexts));
    Add(std::make_shared<DelayReloadWhenAlienPlayerDiesSystem>(contexts));
    Add(std::make_shared<CooldownSystem>(contexts));
    Add(std::make_shared<InvokeAfterCooldownFinishedSystem>(contexts));
    Add(std::make_shared<ReloadMapOnPlayerDeathSystem>(contexts));
    Add(std::make_shared<ReloadMapSystem>(contexts));
    // The game scene is left.
    Add(std::make_shared<DestroyVisibleEntitiesBeforeSceneLoadSystem>(contexts));
    Add(std::make_shared<UnlinkEntitiesBeforeSceneLoadSystem>(contexts));
    Add(std::make_shared<DestroyDeadEntitiesSystem>(contexts));
}

// Runs after the game and event systems, so it works from the state they leave behind in this
// frame.
ScenaSystems::ScenaSystems(Contexts& contexts, engine::Analytics& analytics) : Processor(contexts) {
    Add(std::make_shared<ScenaViewFeature>(contexts));
    Add(std::make_shared<ScenaAudioFeature>(contexts));
    Add(std::make_shared<ScenaAnalyticsFeature>(contexts, analytics));
    Add(std::make_shared<ScenaUIFeature>(contexts));
}

// Only raises the flag. LoadingSystems is the first child of Logic and DestroyEntitySystem the
// last, so the systems between them still meet these entities. The member list is emptied
// afterwards so that no pointer outlives its entity.
void CleanUpGameEntitiesSystem::Initialize() {
    for (GameEntity* e : _contexts.game().GetEntities(_entities))
        if (!e->isPersistent()) e->isDestroy(true);
    _entities.clear();
}

DestroyEntitySystem::DestroyEntitySystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Destroy())), _game(contexts.game()) {}

// The check is made just before each entity's turn, so it also covers one that went away as a
// result of an earlier Destroy in this loop.
void DestroyEntitySystem::Execute(const std::vector<GameEntity*>& entities) {
    // An entity destroyed by another path after it was flagged is skipped, not destroyed twice.
    for (GameEntity* e : entities)
        if (e->isEnabled()) e->Destroy();
}

}  // namespace bix
