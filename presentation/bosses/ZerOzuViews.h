#pragma once

// Zer Ozu stands in its level and shoots on the beat of its own clips. Until it has seen the
// player, every shot of its idle cycle flies to a fixed point beside it and fires a scene trigger
// when it arrives. Once a ray of its vision field meets the player's body, the player is frozen,
// the head turns to it, and the next shot returns the head to rest and kills.

#include <string>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "gameplay/core/EntityHandle.h"
#include "model/types/PooledViews.h"
#include "presentation/bosses/BossViews.h"
#include "presentation/triggers/Triggers.h"
#include "presentation/views/AnimationGlue.h"

namespace bix {

struct ZerOzuConstants {
    static constexpr float REST_ANGLE = -12.0f;   // local z of the aim at rest, degrees
    static constexpr float AIM_TIME = 0.3f;       // seconds of real time to aim and to return
    static constexpr float BULLET_SPEED = 20.0f;  // world units per second along x
    static constexpr float BULLET_DAMAGE = 1000.0f;
    static constexpr float SHOOT_FADE = 0.1f;
    static constexpr const char* SHOOT_CLIP = "vod_voz_shoot_vision";
};

// Plays a list of clips one after another, for ever, advanced by the end of each.
class AnimationOrderOverrider final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    std::vector<std::string> Animations;
    engine::Ref<engine::ClipPlayer> AnimationComponent;  // in its children, taken when it wakes
    int index = 0;                                       // the clip playing
    int max = 0;                                         // the list's length, taken when it wakes

    template <class V>
    void fields(V& v) {
        v("Animations", Animations);
    }

    // Plays Animations[index]; nothing with an empty list. The first plays as it wakes, or in its
    // start pass when its clip animation has not woken yet.
    void Play();
    // The next clip, back to the first after the last.
    void OnAnimationEnded();
    // Cross-fades into the shooting clip.
    void OnShoot();

protected:
    void TarnAwake() override;
    void onBegin() override;

private:
    bool _played = false;
};

class BossVodVozViewBehaviour final : public ViewBehaviour,
                                      public ICircleVisionFieldListener,
                                      public IAnimationEventListener,
                                      public IInVisibilityRangeListener,
                                      public IInVisibilityRangeRemovedListener,
                                      public IPooledViewsUser {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    static constexpr int ANIM_EVENT_END = 0;
    static constexpr int ANIM_EVENT_SHOOT = 1;

    engine::Ref<AnimationOrderOverrider> animationOrderOverrider;
    engine::Ref<Triggerable> triggerable;
    BossVision vision;
    engine::Ref<engine::Transform> RotationNode;  // turns to aim, about its local z
    engine::Ref<engine::Transform> HeadNode;      // aim is measured from it
    engine::Ref<engine::Transform> ShootNode;     // the muzzle
    Vector3 hitPosition{-3.2f, 0.88f, 0.0f};      // from the boss to the point idle shots hit
    EntityHandle<GameEntity> target;              // the seen player

    template <class V>
    void fields(V& v) {
        v("RotationNode", RotationNode);
        v("HeadNode", HeadNode);
        v("ShootNode", ShootNode);
        v("hitPosition", hitPosition, engine::Within{-10000.0, 10000.0});
    }

    CircleShapeGenerator* visionNode() const { return vision.node.get(); }
    void InsideVisionField(const engine::RayHit2D& raycastHit2D) override;
    void OnAnimationEvent(int eventArg) override;
    void OnInVisibilityRange(GameEntity*) override { vision.Show(); }
    void OnInVisibilityRangeRemoved(GameEntity*) override { vision.Hide(); }

    // The shooting clip, and the aim turning from rest to the point over AIM_TIME of real time.
    void OnShootTarget(Vector3 position);
    // With a live target: the aim back to rest and a lethal bullet at it; else an idle shot.
    void CheckForShootBehaviour();
    // A bullet from the muzzle to the point at BULLET_SPEED along x.
    void CreateBullet(Vector3 endPosition);
    // The unsigned angle, in degrees, between the 2D left and the way from the head to the point.
    float AimAngle(Vector3 position) const;
    // Two bullets: shots come at least 0.6 s apart, and a landed bullet's object is given back in
    // the frames after it lands, while the next may already fly.
    void PooledViewsNeeded(std::vector<PooledViewsNeed>& needs) const override;

protected:
    void OnAwake() override;
    void OnLink() override;
    void OnUnlink() override;

private:
    void SetAim(float degrees);
    engine::Routine TriggerAfter(float seconds);

    bool _engaged = false;
    // The frame of the last shot: a clip whose events crowd one frame fires once in it.
    std::uint64_t _shotFrame = ~std::uint64_t{0};
};

}  // namespace bix
