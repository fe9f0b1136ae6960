#pragma once

// Level analytics: level start, complete and fail and the player's death position go to the
// platform's analytics service. The systems only read entity data.

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "engine/platform/App.h"
#include "generated/Contexts.h"

namespace bix {

// Level start on every setting or replacement of the Meta ActiveScene (-1 for the menu).
class TrackLevelStartSystem final : public ReactiveSystem<MetaEntity> {
public:
    explicit TrackLevelStartSystem(Contexts& contexts);

protected:
    bool Filter(MetaEntity* entity) override { return entity->hasActiveScene(); }
    void Execute(const std::vector<MetaEntity*>& entities) override;

private:
    MetaContext& _meta;
};

class TrackLevelFinishedSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit TrackLevelFinishedSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* entity) override { return entity->isMapFinished(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    MetaContext& _meta;
};

class TrackLevelFailedSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit TrackLevelFailedSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* entity) override { return entity->isDead() && entity->isPlayer(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    MetaContext& _meta;
};

// The custom event "death" with "level_id" and "position"; one parameter map reused for every send.
class TrackDeathPositionSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit TrackDeathPositionSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* entity) override { return entity->isDead() && entity->isPlayer(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    MetaContext& _meta;
    engine::AnalyticsParams eventBuffer;
};

class ScenaAnalyticsFeature final : public Feature {
public:
    explicit ScenaAnalyticsFeature(Contexts& contexts);
};

}  // namespace bix
