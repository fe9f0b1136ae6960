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

TrackLevelStartSystem::TrackLevelStartSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.meta(), MetaMatcher::ActiveScene())), _meta(contexts.meta()) {}

void TrackLevelStartSystem::Execute(const std::vector<MetaEntity*>& entities) {
    engine::Analytics::current().levelStart(entities.front()->activeScene()->Index);
}

TrackLevelFinishedSystem::TrackLevelFinishedSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::MapFinished())), _meta(contexts.meta()) {}

void TrackLevelFinishedSystem::Execute(const std::vector<GameEntity*>&) {
    engine::Analytics::current().levelComplete(ActiveLevel(_meta));
}

TrackLevelFailedSystem::TrackLevelFailedSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Dead())), _meta(contexts.meta()) {}

void TrackLevelFailedSystem::Execute(const std::vector<GameEntity*>&) {
    engine::Analytics::current().levelFail(ActiveLevel(_meta));
}

TrackDeathPositionSystem::TrackDeathPositionSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Dead())), _meta(contexts.meta()) {}

void TrackDeathPositionSystem::Execute(const std::vector<GameEntity*>& entities) {
    const GameEntity* player = entities.front();
    if (!player->hasPosition()) return;
    const Vector3& p = player->position()->Position;
    // The analytics values hold no vector; the position goes as its text "(x, y, z)".
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    eventBuffer.clear();
    eventBuffer["level_id"] = static_cast<std::int64_t>(ActiveLevel(_meta));
    eventBuffer["position"] = std::string(text);
    engine::Analytics::current().custom("death", eventBuffer);
}

ScenaAnalyticsFeature::ScenaAnalyticsFeature(Contexts& contexts) {
    Add(std::make_shared<TrackLevelStartSystem>(contexts));
    Add(std::make_shared<TrackLevelFinishedSystem>(contexts));
    Add(std::make_shared<TrackLevelFailedSystem>(contexts));
    Add(std::make_shared<TrackDeathPositionSystem>(contexts));
}

}  // namespace bix
