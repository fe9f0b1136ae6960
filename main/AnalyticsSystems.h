#pragma once

// Level analytics: level start, complete and fail and the player's death position go to the
// platform's analytics service, given at construction. The systems only read entity data.

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "engine/core/Analytics.h"
#include "generated/Contexts.h"

namespace bix {

// Level start on every setting or replacement of the Meta ActiveScene (-1 for the menu).
class TrackLevelStartSystem final : public ReactiveSystem<MetaEntity> {
public:
    TrackLevelStartSystem(Contexts& contexts, engine::Analytics& analytics);

protected:
    bool Filter(MetaEntity* entity) override { return entity->hasActiveScene(); }
    void Execute(const std::vector<MetaEntity*>& entities) override;

private:
    MetaContext& _meta;
    engine::Analytics& _analytics;
};

class TrackLevelFinishedSystem final : public ReactiveSystem<GameEntity> {
public:
    TrackLevelFinishedSystem(Contexts& contexts, engine::Analytics& analytics);

protected:
    bool Filter(GameEntity* entity) override { return entity->isMapFinished(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    MetaContext& _meta;
    engine::Analytics& _analytics;
};

class TrackLevelFailedSystem final : public ReactiveSystem<GameEntity> {
public:
    TrackLevelFailedSystem(Contexts& contexts, engine::Analytics& analytics);

protected:
    bool Filter(GameEntity* entity) override { return entity->isDead() && entity->isPlayer(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    MetaContext& _meta;
    engine::Analytics& _analytics;
};

// The custom event "death" with "level_id" and "position"; one parameter map reused for every send.
class TrackDeathPositionSystem final : public ReactiveSystem<GameEntity> {
public:
    TrackDeathPositionSystem(Contexts& contexts, engine::Analytics& analytics);

protected:
    bool Filter(GameEntity* entity) override { return entity->isDead() && entity->isPlayer(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    // The position's text: three numbers in the shortest form fit.
    static constexpr std::size_t kTextLength = 96;

    MetaContext& _meta;
    engine::Analytics& _analytics;
    engine::AnalyticsParams eventBuffer;
};

class ScenaAnalyticsFeature final : public Feature {
public:
    ScenaAnalyticsFeature(Contexts& contexts, engine::Analytics& analytics);
};

}  // namespace bix
