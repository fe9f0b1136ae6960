/*
 * Turns a sighting into an attack: a ray passes through InsideVisionField to TakeTarget, which
 * records the target and both end points, and the leap routine reads those points and finishes in
 * Bite. TakeTarget has to succeed before StartLeap does anything, and the engaged flag it sets
 * holds until the next OnLink. The base class owns flight, bite and drop; the cat and the fox
 * supply clips and timing through its virtual methods. BossVision works beside this and ties the
 * field to the range events.
 */
#include "presentation/bosses/BossViews.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/scene/Reservation.h"
#include "engine/scene/World.h"
#include "presentation/enemies/SightReactions.h"
#include "presentation/enemies/VisibilityRangeEventHelper.h"
#include "presentation/views/PlayerViews.h"

namespace bix {

namespace {
float Distance2D(Vector3 a, Vector3 b) { return engine::distance(Vector2{a.x, a.y}, Vector2{b.x, b.y}); }
}  // namespace

// --- the field ---

void BossVision::Link(ViewBehaviour& owner, GameEntity* e, IInVisibilityRangeListener* shown,
                      IInVisibilityRangeRemovedListener* hidden) {
    node = engine::Ref<CircleShapeGenerator>(owner.sceneObject().findInTree<CircleShapeGenerator>(true));
    if (!node) return;
    _ranged = EntityHandle<GameEntity>(e);
    VisibilityRangeEventHelper::InitializeEvent(e, shown, hidden);
}

void BossVision::Unlink(IInVisibilityRangeListener* shown, IInVisibilityRangeRemovedListener* hidden) {
    if (GameEntity* e = _ranged.get()) {
        if (e->hasInVisibilityRangeListener()) e->RemoveInVisibilityRangeListener(shown, true);
        if (e->hasInVisibilityRangeRemovedListener()) e->RemoveInVisibilityRangeRemovedListener(hidden, true);
    }
    _ranged.reset();
}

void BossVision::Show() {
    if (node) VisibilityRangeEventHelper::ShowVision(*node);
}

void BossVision::Hide() {
    if (node) VisibilityRangeEventHelper::HideVision(*node);
}

// --- the leap ---

void LeapingBossViewBehaviour::OnLink() {
    targetEntity.reset();
    _engaged = false;
    _player.emplace(contexts->game().GetGroup(GameMatcher::Player()));
    vision.Link(*this, Entity, this, this);
}

void LeapingBossViewBehaviour::OnUnlink() {
    // A leap or a tilt ends with the level it belongs to.
    stopAllRoutines();
    vision.Unlink(this, this);
    _player.reset();
}

bool LeapingBossViewBehaviour::TakeTarget(const engine::RayHit2D& hit) {
    // A later ray is turned away by the flag, so the end points stay as first taken for the whole
    // flight.
    if (_engaged || !isLinked || hit.body == nullptr) return false;
    GameEntity* seen = LinkedEntityOf(hit.body->sceneObject());
    if (seen == nullptr) return false;
    // Set only once an entity was found: a ray on a body without one leaves the boss ready for the
    // next.
    _engaged = true;
    targetEntity = EntityHandle<GameEntity>(seen);
    // The leap aims at a point read once below, so the player must not move away from it in the
    // meantime.
    seen->isFreezePosition(true);
    startPosition = cachedTransform().position();
    endPosition = seen->hasPosition() ? seen->position()->Position : hit.body->transform().position();
    if (!BiteTransform)
        ReportMissing(Who(), sceneObject(), "BiteTransform",
                      "its origin leaps onto the player and the player stays where it is");
    return true;
}

void LeapingBossViewBehaviour::StartLeap() {
    // A call before any sighting, when the end points mean nothing yet, is dropped, and so is one
    // in mid-leap.
    if (!_engaged || _leap.running()) return;
    _leap = startRoutine(BetterJumpToTarget());
}

void LeapingBossViewBehaviour::Play(const std::string& clip) {
    PlayClipOrReport(AnimationController.get(), clip, Who(), sceneObject());
}

void LeapingBossViewBehaviour::QueueFade(const std::string& clip, float fade) {
    if (AnimationController && !AnimationController->queueFade(clip, fade))
        ReportMissing(Who(), sceneObject(), "clip \"" + clip + "\"", "it queues nothing");
}

engine::Body2D* LeapingBossViewBehaviour::Body(bool simulated) {
    engine::Body2D* body = sceneObject().find<engine::Body2D>();
    if (body != nullptr)
        body->setSimulated(simulated);
    else
        ReportMissing(Who(), sceneObject(), "2D body", "it does not drop away after its leap");
    return body;
}

void LeapingBossViewBehaviour::DropAway(Vector3 direction, float speed) {
    if (engine::Body2D* body = Body(true)) {
        body->setType(engine::BodyType2D::Dynamic);
        // Half the sideways push is kept and the vertical one is reversed, so a leap upward ends
        // in a fall: direction (0.8, 0.6) at speed 3 gives a velocity of (1.2, -1.8).
        body->setVelocity(Vector2{direction.x * 0.5f, -direction.y} * speed);
    }
}

engine::Routine LeapingBossViewBehaviour::BetterJumpToTarget() {
    // With simulation off, physics does not move the body while the routine places it; DropAway
    // turns it on again.
    Body(false);
    float t = 0.0f;
    const Vector3 direction = (endPosition - startPosition).normalized();
    const float d = Distance2D(startPosition, endPosition);
    const float yModifier = d * TargetDistanceYModifier;
    const float speed = Speed;
    bool landAnimStarted = false;
    // Distance sets the duration, and the duration sets the landing point. A cat 2 units away
    // flies 2 * 0.25 = 0.5 s and lands from 0.8 - 0.3 * 0.5 = 0.65 of the way; a fox 3 units away
    // also flies 0.5 s but lands from 0.9.
    const float duration = LeapDuration(d);
    const double animPlayPercentage = LandFrom(duration);
    engine::Transform& self = cachedTransform();
    // A distance of zero gives a duration of zero, so the loop and its division are skipped and
    // the bite follows at once.
    while (t < duration) {
        t += world().clock().delta();
        const float p = t / duration;
        // Measured anew each frame, because tilt and clip can shift the mouth against the origin.
        // Adding it to the end point brings the mouth there: a mouth 1 to the right makes
        // HeadDiff.x -1, so for a target at x 10 the origin heads for 9.
        HeadDiff = BiteTransform ? self.position() - BiteTransform->position() : Vector3::zero();
        const Vector3 pos = engine::lerp(startPosition, endPosition + HeadDiff, p);
        TiltInFlight(p);
        // The sine is zero at both ends and 1 half way, so a distance of 4 with a modifier of 0.5
        // peaks 2 units above the straight line.
        self.setPosition(pos + Vector3{0.0f, std::sin(p * engine::kPi) * yModifier, 0.0f});
        if (p > animPlayPercentage && !landAnimStarted) {
            Play(LandClip());
            landAnimStarted = true;
        }
        co_await engine::NextFrame{};
    }
    Bite(direction, speed);
}

void LeapingBossViewBehaviour::onReserve(engine::Reservation& reservation) {
    if (BiteTransform) BiteTransform->reserveChildren(BiteTransform->childCount() + 1);
    reservation.routine(BetterJumpToTarget());
}

void BossCatViewBehaviour::onReserve(engine::Reservation& reservation) {
    LeapingBossViewBehaviour::onReserve(reservation);
    // The tilt back runs beside the leap.
    reservation.routine(RotateToStart());
}

void LeapingBossViewBehaviour::Bite(Vector3 direction, float speed) {
    // Without a player (gone since the sighting) nobody hangs from the mouth; the rest happens.
    GameEntity* player = Player();
    if (player != nullptr && BiteTransform) {
        player->ReplaceBitten(BiteTransform);
        IView* shown = player->hasView() ? player->view()->Value : nullptr;
        // The cast gives null for a missing view or one of another kind; the player is then marked
        // as bitten but not attached.
        if (auto* creature = dynamic_cast<PlayerViewBehaviour*>(shown)) {
            creature->transform().setParent(BiteTransform.get());
            if (creature->BodyCollider) creature->BodyCollider->setEnabled(false);
        }
    }
    // The request sits on an entity of its own, so it is raised even when no player is left.
    contexts->game().CreateEntity()->isMapReload(true);
    DropAway(direction, speed);
}

// --- the cat ---

void BossCatViewBehaviour::OnLink() {
    startRotation = IsMirrored ? BossLeapConstants::CAT_TILT : -BossLeapConstants::CAT_TILT;
    endRotation = -startRotation;
    const std::string suffix = IsMirrored ? BossLeapConstants::MIRRORED : "";
    _jump = "cat_jump" + suffix;
    _fly = "cat_fly" + suffix;
    _land = "cat_land" + suffix;
    LeapingBossViewBehaviour::OnLink();
}

void BossCatViewBehaviour::InsideVisionField(const engine::RayHit2D& raycastHit2D) {
    // A refused ray stops here, so later sightings do not restart the jump clip.
    if (!TakeTarget(raycastHit2D)) return;
    AnimationController = engine::Ref<engine::ClipPlayer>(sceneObject().find<engine::ClipPlayer>());
    Play(_jump);
    QueueFade(_fly, BossLeapConstants::CAT_FLY_FADE);
    // Leads from level to startRotation, the angle from which TiltInFlight goes on.
    startRoutine(RotateToStart());
}

void BossCatViewBehaviour::OnJumpStarted() { StartLeap(); }

void BossCatViewBehaviour::Tilt(float degrees) {
    engine::Transform& self = cachedTransform();
    const Vector3 e = self.eulerAngles();
    self.setEulerAngles({degrees, e.y, e.z});
}

void BossCatViewBehaviour::TiltInFlight(float p) { Tilt(engine::lerp(startRotation, endRotation, p)); }

engine::Routine BossCatViewBehaviour::RotateToStart() {
    float t = 0.0f;
    while (t < BossLeapConstants::CAT_TILT_TIME) {
        Tilt(engine::lerp(0.0f, startRotation, t / BossLeapConstants::CAT_TILT_TIME));
        t += world().clock().delta();
        co_await engine::NextFrame{};
    }
}

void BossCatViewBehaviour::JumpToTarget() { startRoutine(OlderLeap()); }

engine::Routine BossCatViewBehaviour::OlderLeap() {
    Body(false);
    const Vector3 direction = (endPosition - startPosition).normalized();
    const float startDistance = Distance2D(startPosition, endPosition);
    Vector3 position = startPosition;
    float remaining = startDistance;
    bool closing = true;  // a leap that no longer closes in (x steps lost to rounding, no speed) ends
    bool landStarted = false;
    engine::Transform& self = cachedTransform();
    // An unmirrored cat flies toward smaller x, a mirrored one toward larger x. If the target is
    // not on that side, the loop is skipped and the kill and the drop follow directly.
    while (closing && (IsMirrored ? position.x < endPosition.x : position.x > endPosition.x)) {
        position += direction * Speed * world().clock().delta();
        const float now = Distance2D(position, endPosition);
        closing = now < remaining;
        remaining = now;
        // Progress is the share of the distance already covered: of 4 units with 1 left it is
        // 0.75, which gives -30 + 0.75 * 60 = 15 degrees.
        Tilt(engine::lerp(-BossLeapConstants::CAT_TILT, BossLeapConstants::CAT_TILT, 1.0f - remaining / startDistance));
        if (remaining < BossLeapConstants::OLDER_LEAP_LAND && !landStarted) {
            Play(_land);
            landStarted = true;
        }
        self.setPosition(position);
        co_await engine::NextFrame{};
    }
    // This leap marks the player dead itself; it neither hangs it from the mouth nor asks for a
    // map reload.
    if (GameEntity* player = Player()) player->isDead(true);
    DropAway(direction, Speed);
}

// --- the fox ---

void BossFoxViewBehaviour::InsideVisionField(const engine::RayHit2D& raycastHit2D) {
    if (!TakeTarget(raycastHit2D)) return;
    static const std::string start = "attack_start";
    static const std::string loop = "attack_loop";
    Play(start);
    QueueFade(loop, BossLeapConstants::FOX_LOOP_FADE);
    StartLeap();
}

const std::string& BossFoxViewBehaviour::LandClip() const {
    // Static because the method returns a reference, which has to outlive the call.
    static const std::string land = "attack_end";
    return land;
}

void BossFoxViewBehaviour::OnTrigger() {
    static const std::string jump = "fox_boss_jump_vision";
    Play(jump);
    if (AnimationController && !AnimationController->queue("fox_idle_vision"))
        ReportMissing(Who(), sceneObject(), "clip \"fox_idle_vision\"", "it queues nothing");
}

}  // namespace bix
