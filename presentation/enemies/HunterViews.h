#pragma once

// The hunter follows its sweeping field with its body every frame until the field sees the
// player: then it stands in its shooting pose and fires. Rabbits wait for the first sighting
// anywhere in the level and then run left for good.

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/StateAnimator.h"
#include "presentation/enemies/SightReactions.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

struct HunterConstants {
    static constexpr float AIM_PITCH = -7.5f;  // degrees about x while aiming
    static constexpr const char* SHOOT_CLIP = "hunter_shoot";
};

struct RabbitConstants {
    static constexpr float RUN_SPEED = 2.5f;  // world units per second, to the left
    static constexpr const char* RUN_CLIP = "rabbit_run";
};

class HunterViewBehaviour final : public ViewBehaviour, public IAnySightTargetSeenListener {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::Frame;

    engine::Ref<engine::ClipPlayer> AnimationComponent;
    engine::Ref<engine::Transform> HunterFieldOfVisionTransform;

    template <class V>
    void fields(V& v) {
        v("AnimationComponent", AnimationComponent);
        v("HunterFieldOfVisionTransform", HunterFieldOfVisionTransform);
    }

    void OnAnySightTargetSeen(GameEntity* entity, GameEntity* sightEntity, GameEntity* sightTargetEntity) override;

protected:
    void OnAwake() override { setEnabled(false); }
    void OnLink() override;
    void OnUnlink() override;
    // Aims at its field.
    void onFrame() override;

private:
    SightTargetSeenRegistration _seen;
};

// Its sweep animator is on its own object, which is what snaps onto the player.
class HunterFieldOfVisionViewBehaviour final : public SweepingFieldViewBehaviour {
protected:
    const char* Who() const override { return "HunterFieldOfVisionViewBehaviour"; }
    engine::Transform* SnapPoint() override { return &cachedTransform(); }
    void OnAwake() override { TakeAnimator(sceneObject().find<engine::StateAnimator>()); }
};

class RabbitViewBehaviour final : public ViewBehaviour, public IAnySightTargetSeenListener {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::Frame;

    // Any sighting at all starts the run.
    void OnAnySightTargetSeen(GameEntity* entity, GameEntity* sightEntity, GameEntity* sightTargetEntity) override;

protected:
    // Still until a sighting, also before its link.
    void OnAwake() override { setEnabled(false); }
    void OnLink() override;
    void OnUnlink() override { _seen.Release(); }
    void onFrame() override;

private:
    SightTargetSeenRegistration _seen;
};

}  // namespace bix
