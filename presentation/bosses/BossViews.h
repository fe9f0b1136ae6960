#pragma once

// The cat and the fox guard their levels with a circular vision field. At the first ray that meets
// the player's body the boss freezes the player, leaps along an arc until its mouth is on the
// player and bites: the player hangs from the mouth, the map reloads and the boss drops away with
// it. The cat starts its leap from a clip event of its jump and tilts on the way; the fox leaps at
// once. The field shows only while the boss's entity is within the visibility range.

#include <optional>
#include <string>

#include "engine/anim/ClipPlayer.h"
#include "engine/physics2d/Body2D.h"
#include "gameplay/core/EntityHandle.h"
#include "gameplay/core/TrackedEntity.h"
#include "presentation/sight/CircleShapeGenerator.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

struct BossLeapConstants {
    static constexpr float CAT_TILT = 30.0f;        // degrees about x at either end of the flight
    static constexpr float CAT_TILT_TIME = 0.2f;    // seconds of the tilt before the leap
    static constexpr float CAT_FLY_FADE = 0.3f;     // cross-fade from the jump into the flight
    static constexpr float FOX_LOOP_FADE = 0.1f;    // cross-fade from the attack's start into its loop
    static constexpr float OLDER_LEAP_LAND = 0.7f;  // remaining distance that starts the older leap's landing
    static constexpr const char* MIRRORED = "_mirrored";
};

// The vision field of a boss and the range events of its entity that show and hide it.
class BossVision {
public:
    // Finds the field in the children of `owner`; with one, listens to the range events of `e` and
    // starts the field in the state of its range.
    void Link(ViewBehaviour& owner, GameEntity* e, IInVisibilityRangeListener* shown,
              IInVisibilityRangeRemovedListener* hidden);
    // Stops listening, when the entity is still the one it listened to.
    void Unlink(IInVisibilityRangeListener* shown, IInVisibilityRangeRemovedListener* hidden);
    void Show();
    void Hide();

    engine::Ref<CircleShapeGenerator> node;  // may be absent

private:
    EntityHandle<GameEntity> _ranged;
};

// What the cat and the fox share: the first sighting, the arc leap and the bite.
class LeapingBossViewBehaviour : public ViewBehaviour,
                                 public ICircleVisionFieldListener,
                                 public IInVisibilityRangeListener,
                                 public IInVisibilityRangeRemovedListener {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    EntityHandle<GameEntity> targetEntity;  // the seen player; none until the first sighting
    BossVision vision;                      // its field: visionNode
    engine::Ref<engine::ClipPlayer> AnimationController;
    Vector3 startPosition;
    Vector3 endPosition;
    // What content may set: an arc of 3e38 per unit turns the leap's numbers into NaN.
    static constexpr engine::Within kSpeedRange{0.0, 100.0};
    static constexpr engine::Within kArcRange{-10.0, 10.0};
    float Speed = 3.0f;                            // scale of the push after the bite
    float TargetDistanceYModifier = 0.0f;          // arc height per unit of leap distance
    engine::Ref<engine::Transform> BiteTransform;  // the mouth
    Vector3 HeadDiff;                              // from the mouth to the boss's origin

    template <class V>
    void fields(V& v) {
        v("Speed", Speed, kSpeedRange);
        v("TargetDistanceYModifier", TargetDistanceYModifier, kArcRange);
        v("BiteTransform", BiteTransform);
    }

    CircleShapeGenerator* visionNode() const { return vision.node.get(); }
    void OnInVisibilityRange(GameEntity*) override { vision.Show(); }
    void OnInVisibilityRangeRemoved(GameEntity*) override { vision.Hide(); }
    // Whether a leap routine runs.
    bool leaping() const { return _leap.running(); }

    // Body off, the arc until the mouth is on the target, then the bite.
    engine::Routine BetterJumpToTarget();

protected:
    virtual const char* Who() const = 0;
    virtual float LeapDuration(float distance) const = 0;
    // The progress past which the landing clip starts, for a leap of `duration` seconds.
    virtual double LandFrom(float duration) const = 0;
    virtual const std::string& LandClip() const = 0;
    // Each frame of the arc, with the progress unclamped.
    virtual void TiltInFlight(float /*p*/) {}

    // Takes the entity of the view on the hit's body as the target and freezes it; false (nothing
    // changes) once a target was taken, or when the body shows no entity.
    bool TakeTarget(const engine::RayHit2D& hit);
    // Starts the leap once a target was taken and while none runs.
    void StartLeap();
    // Plays the clip; a missing player or clip is reported once.
    void Play(const std::string& clip);
    void QueueFade(const std::string& clip, float fade);
    // The player, when it still exists.
    GameEntity* Player() const { return _player ? _player->get() : nullptr; }
    // The boss's own 2D body, made simulated or not.
    engine::Body2D* Body(bool simulated);
    // Gives the body back to the simulation as a dynamic body pushed by speed along the leap.
    void DropAway(Vector3 direction, float speed);

    void OnLink() override;
    void OnUnlink() override;
    // The mouth gets room for the player it will hold; the leap's routine is named.
    void onReserve(engine::Reservation& reservation) override;

private:
    // The player hangs from the mouth, the map reloads, the boss drops away.
    void Bite(Vector3 direction, float speed);

    engine::RoutineHandle _leap;
    bool _engaged = false;
    std::optional<TrackedEntity> _player;
};

