#include "main/LevelWarmUp.h"

#include "engine/scene/World.h"
#include "generated/Contexts.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/viewpool/ScenaViewFeature.h"

namespace bix {

void LevelWarmUp::AfterStep() {
    const bool started = _contexts.meta().isInGameSceneMode() && _contexts.game().playerEntity() != nullptr;
    if (!started) {
        _warm = false;
        return;
    }
    if (_warm) return;
    _warm = true;
    WarmUp(_contexts);
}

int LevelWarmUp::Allowance(Contexts& contexts) {
    return static_cast<int>(contexts.game().GetEntities().size() + contexts.database().GetEntities().size());
}

void LevelWarmUp::WarmUp(Contexts& contexts) {
    // The objects first: their entities and scripts are given room below.
    ScenaViewFeature::ReserveObjects(contexts.view());
    AudioManager::ReservePlayers();
    contexts.MakeUniqueGroups();
    const int allowance = Allowance(contexts);
    for (ContextBase* context : contexts.allContexts())
        context->Reserve(static_cast<int>(context->GetEntities().size()) + allowance);
    // The contexts' shared scratch lists hold at most all their entities.
    auto room = [](auto& buffer, const ContextBase& context) {
        buffer.reserve(static_cast<std::size_t>(context.reservedEntities()));
    };
    room(GameContext::EntityBuffer, contexts.game());
    room(InputContext::EntityBuffer, contexts.input());
    room(PlayerPrefsContext::EntityBuffer, contexts.playerPrefs());
    room(CommandContext::EntityBuffer, contexts.command());
    room(MouseContext::EntityBuffer, contexts.mouse());
    if (engine::World* world = engine::World::current()) world->reserve();
}

}  // namespace bix
