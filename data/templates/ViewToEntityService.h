#pragma once

// The service that links the views placed in a level scene to their entities. The application
// controller makes one (the view layer's ScenaViewService) and registers it here, where the level
// start, which creates the entities, can reach it.

namespace bix {

class GameEntity;
class IView;

class IViewToEntityService {
public:
    virtual void Connect(GameEntity* gameEntity, IView* view) = 0;

protected:
    ~IViewToEntityService() = default;
};

struct Services {
    static inline IViewToEntityService* ViewToEntityService = nullptr;
};

}  // namespace bix
