/*
 * Lists the presentation classes under their text names in the engine's type catalog and gives the
 * tools' registry the constants of one of them. The two functions serve different stages.
 * RegisterPresentationTypes fills a catalog, and DescribeProgramTypes later feeds a catalog to the
 * registry and then calls DescribePresentationTypes for what the catalog entries do not carry. The
 * list is written by hand, so a class becomes part of it only through a line of its own.
 */
#include "presentation/PresentationTypes.h"

#include "data/reflection/TypeRegistry.h"
#include "engine/scene/TypeCatalog.h"
#include "gameplay/bosses/FinalBossSystems.h"
#include "gameplay/timing/Emitters.h"
#include "presentation/alien/AlienEntityAnimationBehaviour.h"
#include "presentation/alien/AlienSoldierBehaviours.h"
#include "presentation/alien/AlienViewBehaviour.h"
#include "presentation/audio/AudioComponents.h"
#include "presentation/authoring/AuthoringComponents.h"
#include "presentation/bosses/BossViews.h"
#include "presentation/bosses/FinalBossViews.h"
#include "presentation/bosses/ZerOzuViews.h"
#include "presentation/camera/CameraAuthoring.h"
#include "presentation/camera/CameraViewBehaviour.h"
#include "presentation/config/ColorComponents.h"
#include "presentation/cover/FactoryViews.h"
#include "presentation/cover/SoldierCoverViews.h"
#include "presentation/drones/DroneAnimation.h"
#include "presentation/drones/DroneDynamicViewBehaviour.h"
#include "presentation/drones/DroneViewBehaviour.h"
#include "presentation/drops/DropViews.h"
#include "presentation/enemies/HunterViews.h"
#include "presentation/enemies/SoldierViews.h"
#include "presentation/flow/CinematicViews.h"
#include "presentation/ground/BixGround2D.h"
#include "presentation/ground/SpriteWindCalculator.h"
#include "presentation/movement/AlienGroundSnapBehaviour.h"
#include "presentation/physics/PhysicsEntityListenerBehaviour.h"
#include "presentation/physics/PlayerLandedStateCheckerEntityListenerBehaviour.h"
#include "presentation/sight/CircleShapeGenerator.h"
#include "presentation/triggers/Triggers.h"
#include "presentation/view/ViewBehaviour.h"
#include "presentation/views/AnimationGlue.h"
#include "presentation/views/DecorViews.h"
#include "presentation/views/MirrorViews.h"
#include "presentation/views/ParticleViews.h"
#include "presentation/views/PickupViews.h"
#include "presentation/views/PlayerAnimatorEntityListenerBehaviour.h"
#include "presentation/views/PlayerColorListener.h"
#include "presentation/views/PlayerViews.h"

