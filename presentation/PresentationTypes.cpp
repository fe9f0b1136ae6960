#include "presentation/PresentationTypes.h"

#include "engine/scene/TypeCatalog.h"
#include "gameplay/timing/Emitters.h"
#include "presentation/camera/CameraAuthoring.h"
#include "presentation/camera/CameraViewBehaviour.h"
#include "presentation/config/ColorComponents.h"
#include "presentation/drops/DropViews.h"
#include "presentation/flow/CinematicViews.h"
#include "presentation/ground/BixGround2D.h"
#include "presentation/ground/SpriteWindCalculator.h"
#include "presentation/movement/AlienGroundSnapBehaviour.h"
#include "presentation/physics/PhysicsEntityListenerBehaviour.h"
#include "presentation/physics/PlayerLandedStateCheckerEntityListenerBehaviour.h"
#include "presentation/triggers/Triggers.h"

namespace bix {

void RegisterPresentationTypes(engine::TypeCatalog& catalog) {
    catalog.add<AlienGroundSnapBehaviour>("AlienGroundSnapBehaviour");
    catalog.add<PhysicsEntityListenerBehaviour>("PhysicsEntityListenerBehaviour");
    catalog.add<PlayerLandedStateCheckerEntityListenerBehaviour>("PlayerLandedStateCheckerEntityListenerBehaviour");
    catalog.add<BixGround2D>("BixGround2D");
    catalog.add<SpriteWindCalculator>("SpriteWindCalculator");
    catalog.add<AddColorIndexComponent>("AddColorIndexComponent");
    catalog.add<AddCustomColorComponent>("AddCustomColorComponent");
    catalog.add<AddCustomizeColorPerMaterialComponent>("AddCustomizeColorPerMaterialComponent");
    catalog.add<Emitter>("Emitter");
    catalog.add<RuntimeEntityEmitterBehaviour>("RuntimeEntityEmitterBehaviour");
    catalog.add<RuntimePrefabEmitterBehaviour>("RuntimePrefabEmitterBehaviour");
    catalog.add<EmitterEmitAfterDelay>("EmitterEmitAfterDelay");
    catalog.add<EmitterObjectFromPrefab>("EmitterObjectFromPrefab");
    catalog.add<Triggerable>("Triggerable");
    catalog.add<TriggerOnContact>("TriggerOnContact");
    catalog.add<TriggerOnDeath>("TriggerOnDeath");
    catalog.add<TransformTrigger>("TransformTrigger");
    catalog.add<TriggerReceiverSetBodyType>("TriggerReceiverSetBodyType");
    catalog.add<TriggerReceiverSetDeathState>("TriggerReceiverSetDeathState");
    catalog.add<StoneDropViewBehaviour>("StoneDropViewBehaviour");
    catalog.add<WaterDropViewBehaviour>("WaterDropViewBehaviour");
    catalog.add<CameraViewBehaviour>("CameraViewBehaviour");
    catalog.add<CameraSectionBehaviour>("CameraSectionBehaviour");
    catalog.add<CameraSectionCombinerBehaviour>("CameraSectionCombinerBehaviour");
    catalog.add<CustomPlayerViewportBehaviour>("CustomPlayerViewportBehaviour");
    catalog.add<CustomPlayerSpawnPointBehaviour>("CustomPlayerSpawnPointBehaviour");
    catalog.add<CinematicViewBehaviour>("CinematicViewBehaviour");
    catalog.add<AutoStartCinematicEntityListenerBehaviour>("AutoStartCinematicEntityListenerBehaviour");
}

}  // namespace bix
