/*
 * Runs a boss from the events in its own animation clips: an end event moves a looping clip list
 * on, and other events launch bullets. A hit in the vision field latches the boss onto one entity,
 * cross-fades to the shooting clip and turns the aim; from then on the same events take the aimed
 * branch while that entity lives. Both branches meet in CreateBullet, which describes the flight
 * as lerp data on a new entity instead of moving an object itself. Seeing needs a linked view, and
 * unlinking stops the timed work.
 */
#include "presentation/bosses/ZerOzuViews.h"

#include "data/tables/Databases.h"
#include "data/templates/DatabaseToGameConverter.h"
#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "framework/extensions/EnumeratorExtension.h"
#include "presentation/enemies/SightReactions.h"

namespace bix {

namespace {
constexpr const char* kBoss = "BossVodVozViewBehaviour";
}  // namespace

// --- the clip sequence ---

void AnimationOrderOverrider::TarnAwake() {
    AnimationComponent = engine::Ref<engine::ClipPlayer>(sceneObject().findInTree<engine::ClipPlayer>(true));
    // Taken once: the range checks in Play and OnAnimationEnded use this number, not the live
    // size, so the list must keep its length afterwards.
    max = static_cast<int>(Animations.size());
    // A clip animation on a child wakes after this object and makes its clips then: the first clip
    // plays in the start pass instead.
    if (AnimationComponent && !AnimationComponent->woken()) return;
    Play();
    _played = true;
}

void AnimationOrderOverrider::onBegin() {
    // The flag keeps a first clip already started in the wake pass from being started again here.
    if (!_played) Play();
    _played = true;
}

void AnimationOrderOverrider::Play() {
    if (index < 0 || index >= max) return;
    PlayClipOrReport(AnimationComponent.get(), Animations[static_cast<std::size_t>(index)], "AnimationOrderOverrider",
                     sceneObject());
}

void AnimationOrderOverrider::OnAnimationEnded() {
    if (max <= 0) return;
    index = index + 1 >= max ? 0 : index + 1;
    Play();
}

// The index is left alone, so the list keeps its place: if the target is lost later, the next end
// event goes on with the clip after the interrupted one.
void AnimationOrderOverrider::OnShoot() {
    if (!AnimationComponent) {
        ReportMissing("AnimationOrderOverrider", sceneObject(), "clip animation", "it does not shoot");
    } else if (!AnimationComponent->fadeTo(ZerOzuConstants::SHOOT_CLIP, ZerOzuConstants::SHOOT_FADE)) {
        ReportMissing("AnimationOrderOverrider", sceneObject(),
                      std::string("clip \"") + ZerOzuConstants::SHOOT_CLIP + "\"", "it plays nothing");
    }
}

// --- the boss ---

void BossVodVozViewBehaviour::OnAwake() {
    animationOrderOverrider = engine::Ref<AnimationOrderOverrider>(sceneObject().find<AnimationOrderOverrider>());
    triggerable = engine::Ref<Triggerable>(sceneObject().find<Triggerable>());
}

void BossVodVozViewBehaviour::OnLink() {
    // Cleared before the vision field is linked, because a latch left from an earlier link would
    // make InsideVisionField ignore every hit.
    target.reset();
    _engaged = false;
    vision.Link(*this, Entity, this, this);
}

void BossVodVozViewBehaviour::OnUnlink() {
    // An aim or a pending trigger ends with the level it belongs to.
    stopAllRoutines();
    vision.Unlink(this, this);
}

void BossVodVozViewBehaviour::InsideVisionField(const engine::RayHit2D& raycastHit2D) {
    // The first body with a linked entity wins; other bodies leave the latch open for a later ray.
    // The latch outlives its target, so the boss takes no second one until it is linked again.
    if (_engaged || !isLinked || raycastHit2D.body == nullptr) return;
    GameEntity* seen = LinkedEntityOf(raycastHit2D.body->sceneObject());
    if (seen == nullptr) return;
    _engaged = true;
    target = EntityHandle<GameEntity>(seen);
    seen->isFreezePosition(true);
    OnShootTarget(seen->hasPosition() ? seen->position()->Position : raycastHit2D.body->transform().position());
}

// A point straight left of the head gives 0 and one straight above gives 90. Offsets of (-3, 3)
// and (-3, -3) both give 45, since the sign is lost.
float BossVodVozViewBehaviour::AimAngle(Vector3 position) const {
    const Vector3 head = HeadNode ? HeadNode->position() : transform().position();
    return engine::angle(Vector2{-1.0f, 0.0f}, Vector2{position.x - head.x, position.y - head.y});
}

void BossVodVozViewBehaviour::SetAim(float degrees) {
    if (!RotationNode) return;
    const Vector3 e = RotationNode->localEulerAngles();
    RotationNode->setLocalEulerAngles({e.x, e.y, degrees});
}

void BossVodVozViewBehaviour::OnShootTarget(Vector3 position) {
    if (animationOrderOverrider)
        animationOrderOverrider->OnShoot();
    else
        ReportMissing(kBoss, sceneObject(), "AnimationOrderOverrider", "it plays no shooting clip");
    if (!HeadNode) ReportMissing(kBoss, sceneObject(), "HeadNode", "it aims from its own position");
    if (!RotationNode) ReportMissing(kBoss, sceneObject(), "RotationNode", "it does not turn to aim");
    // Worked out once and captured by value, so the turn does not follow later movement. For an
    // angle of 45 the aim starts at -12 and passes 16.5 halfway.
    const float angle = AimAngle(position);
    startRoutine(EnumeratorExtension::PeriodicActionUnscaledEnumerator(
        ZerOzuConstants::AIM_TIME,
        [this, angle](float progress) { SetAim(engine::lerp(ZerOzuConstants::REST_ANGLE, angle, progress)); }));
}

void BossVodVozViewBehaviour::OnAnimationEvent(int eventArg) {
    // Any code but the end event counts as a shot, not just ANIM_EVENT_SHOOT. End events are
    // ignored while the target lives, so the idle list does not replace the shooting clip.
    if (eventArg != ANIM_EVENT_END) {
        const std::uint64_t frame = world().clock().frame();
        if (frame == _shotFrame) return;
        _shotFrame = frame;
        CheckForShootBehaviour();
    } else if (target.get() == nullptr && animationOrderOverrider) {
        animationOrderOverrider->OnAnimationEnded();
    }
}

void BossVodVozViewBehaviour::CheckForShootBehaviour() {
    GameEntity* seen = target.get();
    if (seen == nullptr) {
        CreateBullet(cachedTransform().position() + hitPosition);
        return;
    }
    // Read as a signed angle, so that the return takes the short way to rest.
    const float startZ = RotationNode ? engine::deltaAngle(0.0f, RotationNode->localEulerAngles().z) : 0.0f;
    // If the node's z reads 350, startZ is -10 and the lerp covers 2 degrees to -12; starting from
    // 350 it would sweep through 362.
    startRoutine(EnumeratorExtension::PeriodicActionUnscaledEnumerator(
        ZerOzuConstants::AIM_TIME,
        [this, startZ](float progress) { SetAim(engine::lerp(startZ, ZerOzuConstants::REST_ANGLE, progress)); }));
    CreateBullet(seen->hasPosition() ? seen->position()->Position : cachedTransform().position() + hitPosition);
}

void BossVodVozViewBehaviour::PooledViewsNeeded(std::vector<PooledViewsNeed>& needs) const {
    if (isLinked) needs.push_back({ObjectDatabase::Vod_Boss_Projectile, 2});
}

void BossVodVozViewBehaviour::CreateBullet(Vector3 endPosition) {
    if (contexts == nullptr) return;
    if (!ShootNode) ReportMissing(kBoss, sceneObject(), "ShootNode", "its bullets start at its own position");
    const Vector3 start = ShootNode ? ShootNode->position() : cachedTransform().position();
    // Only the x distance counts, so height does not lengthen the flight, and the result is
    // positive for an end point left of the muzzle. An idle shot without a ShootNode covers 3.2
    // units in 0.16 s.
    const float duration = (start.x - endPosition.x) / ZerOzuConstants::BULLET_SPEED;
    // A missing template is only reported; the bullet entity and its timing are still set up
    // below.
    if (DatabaseToGameConverter::cache().count(ObjectDatabase::Vod_Boss_Projectile) == 0)
        ReportMissing(kBoss, sceneObject(), "bullet template (ID 492)", "its bullets fly unseen");
    GameEntity* e = contexts->game().CreateEntity();
    e->AddID(ObjectDatabase::Vod_Boss_Projectile);
    e->isVisible(true);
    e->ReplacePosition(start);
    e->ReplaceLerpProgress(0.0f);
    e->ReplaceLerpPosition(start, endPosition);
    e->ReplaceLerpDuration(0.0f, duration);
    e->isHideWhenLerpFinished(true);
    // Only an aimed bullet carries damage and a target. It returns before the timer starts, so the
    // scene trigger belongs to idle shots alone.
    if (GameEntity* seen = target.get()) {
        e->ReplaceDamage(ZerOzuConstants::BULLET_DAMAGE);
        e->ReplaceTarget(seen);
        return;
    }
    startRoutine(TriggerAfter(duration));
}

engine::Routine BossVodVozViewBehaviour::TriggerAfter(float seconds) {
    // Measured on the scaled clock from now, so that the trigger fires in the frame the bullet arrives.
    const engine::FrameClock& clock = world().clock();
    // Kept in double, so that a flight of a fraction of a second is still measured well when the
    // clock has run for hours.
    const double from = clock.time();
    while (clock.time() - from < static_cast<double>(seconds)) co_await engine::NextFrame{};
    if (triggerable)
        triggerable->Trigger();
    else
        ReportMissing(kBoss, sceneObject(), "Triggerable", "its idle shots trigger nothing");
}

}  // namespace bix
