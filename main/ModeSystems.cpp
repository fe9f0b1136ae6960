/*
 * Turns mode requests on the Meta context into mode flags, and moves a scene change from an Input
 * request to either a Command or a pending NextScene. Each switch system copies a request's flags
 * onto its whole group of mode flags, so raising one mode lowers its siblings. ActiveScene decides
 * the scene path: while it is absent, ValidateSwitchSceneSystem forwards a request as a Command,
 * and CommandChangeSceneSystem sets it for Game and Menu. Once it exists,
 * InitiateSwitchSceneSystem fills NextScene instead. The feature classes at the end fix the order
 * in which their systems are added.
 */
#include "main/ModeSystems.h"

#include "engine/core/Log.h"

namespace bix {

// Both matchers feed one collector, so either request wakes the same Execute, with no Filter of
// its own in between.
SwitchSimulationModeSystem::SwitchSimulationModeSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(
          contexts.meta(), {Added(MetaMatcher::SwitchToRealTimeMode()), Added(MetaMatcher::SwitchToReplayMode())})),
      _meta(contexts.meta()) {}

void SwitchSimulationModeSystem::Execute(const std::vector<MetaEntity*>& entities) {
    MetaEntity* request = entities.front();
    // Both flags are written from one request, so a replay request sets InReplayMode and turns
    // InRealTimeMode off in the same pass.
    _meta.isInRealTimeMode(request->isSwitchToRealTimeMode());
    _meta.isInReplayMode(request->isSwitchToReplayMode());
    // Destroyed last, because the lines above still read its flags.
    request->Destroy();
}

SwitchSceneStateSystem::SwitchSceneStateSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(
          contexts.meta(), {Added(MetaMatcher::SwitchToGameSceneMode()), Added(MetaMatcher::SwitchToLoadingSceneMode()),
                            Added(MetaMatcher::SwitchToMenuSceneMode())})),
      _meta(contexts.meta()) {}

void SwitchSceneStateSystem::Execute(const std::vector<MetaEntity*>& entities) {
    // At most one scene-state request arises per frame, so the first is the only one.
    MetaEntity* request = entities.front();
    // For a Game request the three writes are true, false, false. Leaving one out would let an old
    // scene mode stay set beside the new one.
    _meta.isInGameSceneMode(request->isSwitchToGameSceneMode());
    _meta.isInLoadingSceneMode(request->isSwitchToLoadingSceneMode());
    _meta.isInMenuSceneMode(request->isSwitchToMenuSceneMode());
    request->Destroy();
}

SwitchGameStateSystem::SwitchGameStateSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(
          contexts.meta(), {Added(MetaMatcher::SwitchToCinematicMode()), Added(MetaMatcher::SwitchToCreditsMode()),
                            Added(MetaMatcher::SwitchToDeadMode()), Added(MetaMatcher::SwitchToGameCompletedMode()),
                            Added(MetaMatcher::SwitchToLevelSelectorMode()), Added(MetaMatcher::SwitchToMenuMode()),
                            Added(MetaMatcher::SwitchToOptionsMode()), Added(MetaMatcher::SwitchToPausedMode()),
                            Added(MetaMatcher::SwitchToPlayingMode())})),
      _meta(contexts.meta()) {}

void SwitchGameStateSystem::Execute(const std::vector<MetaEntity*>& entities) {
    // With a paused request followed by a playing one, the first pass sets InPausedMode, and the
    // second clears it and sets InPlayingMode. All nine flags are read from the request, so its
    // Destroy has to stay at the end of the pass.
    for (MetaEntity* request : entities) {
        _meta.isInCinematicMode(request->isSwitchToCinematicMode());
        _meta.isInCreditsMode(request->isSwitchToCreditsMode());
        _meta.isInDeadMode(request->isSwitchToDeadMode());
        _meta.isInGameCompletedMode(request->isSwitchToGameCompletedMode());
        _meta.isInLevelSelectorMode(request->isSwitchToLevelSelectorMode());
        _meta.isInMenuMode(request->isSwitchToMenuMode());
        _meta.isInOptionsMode(request->isSwitchToOptionsMode());
        _meta.isInPausedMode(request->isSwitchToPausedMode());
        _meta.isInPlayingMode(request->isSwitchToPlayingMode());
        request->Destroy();
    }
}