class BossCatViewBehaviour final : public LeapingBossViewBehaviour {
public:
    bool IsMirrored = false;
    float startRotation = 0.0f;  // tilt at the start of the flight
    float endRotation = 0.0f;    // and at its end

    template <class V>
    void fields(V& v) {
        LeapingBossViewBehaviour::fields(v);
        v("IsMirrored", IsMirrored);
    }
    template <class M>
    static void methods(M& m) {
        m("OnJumpStarted", &BossCatViewBehaviour::OnJumpStarted);
        m("OnStartCrossFade", &BossCatViewBehaviour::OnStartCrossFade);
        m("JumpToTarget", &BossCatViewBehaviour::JumpToTarget);
    }

    void InsideVisionField(const engine::RayHit2D& raycastHit2D) override;
    // Named by the jump clip's event: the leap starts, once a target was taken.
    void OnJumpStarted();
    void OnStartCrossFade() {}
    // The older leap, for a clip event that names it: straight at Speed, a kill on arrival.
    void JumpToTarget();

    engine::Routine RotateToStart();

protected:
    const char* Who() const override { return "BossCatViewBehaviour"; }
    float LeapDuration(float distance) const override { return distance * 0.25f; }
    double LandFrom(float duration) const override { return 0.8 - 0.3 * (1.0 - static_cast<double>(duration)); }
    const std::string& LandClip() const override { return _land; }
    void TiltInFlight(float p) override;
    void OnLink() override;
    void onReserve(engine::Reservation& reservation) override;

private:
    void Tilt(float degrees);
    engine::Routine OlderLeap();

    std::string _jump, _fly, _land;
};

class BossFoxViewBehaviour final : public LeapingBossViewBehaviour, public ITriggerable {
public:
    void InsideVisionField(const engine::RayHit2D& raycastHit2D) override;
    // A scene trigger: the fox's jump-and-look clip, then its idle look.
    void OnTrigger() override;

protected:
    const char* Who() const override { return "BossFoxViewBehaviour"; }
    float LeapDuration(float distance) const override { return distance / 6.0f; }
    double LandFrom(float duration) const override { return 1.0 - 0.2 * (1.0 - static_cast<double>(duration)); }
    const std::string& LandClip() const override;
    void OnAwake() override {
        AnimationController = engine::Ref<engine::ClipPlayer>(sceneObject().find<engine::ClipPlayer>());
    }
};

}  // namespace bix
