#include "presentation/PresentationTypes.h"

#include "engine/scene/TypeCatalog.h"
#include "presentation/config/ColorComponents.h"
#include "presentation/ground/BixGround2D.h"
#include "presentation/ground/SpriteWindCalculator.h"
#include "presentation/physics/PhysicsEntityListenerBehaviour.h"
#include "presentation/physics/PlayerLandedStateCheckerEntityListenerBehaviour.h"

namespace bix {

void RegisterPresentationTypes(engine::TypeCatalog& catalog) {
    catalog.add<PhysicsEntityListenerBehaviour>("PhysicsEntityListenerBehaviour");
    catalog.add<PlayerLandedStateCheckerEntityListenerBehaviour>("PlayerLandedStateCheckerEntityListenerBehaviour");
    catalog.add<BixGround2D>("BixGround2D");
    catalog.add<SpriteWindCalculator>("SpriteWindCalculator");
    catalog.add<AddColorIndexComponent>("AddColorIndexComponent");
    catalog.add<AddCustomColorComponent>("AddCustomColorComponent");
    catalog.add<AddCustomizeColorPerMaterialComponent>("AddCustomizeColorPerMaterialComponent");
}

}  // namespace bix
