#pragma once

// Soldiers react to sightings that the sight rule decides: the soldier whose field-of-vision
// object saw the player plays its shot, turns toward the player and tilts its aim; the field's
// sweep freezes with its snap point on the player. The soldier in a house carries a circular
// vision field instead and kills the player itself when a ray of the field reaches the player.

#include "data/templates/RuntimeEntityBehaviour.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/StateAnimator.h"
#include "presentation/enemies/SightReactions.h"
#include "presentation/sight/CircleShapeGenerator.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

struct SoldierConstants {
    static constexpr float UPWARD_MODIFIER = 9.0f;     // degrees of aim per unit the target is higher
    static constexpr float DOWNWARD_MODIFIER = 20.0f;  // degrees of aim per unit the target is lower
    static constexpr bool LOOK_AT_HORIZONTALLY = true;
    static constexpr const char* SHOOT_CLIP = "soldier_shoot";

    // The aim in degrees for a target dy above (below, when negative) the centre of vision.
    static float Tilt(float dy) { return dy > 0.0f ? dy * UPWARD_MODIFIER : dy * DOWNWARD_MODIFIER; }
};

class SoldierViewBehaviour final : public ViewBehaviour,
                                   public IAnySightTargetSeenListener,
                                   public IMapInitializeComplete {
public:
    static constexpr float CENTER_OF_VISION = 1.0f;

    engine::Ref<engine::ClipPlayer> AnimationComponent;
    engine::Ref<engine::Transform> FieldOfVisionTransform;  // its first child snaps onto the seen player
    engine::Ref<engine::Transform> ShotDirectionNode;       // the aiming bone
    int fieldCreationIndex = 0;                             // of the field's entity, 0 until recorded

    template <class V>
    void fields(V& v) {
        v("AnimationComponent", AnimationComponent);
        v("FieldOfVisionTransform", FieldOfVisionTransform);
        v("ShotDirectionNode", ShotDirectionNode);
    }

    void OnMapInitializeComplete() override;
    void OnAnySightTargetSeen(GameEntity* entity, GameEntity* sightEntity, GameEntity* sightTargetEntity) override;
    void LookAtTarget();

protected:
    void OnLink() override { _seen.Register(*contexts, this); }
    void OnUnlink() override { _seen.Release(); }

private:
    SightTargetSeenRegistration _seen;
};

// Its sweep animator is found in its children when it wakes.
class SoldierFieldOfVisionViewBehaviour final : public SweepingFieldViewBehaviour {
public:
    engine::Ref<engine::Transform> SnapTransform;

    template <class V>
    void fields(V& v) {
        v("SnapTransform", SnapTransform);
    }

protected:
    const char* Who() const override { return "SoldierFieldOfVisionViewBehaviour"; }
    engine::Transform* SnapPoint() override { return SnapTransform.get(); }
    void OnAwake() override { TakeAnimator(sceneObject().findInTree<engine::StateAnimator>(true)); }
};

class SoldierInHouseViewBehaviour final : public ViewBehaviour,
                                          public ICircleVisionFieldListener,
                                          public IAnySightTargetSeenListener,
                                          public IInVisibilityRangeListener,
                                          public IInVisibilityRangeRemovedListener {
public:
    static constexpr float CENTER_OF_VISION = 1.0f;

    engine::Ref<engine::ClipPlayer> AnimationComponent;
    engine::Ref<engine::Transform> FieldOfVisionTransform;  // may be absent
    engine::Ref<CircleShapeGenerator> visionNode;           // found in the children on link, may be absent

    template <class V>
    void fields(V& v) {
        v("AnimationComponent", AnimationComponent);
        v("FieldOfVisionTransform", FieldOfVisionTransform);
    }

    // Every report kills the player, while there is one.
    void InsideVisionField(const engine::RayHit2D& raycastHit2D) override;
    void OnAnySightTargetSeen(GameEntity* entity, GameEntity* sightEntity, GameEntity* sightTargetEntity) override;
    void OnInVisibilityRange(GameEntity* entity) override;
    void OnInVisibilityRangeRemoved(GameEntity* entity) override;
    void LookAtTarget();

protected:
    void OnLink() override;
    void OnUnlink() override;

private:
    SightTargetSeenRegistration _seen;
    EntityHandle<GameEntity> _ranged;  // the entity whose range events it follows
};

}  // namespace bix
