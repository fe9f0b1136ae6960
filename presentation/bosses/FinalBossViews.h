#pragma once

// The last level's boss fight on the scene side. The mech walks by the animation of its moving
// root, which its entity follows; its clip events show and hide its two vision circles (the
// searchlight and the circle above the alien), and while they show, its head and arms aim at the
// alien and the searchlight. Trigger points make it shoot, fire its cannon, swing its sword or take
// a hit, and make the alien who fights it, a plain scene behaviour without an entity, duck, shoot
// from cover or run to the next cover.

#include <string>
#include <string_view>

#include "data/reflection/Attributes.h"
#include "data/templates/RuntimeEntityBehaviour.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/StateAnimator.h"
#include "gameplay/core/EntityHandle.h"
#include "gameplay/timing/Emitters.h"
#include "presentation/view/ViewBehaviour.h"
#include "presentation/views/AnimationGlue.h"

namespace bix {

// A listener's own Game entity for one "any" event. The level's clean-up may destroy the entity
// first; the handle then reads as none.
class AnyListenerEntity {
public:
    // Releases the one before; `add` puts the listener component on the new entity.
    template <class Add>
    void Register(GameContext& game, Add&& add) {
        Release();
        GameEntity* e = game.CreateEntity();
        add(e);
        _entity = EntityHandle<GameEntity>(e);
    }
    void Release();

private:
    EntityHandle<GameEntity> _entity;
};

// The mech's searchlight: a sight entity that the final level's rules move (roaming at random
// while the player is covered, homing in while it is not) and that stops on the player it sees.
class FinalBossVisionFieldViewBehaviour final : public ViewBehaviour,
                                                public IAnyBlockedByListener,
                                                public IAnyBlockedByRemovedListener,
                                                public IAnySightTargetSeenListener {
public:
    // Covered by anything but this searchlight: it roams.
    void OnAnyBlockedBy(GameEntity* entity, const SceneRef<ViewBehaviour>& blockedEntity) override;
    // Uncovered: it homes in.
    void OnAnyBlockedByRemoved(GameEntity* entity) override;
    // Its own sighting: onto the seen entity's x and y, at its own depth, and still.
    void OnAnySightTargetSeen(GameEntity* entity, GameEntity* sightEntity, GameEntity* sightTargetEntity) override;

protected:
    void OnLink() override;
    void OnUnlink() override;

private:
    AnyListenerEntity _blocked;
    AnyListenerEntity _unblocked;
    AnyListenerEntity _seen;
};

// The vision circle that floats above the alien who fights the mech.
class FinalBossAlienVisionFieldViewBehaviour final : public ViewBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::Frame;
    static constexpr float HEIGHT = 1.0f;  // above the alien's origin

    engine::Ref<engine::Transform> followTransform;  // the alien's, or none
    float defaultZ = 0.0f;                           // its object's z as it woke

    bool updating() const { return _updating; }

protected:
    void OnAwake() override;
    void OnLink() override;
    void OnUnlink() override { _updating = false; }
    void onFrame() override;

private:
    bool _updating = false;
};

class AlienBossFightBehaviour;

class FactoryBossViewBehaviour final : public ViewBehaviour,
                                       public IStringTriggerable,
                                       public IMapInitializeComplete,
                                       public IAnimationEventListener {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::Frame;
    static constexpr int ANIM_EVENT_SHOW_CIRCLES = 0;
    static constexpr int ANIM_EVENT_HIDE_CIRCLES = 1;
    static constexpr int ANIM_EVENT_DIE = 10;
    static constexpr float ALIEN_Y_MODIFIER = 1.0f;
    static constexpr int ACTION_LAYER = 1;
    static constexpr const char* SHOOT = "mech_boss_final_shot";
    static constexpr const char* SHOOT_CANNON = "mech_boss_final_shot_cannon";
    static constexpr const char* SWORD = "mech_boss_final_sword";
    static constexpr const char* HIT = "mech_boss_final_hit";

    engine::Ref<engine::Transform> MovingTransform;  // the walking root with the animator
    engine::Ref<engine::Transform> DirectionNode;    // the head
    engine::Ref<engine::Transform> LeftArmNode;
    engine::Ref<engine::Transform> RightArmNode;
    engine::Ref<engine::StateAnimator> baseAnimator;  // on MovingTransform's object
    engine::Ref<engine::Transform> lookTransform;     // the alien's
    engine::Ref<engine::Transform> visionTransform;   // the searchlight's
    engine::Ref<engine::SceneObject> visionAlienGameObject;
    engine::Ref<engine::SceneObject> visionGameObject;

    template <class V>
    void fields(V& v) {
        v("MovingTransform", MovingTransform);
        v("DirectionNode", DirectionNode);
        v("LeftArmNode", LeftArmNode);
        v("RightArmNode", RightArmNode);
    }

    // "Shoot", "ShootCannon", "Sword" and "Hit"; other names do nothing.
    void Trigger(const std::string& triggerName) override;
    // Finds the searchlight, the alien's circle and the alien; hides the circles.
    void OnMapInitializeComplete() override;
    // 0 shows the circles, 1 and 10 hide them.
    void OnAnimationEvent(int eventArg) override;
    // Shows or hides both circles, and aims while they show.
    void SetVisionState(bool isActive);
    bool aiming() const { return _aiming; }

    void Shoot() { PlayAction(SHOOT); }
    void ShootCannon() { PlayAction(SHOOT_CANNON); }
    void Sword() { PlayAction(SWORD); }
    void Hit() { PlayAction(HIT); }
    // The head toward the alien, the left arm at it, the right arm to the searchlight's height.
    void Aim();

protected:
    void OnAwake() override;
    void OnLink() override;
    void OnUnlink() override { _aiming = false; }
    void onFrame() override;

private:
    void PlayAction(const char* state);

    bool _aiming = false;
};

// Names an action of the alien that a trigger may run; it has no effect at run time.
struct AlienBossActionAttribute : Attribute {
    explicit AlienBossActionAttribute(std::string name) : Name(std::move(name)) {}
    std::string Name;
};

// The alien who fights the mech: it waits in cover, shoots from it and runs on to the next one.
class AlienBossFightBehaviour final : public TarnBehaviour, public IStringTriggerable {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    static constexpr float RUN_DURATION = 1.0f;     // seconds
    static constexpr float DISTANCE_TO_RUN = 4.0f;  // world units to the right
    static constexpr const char* COVER = "pillar_cover";
    static constexpr const char* COVER_SHOT = "pillar_cover_shot";
    static constexpr const char* RUN_LOWER = "alien_soldier_run_lowerbody";
    static constexpr const char* RUN_UPPER = "alien_soldier_run_upperbody";

    engine::Ref<engine::ClipPlayer> animation;  // in its children, taken when it wakes
    engine::Ref<engine::Transform> SpineNode;   // root of the upper body

    template <class V>
    void fields(V& v) {
        v("SpineNode", SpineNode);
    }

    // "Cover", "CoverShoot" and "RunToNextCover"; other names do nothing.
    void Trigger(const std::string& triggerName) override;
    void Cover();
    // The shot from cover, then back into cover.
    void CoverShoot();
    // Runs DISTANCE_TO_RUN to the right in RUN_DURATION and takes cover there; a run started while
    // one is under way goes on beside it.
    void RunToNextCover();

protected:
    void TarnAwake() override;
    void onBegin() override;
    void onReserve(engine::Reservation& reservation) override;

private:
    void PrepareUpperBody();
    bool Play(const char* clip);
    engine::Routine Run();

    bool _prepared = false;
};

}  // namespace bix
