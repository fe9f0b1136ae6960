#include "main/LevelWarmUp.h"

#include <new>
#include <vector>

#include "engine/core/FrameClock.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "framework/jobs/CallbackManager.h"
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
    // The level's entities were made in this step and room is made for its play: a load, whose
    // length the frame after it does not play.
    engine::FrameClock::current().loadedThisFrame();
    try {
        WarmUp(_contexts);
    } catch (const std::bad_alloc&) {
        // What was made ahead stays; the level plays on and makes the rest as it needs it.
        engine::Log::error("The level's start ran out of memory making room ahead for its play; it plays on");
    }
}

int LevelWarmUp::Allowance(Contexts& contexts) {
    return static_cast<int>(contexts.game().GetEntities().size() + contexts.database().GetEntities().size());
}

void LevelWarmUp::WarmUp(Contexts& contexts) {
    // The objects first: their entities and scripts are given room below.
    const int shown = ScenaViewFeature::ReserveObjects(contexts.view());
    AudioManager::ReservePlayers();
    contexts.MakeUniqueGroups();
    const int allowance = Allowance(contexts) + shown;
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
    if (engine::World* world = engine::World::current()) {
        // The scheduler's records for the jobs the level's receivers may have at once, asleep ones included.
        std::vector<ICallbackJobsUser*> users;
        world->findAll(users, true);
        int jobs = 0;
        for (const ICallbackJobsUser* user : users) jobs += user->CallbackJobsNeeded();
        CallbackManager::Reserve(jobs);
        world->reserve();
    }
}

}  // namespace bix
