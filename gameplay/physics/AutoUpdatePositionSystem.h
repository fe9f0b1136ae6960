#pragma once

#include <cstdint>
#include <vector>

#include "ecs/Systems.h"
#include "generated/Contexts.h"

namespace bix {

// Copies the scene transform's world position into Position, every frame, for the entities flagged
// AutoUpdatePosition when the game systems were initialised. An entity destroyed since (or reused
// as another) is skipped.
class AutoUpdatePositionSystem final : public IInitializeSystem, public IExecuteSystem {
public:
    explicit AutoUpdatePositionSystem(Contexts& contexts);
    void Initialize() override;
    void Execute() override;

private:
    struct Followed {
        GameEntity* entity;
        int creationIndex;
    };
    Group<GameEntity>& _group;
    std::vector<Followed> _entities;
};

}  // namespace bix