namespace bix {

// Each entry pairs a class with a string that repeats the class name exactly. The compiler checks
// the template argument but not the string: after renaming ShotSound, the old argument fails to
// build, while the old string would still compile. Change both together. A new class also builds
// without an entry, and this function then simply does not add it, so adding the line is part of
// adding the class.
void RegisterPresentationTypes(engine::TypeCatalog& catalog) {
    catalog.add<AlienGroundSnapBehaviour>("AlienGroundSnapBehaviour");
    catalog.add<PhysicsEntityListenerBehaviour>("PhysicsEntityListenerBehaviour");
    catalog.add<PlayerLandedStateCheckerEntityListenerBehaviour>("PlayerLandedStateCheckerEntityListenerBehaviour");
    catalog.add<BixGround2D>("BixGround2D");
    catalog.add<SpriteWindCalculator>("SpriteWindCalculator");
    catalog.add<AddColorIndexComponent>("AddColorIndexComponent");
    catalog.add<AddCustomColorComponent>("AddCustomColorComponent");
    catalog.add<AddCustomizeColorPerMaterialComponent>("AddCustomizeColorPerMaterialComponent");
    // SceneRefs.h only forward-declares Emitter, so registering it here depends on the includes
    // above for the full class.
    catalog.add<Emitter>("Emitter");
    catalog.add<RuntimeEntityEmitterBehaviour>("RuntimeEntityEmitterBehaviour");
    catalog.add<RuntimePrefabEmitterBehaviour>("RuntimePrefabEmitterBehaviour");
    catalog.add<EmitterEmitAfterDelay>("EmitterEmitAfterDelay");
    catalog.add<EmitterObjectFromPrefab>("EmitterObjectFromPrefab");
    catalog.add<Triggerable>("Triggerable");
    catalog.add<TriggerOnContact>("TriggerOnContact");
    catalog.add<TriggerOnDeath>("TriggerOnDeath");
    catalog.add<TransformTrigger>("TransformTrigger");
    catalog.add<TriggerReceiverCinematicPlayer>("TriggerReceiverCinematicPlayer");
    catalog.add<TriggerReceiverSetBodyType>("TriggerReceiverSetBodyType");
    catalog.add<TriggerReceiverSetDeathState>("TriggerReceiverSetDeathState");
    catalog.add<StoneDropViewBehaviour>("StoneDropViewBehaviour");
    catalog.add<WaterDropViewBehaviour>("WaterDropViewBehaviour");
    catalog.add<AudioSourceComp>("AudioSourceComp");
    // This name and the next differ only by a prefix, as do several others in the list. Swapped
    // strings would still compile, so compare the string with the template argument when copying a
    // line.
    catalog.add<AudioManagerPlayer>("AudioManagerPlayer");
    catalog.add<AnimationAudioManagerPlayer>("AnimationAudioManagerPlayer");
    catalog.add<ShotSound>("ShotSound");
    catalog.add<AudioListenerMover>("AudioListenerMover");
    catalog.add<AnimationEventForwarder>("AnimationEventForwarder");
    catalog.add<AnimationEventReceiver>("AnimationEventReceiver");
    catalog.add<CoverViewBehaviour>("CoverViewBehaviour");
    catalog.add<CheckpointSpriteResizer>("CheckpointSpriteResizer");
    catalog.add<PositionEntityListenerBehaviour>("PositionEntityListenerBehaviour");
    catalog.add<RotationEntityListenerBehaviour>("RotationEntityListenerBehaviour");
    catalog.add<VelocityIntializerEntityListenerBehaviour>("VelocityIntializerEntityListenerBehaviour");
    catalog.add<PlayerColorSpriteReceiver>("PlayerColorSpriteReceiver");
    // The base behaviour of Game entity views has an entry of its own beside the specific views,
    // so it can be looked up by its own name.
    catalog.add<ViewBehaviour>("ViewBehaviour");
    catalog.add<PlayerViewBehaviour>("PlayerViewBehaviour");
    catalog.add<PlayerRotatorEntityListenerBehaviour>("PlayerRotatorEntityListenerBehaviour");
    catalog.add<PlayerProjectileViewBehaviour>("PlayerProjectileViewBehaviour");
    catalog.add<PlayerDeathParticleViewBehaviour>("PlayerDeathParticleViewBehaviour");
    catalog.add<LevelEndViewBehaviour>("LevelEndViewBehaviour");
    catalog.add<BixFoodViewBehaviour>("BixFoodViewBehaviour");
    catalog.add<BixSplatterViewBehaviour>("BixSplatterViewBehaviour");
    catalog.add<MarkerParentTransform>("MarkerParentTransform");
    catalog.add<Marker>("Marker");
    catalog.add<MarkerEntityListenerBehaviour>("MarkerEntityListenerBehaviour");
    // This class appears twice in the file: here for its catalog entry, and in
    // DescribePresentationTypes for its constants. Removing or renaming it means changing both
    // places.
    catalog.add<PlayerAnimatorEntityListenerBehaviour>("PlayerAnimatorEntityListenerBehaviour");
    catalog.add<ParticleSystemViewBehaviour>("ParticleSystemViewBehaviour");
    catalog.add<PlayerColorParticleReceiver>("PlayerColorParticleReceiver");
    catalog.add<CameraViewBehaviour>("CameraViewBehaviour");
    catalog.add<CameraSectionBehaviour>("CameraSectionBehaviour");
    catalog.add<CameraSectionCombinerBehaviour>("CameraSectionCombinerBehaviour");
    catalog.add<CustomPlayerViewportBehaviour>("CustomPlayerViewportBehaviour");
    catalog.add<CustomPlayerSpawnPointBehaviour>("CustomPlayerSpawnPointBehaviour");
    catalog.add<CinematicViewBehaviour>("CinematicViewBehaviour");
    catalog.add<AutoStartCinematicEntityListenerBehaviour>("AutoStartCinematicEntityListenerBehaviour");
    catalog.add<AlienViewBehaviour>("AlienViewBehaviour");
    catalog.add<AlienAnimationForwarder>("AlienAnimationForwarder");
    catalog.add<AlienEntityAnimationBehaviour>("AlienEntityAnimationBehaviour");
    catalog.add<AlienShieldHitEntityListenerBehaviour>("AlienShieldHitEntityListenerBehaviour");
    catalog.add<AlienSoldierColliderBehaviour>("AlienSoldierColliderBehaviour");
    catalog.add<AlienTextureEntityListenerBehaviour>("AlienTextureEntityListenerBehaviour");
    catalog.add<AlienTextureGenerator>("AlienTextureGenerator");
    // countAsEnemy() is chained on the result of add, so it marks this one entry. The cover
    // soldier's animation, forwarder and grenade entries below are registered without it, and a
    // new helper class gets no mark from its neighbours.
    catalog.add<SoldierCoverViewBehaviour>("SoldierCoverViewBehaviour").countAsEnemy();
    catalog.add<SoldierCoverAnimationBehaviour>("SoldierCoverAnimationBehaviour");
    catalog.add<SoldierCoverAnimationForwarder>("SoldierCoverAnimationForwarder");
    catalog.add<SoldierCoverGrenadeViewBehaviour>("SoldierCoverGrenadeViewBehaviour");
    catalog.add<FactoryWallViewBehaviour>("FactoryWallViewBehaviour");
    catalog.add<FactoryEntranceAnimBehaviour>("FactoryEntranceAnimBehaviour");
    catalog.add<ShootNode>("ShootNode");
    catalog.add<CircleShapeGenerator>("CircleShapeGenerator");
    // Both soldier views are marked, while the field of vision registered between them is not.
    catalog.add<SoldierViewBehaviour>("SoldierViewBehaviour").countAsEnemy();
    catalog.add<SoldierFieldOfVisionViewBehaviour>("SoldierFieldOfVisionViewBehaviour");
    catalog.add<SoldierInHouseViewBehaviour>("SoldierInHouseViewBehaviour").countAsEnemy();
    // The same split holds here: the hunter and rabbit views carry the mark, the hunter's field of
    // vision does not.
    catalog.add<HunterViewBehaviour>("HunterViewBehaviour").countAsEnemy();
    catalog.add<HunterFieldOfVisionViewBehaviour>("HunterFieldOfVisionViewBehaviour");
    catalog.add<RabbitViewBehaviour>("RabbitViewBehaviour").countAsEnemy();
    // Of the six drone entries only this one is marked. DroneDynamicViewBehaviour is also named as
    // a view but is registered plain, so the name alone does not tell whether an entry counts.
    catalog.add<DroneViewBehaviour>("DroneViewBehaviour").countAsEnemy();
    catalog.add<DroneFollowBehaviour>("DroneFollowBehaviour");
    catalog.add<DroneRotatorBehaviour>("DroneRotatorBehaviour");
    catalog.add<DroneAnimatorEntityListenerBehaviour>("DroneAnimatorEntityListenerBehaviour");
    catalog.add<DroneAnimEventListenerBehaviour>("DroneAnimEventListenerBehaviour");
    catalog.add<DroneDynamicViewBehaviour>("DroneDynamicViewBehaviour");
    // The cat, fox, VodVoz and factory boss views are marked one by one; a further boss view needs
    // its own countAsEnemy() call to be counted.
    catalog.add<BossCatViewBehaviour>("BossCatViewBehaviour").countAsEnemy();
    catalog.add<BossFoxViewBehaviour>("BossFoxViewBehaviour").countAsEnemy();
    catalog.add<AnimationOrderOverrider>("AnimationOrderOverrider");
    catalog.add<BossVodVozViewBehaviour>("BossVodVozViewBehaviour").countAsEnemy();
    catalog.add<BossTrigger>("BossTrigger");
    catalog.add<FactoryBossViewBehaviour>("FactoryBossViewBehaviour").countAsEnemy();
    // The vision fields of the final boss and the alien's boss fight behaviour are plain entries,
    // like the other fields of vision above.
    catalog.add<FinalBossVisionFieldViewBehaviour>("FinalBossVisionFieldViewBehaviour");
    catalog.add<FinalBossAlienVisionFieldViewBehaviour>("FinalBossAlienVisionFieldViewBehaviour");
    catalog.add<AlienBossFightBehaviour>("AlienBossFightBehaviour");
    // The authoring types go into the same catalog, so one call to this function adds both sets,
    // and a caller needs no separate step for them.
    RegisterAuthoringTypes(catalog);
}

// DescribeProgramTypes calls this after DescribeCatalog, when the registry has already been fed
// the classes of the catalog.
void DescribePresentationTypes(TypeRegistry& registry) {
    // Only this class has its constants added here. Another class whose constants the tools should
    // know needs its own AddConstants line, as a catalog entry made above passes just the class,
    // its name and perhaps the enemy mark.
    registry.AddConstants<PlayerAnimatorEntityListenerBehaviour>();
}

}  // namespace bix
