#include "presentation/PresentationTypes.h"

#include "engine/scene/TypeCatalog.h"
#include "presentation/movement/AlienGroundSnapBehaviour.h"
#include "presentation/physics/PhysicsEntityListenerBehaviour.h"
#include "presentation/physics/PlayerLandedStateCheckerEntityListenerBehaviour.h"

namespace bix {

void RegisterPresentationTypes(engine::TypeCatalog& catalog) {
    catalog.add<AlienGroundSnapBehaviour>("AlienGroundSnapBehaviour");
    catalog.add<PhysicsEntityListenerBehaviour>("PhysicsEntityListenerBehaviour");
    catalog.add<PlayerLandedStateCheckerEntityListenerBehaviour>("PlayerLandedStateCheckerEntityListenerBehaviour");
}

}  // namespace bix
