#pragma once

// Mode switching and the scene-change pipeline. Screens and systems never set a mode flag of the
// Meta context themselves: they raise a request flag, and at the start of the next frame a switch
// system turns it into the mode flag, clears the other flags of its group and destroys the request.
// Scene changes travel as Input ChangeScene requests, Command ChangeScene steps and the Meta
// ActiveScene / NextScene components.

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "generated/Contexts.h"

namespace bix {

// InRealTimeMode / InReplayMode from their requests.
class SwitchSimulationModeSystem final : public UnfilteredReactiveSystem<MetaEntity> {
public:
    explicit SwitchSimulationModeSystem(Contexts& contexts);

protected:
    void Execute(const std::vector<MetaEntity*>& entities) override;

private:
    MetaContext& _meta;
};

// InGameSceneMode / InLoadingSceneMode / InMenuSceneMode from their requests.
class SwitchSceneStateSystem final : public UnfilteredReactiveSystem<MetaEntity> {
public:
    explicit SwitchSceneStateSystem(Contexts& contexts);

protected:
    void Execute(const std::vector<MetaEntity*>& entities) override;

private:
    MetaContext& _meta;
};

// The nine game-state flags; every request of the frame is applied in turn, the last one decides.
class SwitchGameStateSystem final : public UnfilteredReactiveSystem<MetaEntity> {
public:
    explicit SwitchGameStateSystem(Contexts& contexts);

protected:
    void Execute(const std::vector<MetaEntity*>& entities) override;

private:
    MetaContext& _meta;
};

// The first scene request of the run (no ActiveScene yet) becomes a Command at once: its scene is
// already loaded.
class ValidateSwitchSceneSystem final : public ReactiveSystem<InputEntity> {
public:
    explicit ValidateSwitchSceneSystem(Contexts& contexts);

protected:
    bool Filter(InputEntity* entity) override { return entity->hasChangeScene(); }
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    MetaContext& _meta;
    CommandContext& _command;
};

// Every later request becomes, or replaces, the pending NextScene for the loading screen.
class InitiateSwitchSceneSystem final : public ReactiveSystem<InputEntity> {
public:
    explicit InitiateSwitchSceneSystem(Contexts& contexts);

protected:
    bool Filter(InputEntity* entity) override { return entity->hasChangeScene(); }
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    MetaContext& _meta;
};

// A scene command requests its scene mode; Game and Menu also set or replace ActiveScene.
class CommandChangeSceneSystem final : public UnfilteredReactiveSystem<CommandEntity> {
public:
    explicit CommandChangeSceneSystem(Contexts& contexts);

protected:
    void Execute(const std::vector<CommandEntity*>& entities) override;

private:
    MetaContext& _meta;
};

// Collects the scene commands; its step has nothing to do.
class SetActiveSceneSystem final : public ReactiveSystem<CommandEntity> {
public:
    explicit SetActiveSceneSystem(Contexts& contexts);

protected:
    bool Filter(CommandEntity* entity) override { return entity->hasChangeScene(); }
    void Execute(const std::vector<CommandEntity*>&) override {}
};

class ContextSwitchingSystems final : public Feature {
public:
    explicit ContextSwitchingSystems(Contexts& contexts);
};

class InputScenaSceneFeature final : public Feature {
public:
    explicit InputScenaSceneFeature(Contexts& contexts);
};

class CommandScenaSceneFeature final : public Feature {
public:
    explicit CommandScenaSceneFeature(Contexts& contexts);
};

}  // namespace bix
