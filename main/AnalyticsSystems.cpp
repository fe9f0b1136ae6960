/*
 * Turns level and death changes in the Meta and Game contexts into analytics events. Each system
 * collects one component, filters the collected entities and sends at most one event per run,
 * however many entities passed. The finish, fail and death events take their level from the Meta
 * ActiveScene at the moment of sending, not from the collected entity.
 */
#include "main/AnalyticsSystems.h"

#include <cstdio>

namespace bix {

namespace {
int ActiveLevel(MetaContext& meta) {
    // ActiveScene exists whenever a level runs; without one there is no level to name.
    const ActiveSceneComponent* active = meta.activeScene();
    return active != nullptr ? active->Index : ChangeSceneComponent::UNINITIALIZED_INDEX;
}
}  // namespace

TrackLevelStartSystem::TrackLevelStartSystem(Contexts& contexts, engine::Analytics& analytics)
    : ReactiveSystem(CreateCollector(contexts.meta(), MetaMatcher::ActiveScene())),
      _meta(contexts.meta()),
      _analytics(analytics) {}

void TrackLevelStartSystem::Execute(const std::vector<MetaEntity*>& entities) {
    // The filter lets through only entities that have ActiveScene, so the component can be read
    // without a check.
    _analytics.levelStart(entities.front()->activeScene()->Index);
}

TrackLevelFinishedSystem::TrackLevelFinishedSystem(Contexts& contexts, engine::Analytics& analytics)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::MapFinished())),
      _meta(contexts.meta()),
      _analytics(analytics) {}

void TrackLevelFinishedSystem::Execute(const std::vector<GameEntity*>&) {
    _analytics.levelComplete(ActiveLevel(_meta));
}

TrackLevelFailedSystem::TrackLevelFailedSystem(Contexts& contexts, engine::Analytics& analytics)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Dead())),
      _meta(contexts.meta()),
      _analytics(analytics) {}

void TrackLevelFailedSystem::Execute(const std::vector<GameEntity*>&) { _analytics.levelFail(ActiveLevel(_meta)); }

TrackDeathPositionSystem::TrackDeathPositionSystem(Contexts& contexts, engine::Analytics& analytics)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Dead())),
      _meta(contexts.meta()),
      _analytics(analytics) {
    // The event's two values, made once: a death writes into them.
    eventBuffer["level_id"] = std::int64_t{0};
    // The reserved text lets later deaths overwrite the value in place, normally without a new
    // allocation.
    std::string position;
    position.reserve(kTextLength);
    eventBuffer["position"] = std::move(position);
}

void TrackDeathPositionSystem::Execute(const std::vector<GameEntity*>& entities) {
    const GameEntity* player = entities.front();
    // A dead player without a position sends no death event; the level failure is sent separately
    // by TrackLevelFailedSystem.
    if (!player->hasPosition()) return;
    const Vector3& p = player->position()->Position;
    // The analytics values hold no vector; the position goes as its text "(x, y, z)".
    char text[kTextLength];
    // %g keeps six significant digits, so 1.5, 0 and -20 give "(1.5, 0, -20)". A finite float
    // takes at most about 12 characters, so three with punctuation need about 42, well inside the
    // buffer.
    std::snprintf(text, sizeof text, "(%g, %g, %g)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    eventBuffer["level_id"] = static_cast<std::int64_t>(ActiveLevel(_meta));
    // std::get throws if the entry holds another type, so "position" must stay the string that the
    // constructor stored.
    std::get<std::string>(eventBuffer["position"]).assign(text);
    _analytics.custom("death", eventBuffer);
}

ScenaAnalyticsFeature::ScenaAnalyticsFeature(Contexts& contexts, engine::Analytics& analytics) {
    Add(std::make_shared<TrackLevelStartSystem>(contexts, analytics));
    // On a player's death the failure system is added ahead of the position system, so levelFail
    // goes out before "death".
    Add(std::make_shared<TrackLevelFinishedSystem>(contexts, analytics));
    Add(std::make_shared<TrackLevelFailedSystem>(contexts, analytics));
    Add(std::make_shared<TrackDeathPositionSystem>(contexts, analytics));
}

}  // namespace bix
