/*
 * Moves enemy bodies frame by frame and changes what they do when a sighting is announced. Both
 * views hear sightings through a registration held from link to unlink, and their enabled flag
 * gates the per-frame work. The hunter turns until its own field reports a sighting, while the
 * rabbit stays still until any field does.
 */
#include "presentation/enemies/HunterViews.h"

#include "engine/scene/World.h"

namespace bix {

void HunterViewBehaviour::OnLink() {
    setEnabled(true);
    _seen.Register(*contexts, this);
}

void HunterViewBehaviour::OnUnlink() {
    setEnabled(false);
    _seen.Release();
}

void HunterViewBehaviour::onFrame() {
    if (!HunterFieldOfVisionTransform) {
        ReportMissing("HunterViewBehaviour", sceneObject(), "HunterFieldOfVisionTransform", "it does not turn");
        return;
    }
    engine::Transform& self = cachedTransform();
    self.lookAt(HunterFieldOfVisionTransform->position(), Vector3::up());
    // Only the yaw of the look-at is kept; the pitch is fixed and the body is turned half round. A
    // yaw of 200 gives euler(-7.5, 20, 0).
    const float yaw = self.eulerAngles().y;
    self.setRotation(Quaternion::euler(HunterConstants::AIM_PITCH, yaw - 180.0f, 0.0f));
}

void HunterViewBehaviour::OnAnySightTargetSeen(GameEntity*, GameEntity* sightEntity, GameEntity*) {
    if (!HunterFieldOfVisionTransform || !ShowsEntity(HunterFieldOfVisionTransform->sceneObject(), sightEntity)) return;
    setEnabled(false);  // it stops turning
    PlayClipOrReport(AnimationComponent.get(), HunterConstants::SHOOT_CLIP, "HunterViewBehaviour", sceneObject());
    PlayShotSound(sceneObject());
}

void RabbitViewBehaviour::OnLink() {
    // Unlinking leaves a running rabbit enabled, so a new link has to stop it first.
    setEnabled(false);
    _seen.Register(*contexts, this);
}

void RabbitViewBehaviour::OnAnySightTargetSeen(GameEntity*, GameEntity*, GameEntity*) {
    PlayClipOrReport(sceneObject().findInTree<engine::ClipPlayer>(true), RabbitConstants::RUN_CLIP,
                     "RabbitViewBehaviour", sceneObject());
    setEnabled(true);
}

void RabbitViewBehaviour::onFrame() {
    engine::Transform& self = cachedTransform();
    Vector3 p = self.position();
    // Scaled by the frame's delta: a frame of 0.02 s moves x by 0.05.
    p.x -= RabbitConstants::RUN_SPEED * world().clock().delta();
    self.setPosition(p);
}

}  // namespace bix
