/*
 * Brings three sources of control into the fight: game events steer the searchlight's entity, clip
 * events switch the circles and the mech's aim, and trigger names start single actions of the mech
 * and the alien. The mech looks up its partners in OnMapInitializeComplete, so SetVisionState and
 * Aim have nothing to work on before that, and they check each reference because a part may be
 * absent. The alien's run moves its own transform, and the circle above it and the mech's aim read
 * that transform frame by frame.
 */
#include "presentation/bosses/FinalBossViews.h"

#include <utility>

#include "engine/core/Math.h"
#include "engine/scene/Reservation.h"
#include "engine/scene/World.h"
#include "gameplay/bosses/FinalBossSystems.h"
#include "presentation/alien/AlienEntityAnimationBehaviour.h"
#include "presentation/enemies/SightReactions.h"

namespace bix {

namespace {
constexpr const char* kMech = "FactoryBossViewBehaviour";
constexpr const char* kAlien = "AlienBossFightBehaviour";
constexpr const char* kCircle = "FinalBossAlienVisionFieldViewBehaviour";
}  // namespace

// Destroying the entity takes the listener with it. Register calls this first, so registering
// twice leaves one listener.
void AnyListenerEntity::Release() {
    if (GameEntity* e = _entity.get()) e->Destroy();
    _entity.reset();
}

// --- the searchlight ---

void FinalBossVisionFieldViewBehaviour::OnLink() {
    GameEntity* e = Entity;
    e->isAlienBossVision(true);
    e->ReplacePosition(cachedTransform().position());
    e->ReplaceVelocity({0.0f, 0.0f});
    e->ReplaceSpeed(FinalBossConstants::VISION_SPEED);
    e->ReplaceDirection(FinalBossConstants::VISION_DIRECTION);
    GameContext& game = contexts->game();
    // The three listener entities are given a plain pointer to this view, so OnUnlink has to
    // release them all, or later events would still reach it.
    _blocked.Register(game, [this](GameEntity* l) { l->AddAnyBlockedByListener(this); });
    _unblocked.Register(game, [this](GameEntity* l) { l->AddAnyBlockedByRemovedListener(this); });
    e->isSight(true);
    _seen.Register(game, [this](GameEntity* l) { l->AddAnySightTargetSeenListener(this); });
}

void FinalBossVisionFieldViewBehaviour::OnUnlink() {
    _blocked.Release();
    _unblocked.Release();
    _seen.Release();
}

void FinalBossVisionFieldViewBehaviour::OnAnyBlockedBy(GameEntity*, const SceneRef<ViewBehaviour>& blockedEntity) {
    // Its own field covering the player is a sighting, not cover.
    if (!isLinked || blockedEntity.get() == this) return;
    Entity->isAlienBossVisionFollowingPlayer(false);
}

void FinalBossVisionFieldViewBehaviour::OnAnyBlockedByRemoved(GameEntity*) {
    if (isLinked) Entity->isAlienBossVisionFollowingPlayer(true);
}

void FinalBossVisionFieldViewBehaviour::OnAnySightTargetSeen(GameEntity*, GameEntity* sightEntity,
                                                             GameEntity* sightTargetEntity) {
    // An "any" event can carry another entity's sighting, so what is not this view's own is
    // dropped.
    if (!isLinked || sightEntity != Entity || !ShowsEntity(sceneObject(), sightEntity)) return;
    if (sightTargetEntity == nullptr || !sightTargetEntity->isEnabled() || !sightTargetEntity->hasPosition()) return;
    const Vector3 seen = sightTargetEntity->position()->Position;
    const float z = Entity->hasPosition() ? Entity->position()->Position.z : cachedTransform().position().z;
    Entity->ReplacePosition({seen.x, seen.y, z});
    // Within this class only the next OnLink restores VISION_SPEED.
    Entity->ReplaceSpeed(0.0f);
}

// --- the circle above the alien ---

void FinalBossAlienVisionFieldViewBehaviour::OnAwake() {
    _updating = false;
    defaultZ = cachedTransform().position().z;
}

void FinalBossAlienVisionFieldViewBehaviour::OnLink() {
    AlienBossFightBehaviour* alien = world().findFirst<AlienBossFightBehaviour>(true);
    if (alien == nullptr) ReportMissing(kCircle, sceneObject(), kAlien, "it stays where it is");
    followTransform = engine::Ref<engine::Transform>(alien != nullptr ? &alien->transform() : nullptr);
    _updating = true;
}

void FinalBossAlienVisionFieldViewBehaviour::onFrame() {
    const engine::Transform* alien = followTransform.get();
    if (!_updating || !isLinked || alien == nullptr) return;
    const Vector3 at = alien->position();
    // The position goes to the entity, not to the transform: an alien at (2, 3) puts it at (2, 4).
    Entity->ReplacePosition({at.x, at.y + HEIGHT, defaultZ});
}

// --- the mech ---

void FactoryBossViewBehaviour::OnAwake() {
    _aiming = false;
    // Without the moving root the animator stays unset, and PlayAction then reports an action
    // instead of playing it.
    if (MovingTransform)
        baseAnimator = engine::Ref<engine::StateAnimator>(MovingTransform->sceneObject().find<engine::StateAnimator>());
}

void FactoryBossViewBehaviour::OnLink() {
    Entity->isAlienBoss(true);
    Entity->isAutoUpdatePosition(true);
    if (!MovingTransform) ReportMissing(kMech, sceneObject(), "MovingTransform", "its entity stays where it is");
    Entity->ReplaceTransform(SceneRef<engine::Transform>(MovingTransform.get()));
}

void FactoryBossViewBehaviour::OnMapInitializeComplete() {
    // Each part is looked for once per level; a missing one is reported and left out.
    auto first = [this]<class T>(T*, const char* name) -> T* {
        T* found = world().findFirst<T>(true);
        if (found == nullptr) ReportMissing(kMech, sceneObject(), name, "it goes without it");
        return found;
    };
    // The null pointers are never followed; they only tell the lambda which type T to look for.
    auto* circle = first(static_cast<FinalBossAlienVisionFieldViewBehaviour*>(nullptr), kCircle);
    auto* light = first(static_cast<FinalBossVisionFieldViewBehaviour*>(nullptr), "FinalBossVisionFieldViewBehaviour");
    auto* alien = first(static_cast<AlienBossFightBehaviour*>(nullptr), kAlien);
    visionAlienGameObject = engine::Ref<engine::SceneObject>(circle != nullptr ? &circle->sceneObject() : nullptr);
    visionGameObject = engine::Ref<engine::SceneObject>(light != nullptr ? &light->sceneObject() : nullptr);
    lookTransform = engine::Ref<engine::Transform>(alien != nullptr ? &alien->transform() : nullptr);
    visionTransform = engine::Ref<engine::Transform>(light != nullptr ? &light->transform() : nullptr);
    // Has to come after the references are filled, since SetVisionState skips whatever is still
    // empty and would leave the circles as they were.
    SetVisionState(false);
}

void FactoryBossViewBehaviour::SetVisionState(bool isActive) {
    if (engine::SceneObject* circle = visionAlienGameObject.get()) circle->setActive(isActive);
    if (engine::SceneObject* light = visionGameObject.get()) light->setActive(isActive);
    // Aiming follows the same switch, so Aim leaves the head and arms alone while the circles are
    // hidden.
    _aiming = isActive;
}

void FactoryBossViewBehaviour::OnAnimationEvent(int eventArg) {
    if (eventArg == ANIM_EVENT_SHOW_CIRCLES)
        SetVisionState(true);
    else if (eventArg == ANIM_EVENT_HIDE_CIRCLES || eventArg == ANIM_EVENT_DIE)
        SetVisionState(false);
}

void FactoryBossViewBehaviour::Trigger(const std::string& triggerName) {
    if (triggerName == "Shoot")
        Shoot();
    else if (triggerName == "ShootCannon")
        ShootCannon();
    else if (triggerName == "Sword")
        Sword();
    else if (triggerName == "Hit")
        Hit();
}

void FactoryBossViewBehaviour::PlayAction(const char* state) {
    engine::StateAnimator* animator = baseAnimator.get();
    if (animator == nullptr)
        ReportMissing(kMech, sceneObject(), "animator on its MovingTransform", "it plays no action");
    else if (!animator->playState(state, ACTION_LAYER))
        ReportMissing(kMech, sceneObject(), std::string("animator state \"") + state + "\" on layer 1",
                      "it plays nothing");
}

void FactoryBossViewBehaviour::onFrame() {
    if (_aiming) Aim();
}

void FactoryBossViewBehaviour::Aim() {
    const engine::Transform* alien = lookTransform.get();
    if (alien != nullptr) {
        const Vector3 l = alien->position() + Vector3{0.0f, ALIEN_Y_MODIFIER, 0.0f};
        // The head takes the direction from the alien to itself and a turn of +90 about y, the arm
        // the direction to the alien and a turn of -90. Sign and turn belong together: changing
        // one alone would point the part the opposite way.
        if (engine::Transform* head = DirectionNode.get())
            head->setRotation(Quaternion::lookRotation(head->position() - l, Vector3::up()) *
                              Quaternion::euler(0.0f, 90.0f, 0.0f));
        if (engine::Transform* arm = LeftArmNode.get())
            arm->setRotation(Quaternion::lookRotation(l - arm->position(), Vector3::up()) *
                             Quaternion::euler(0.0f, -90.0f, -45.0f));
    }
    // Kept apart from the alien's block, so the right arm still aims when no alien was found.
    const engine::Transform* light = visionTransform.get();
    engine::Transform* arm = RightArmNode.get();
    if (light != nullptr && arm != nullptr) {
        const Vector3 v = light->position() - arm->position();
        // About the horizontal axis only: toward the searchlight's height.
        arm->setRotation(Quaternion::lookRotation({0.0f, v.y, v.z}, Vector3::up()) *
                         Quaternion::euler(0.0f, -90.0f, -45.0f));
    }
}

// --- the alien who fights it ---

void AlienBossFightBehaviour::TarnAwake() {
    animation = engine::Ref<engine::ClipPlayer>(sceneObject().findInTree<engine::ClipPlayer>(true));
    if (!animation) ReportMissing(kAlien, sceneObject(), "clip animation", "it stays still");
    // A clip animation on a child wakes after this object and makes its states then: the upper
    // body and the first cover wait for the start pass.
    if (animation && animation->woken()) PrepareUpperBody();
}

void AlienBossFightBehaviour::onBegin() { PrepareUpperBody(); }

void AlienBossFightBehaviour::PrepareUpperBody() {
    // Both TarnAwake and onBegin may call this; the flag makes the second call do nothing, so the
    // first cover is not started twice.
    if (_prepared || !animation) return;
    _prepared = true;
    // The upper run has to be tied to the spine before it plays beside the lower run, or it would
    // move the whole body.
    engine::ClipState* upper = animation->state(RUN_UPPER);
    if (!SpineNode)
        ReportMissing(kAlien, sceneObject(), "SpineNode", "its upper-body run moves the whole body");
    else if (upper == nullptr)
        ReportMissing(kAlien, sceneObject(), std::string("clip \"") + RUN_UPPER + "\"", "it runs without its arms");
    else
        AlienEntityAnimationBehaviour::FixMixingTransform(*SpineNode, *upper);
    Cover();
}

void AlienBossFightBehaviour::onReserve(engine::Reservation& reservation) { reservation.routine(Run()); }

// The result tells whether the clip really runs, which CoverShoot needs to know before it queues
// another behind it.
bool AlienBossFightBehaviour::Play(const char* clip) {
    if (!animation) return false;  // reported as it woke
    PlayClipOrReport(animation.get(), clip, kAlien, sceneObject());
    return animation && animation->isPlaying(clip);
}

void AlienBossFightBehaviour::Trigger(const std::string& triggerName) {
    // The table is built once, and a new action needs a row here. Names are compared exactly, case
    // included, and the loop does not stop at a match, so two rows with the same name would both
    // run.
    static const std::pair<AlienBossActionAttribute, void (AlienBossFightBehaviour::*)()> actions[] = {
        {AlienBossActionAttribute("Cover"), &AlienBossFightBehaviour::Cover},
        {AlienBossActionAttribute("CoverShoot"), &AlienBossFightBehaviour::CoverShoot},
        {AlienBossActionAttribute("RunToNextCover"), &AlienBossFightBehaviour::RunToNextCover}};
    for (const auto& [action, run] : actions)
        if (action.Name == triggerName) (this->*run)();
}

void AlienBossFightBehaviour::Cover() { Play(COVER); }

void AlienBossFightBehaviour::CoverShoot() {
    // Cover is queued only behind a shot that really plays.
    if (Play(COVER_SHOT) && !animation->queueFade(COVER))
        ReportMissing(kAlien, sceneObject(), std::string("clip \"") + COVER + "\"", "it queues nothing");
}

void AlienBossFightBehaviour::RunToNextCover() { startRoutine(Run()); }

engine::Routine AlienBossFightBehaviour::Run() {
    Play(RUN_LOWER);
    Play(RUN_UPPER);
    engine::Transform& self = cachedTransform();
    // Taken where the alien stands now, so successive runs add up: from x 2 it goes to 6, and the
    // next run to 10.
    const Vector3 startPosition = self.position();
    const Vector3 endPosition = startPosition + Vector3{DISTANCE_TO_RUN, 0.0f, 0.0f};
    const engine::FrameClock& clock = world().clock();
    float t = 0.0f;
    while (t < RUN_DURATION) {
        self.setPosition(engine::lerp(startPosition, endPosition, t / RUN_DURATION));
        t += clock.delta();
        co_await engine::NextFrame{};
    }
    // The loop sets the position before it advances the time, so its last step falls short: with
    // frames of 0.25 s it ends with t = 0.75, 3 units along, and this line covers the fourth.
    self.setPosition(endPosition);
    // Checked again because the clip player may be gone by the end of the run.
    if (animation) {
        animation->stop(RUN_UPPER);
        if (!animation->fadeTo(COVER))
            ReportMissing(kAlien, sceneObject(), std::string("clip \"") + COVER + "\"", "it stops running in no pose");
    }
}

}  // namespace bix