ValidateSwitchSceneSystem::ValidateSwitchSceneSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.input(), InputMatcher::ChangeScene())),
      _meta(contexts.meta()),
      _command(contexts.command()) {}

void ValidateSwitchSceneSystem::Execute(const std::vector<InputEntity*>& entities) {
    // Takes the last request of the batch; the list must not be empty.
    InputEntity* request = entities.back();
    // Once a scene is active, requests are left for InitiateSwitchSceneSystem.
    if (_meta.hasActiveScene()) return;
    const ChangeSceneComponent& change = *request->changeScene();
    // The reference points at the request's own component, so the command is filled before
    // RemoveChangeScene takes that component away.
    _command.CreateEntity()->AddChangeScene(change.RequestedScene, change.Index);
    // Only the component goes, not the entity. Were it kept, the same change would also be stored
    // as NextScene.
    request->RemoveChangeScene();
}

InitiateSwitchSceneSystem::InitiateSwitchSceneSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.input(), InputMatcher::ChangeScene())), _meta(contexts.meta()) {}

void InitiateSwitchSceneSystem::Execute(const std::vector<InputEntity*>& entities) {
    for (InputEntity* request : entities) {
        // The first request of the run lost its component to ValidateSwitchSceneSystem.
        if (!request->hasChangeScene()) continue;
        // The first request in list order that still has its component wins; the return skips the
        // rest.
        _meta.ReplaceNextScene(request->changeScene()->RequestedScene, request->changeScene()->Index);
        return;
    }
}

CommandChangeSceneSystem::CommandChangeSceneSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.command(), CommandMatcher::ChangeScene())),
      _meta(contexts.meta()) {}

void CommandChangeSceneSystem::Execute(const std::vector<CommandEntity*>& entities) {
    // Two or more commands in one batch cancel the step: none is applied, and ActiveScene stays as
    // it was.
    if (entities.size() > 1) {
        engine::Log::info("more then one command for change scene wft");
        return;
    }
    const ChangeSceneComponent* change = entities.front()->changeScene();
    // This system has no Filter, so a collected entity may have lost its ChangeScene by now.
    if (change == nullptr) return;
    switch (change->RequestedScene) {
        case Scenes::Loading:
            // Loading only raises the mode request; ActiveScene keeps its old value or stays
            // absent.
            _meta.isSwitchToLoadingSceneMode(true);
            break;
        case Scenes::Game:
            _meta.isSwitchToGameSceneMode(true);
            // Game with index 3 leaves ActiveScene at Game, 3. From then on
            // ValidateSwitchSceneSystem stops forwarding requests, and CreateRestartMapInput reads
            // the level number from here.
            _meta.ReplaceActiveScene(change->RequestedScene, change->Index);
            break;
        case Scenes::Menu:
            _meta.isSwitchToMenuSceneMode(true);
            _meta.ReplaceActiveScene(change->RequestedScene, change->Index);
            break;
        // None and Initialize end here and change nothing.
        default:
            break;
    }
}

SetActiveSceneSystem::SetActiveSceneSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.command(), CommandMatcher::ChangeScene())) {}

ContextSwitchingSystems::ContextSwitchingSystems(Contexts& contexts) {
    // The three systems write separate groups of flags, so none undoes another's result.
    Add(std::make_shared<SwitchSimulationModeSystem>(contexts));
    Add(std::make_shared<SwitchSceneStateSystem>(contexts));
    Add(std::make_shared<SwitchGameStateSystem>(contexts));
}

InputScenaSceneFeature::InputScenaSceneFeature(Contexts& contexts) {
    // Validation has to come first, since the next system tells a forwarded request only by its
    // missing component.
    Add(std::make_shared<ValidateSwitchSceneSystem>(contexts));
    Add(std::make_shared<InitiateSwitchSceneSystem>(contexts));
}

CommandScenaSceneFeature::CommandScenaSceneFeature(Contexts& contexts) {
    Add(std::make_shared<SetActiveSceneSystem>(contexts));
}

}  // namespace bix
