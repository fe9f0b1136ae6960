#include "presentation/enemies/SoldierViews.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "framework/core/CompositeFormat.h"
#include "presentation/enemies/VisibilityRangeEventHelper.h"

namespace bix {

namespace {
// Turns the object to look at the snap point of its field (the field's first child, which has just
// snapped onto the player) and returns the point's height above the object's centre of vision;
// none, reported once, without a field or a snap point.
std::optional<float> LookAtSnapPoint(engine::Transform& self, engine::Transform* field, float centreOfVision,
                                     std::string_view who) {
    if (field == nullptr || field->childCount() == 0) {
        ReportMissing(who, self.sceneObject(), "snap point (a first child of its FieldOfVisionTransform)",
                      "it does not turn toward the player");
        return std::nullopt;
    }
    const Vector3 p = field->child(0)->position();
    self.lookAt(p, Vector3::up());
    return p.y - (self.position().y + centreOfVision);
}

// The texts of a sighting's log line, kept from line to line (made with room at the program's
// start) so that logging a sighting allocates nothing.
struct SightingLine {
    static constexpr std::size_t kEntityRoom = 1024;
    std::string entities[3];
    std::string line;
    SightingLine() {
        for (std::string& e : entities) e.reserve(kEntityRoom);
        line.reserve(4 * kEntityRoom);
    }
};
SightingLine gSightingLine;

std::string_view Named(std::string& text, const GameEntity* e) {
    text.clear();
    if (e != nullptr)
        e->AppendText(text);
    else
        text = "null";
    return text;
}
}  // namespace

void SoldierViewBehaviour::OnMapInitializeComplete() {
    if (!FieldOfVisionTransform) return;
    if (const GameEntity* field = LinkedEntityOf(FieldOfVisionTransform->sceneObject()))
        fieldCreationIndex = field->creationIndex();
}

void SoldierViewBehaviour::OnAnySightTargetSeen(GameEntity*, GameEntity* sightEntity, GameEntity*) {
    if (sightEntity == nullptr || !sightEntity->hasView() || sightEntity->creationIndex() != fieldCreationIndex) return;
    PlayClipOrReport(AnimationComponent.get(), SoldierConstants::SHOOT_CLIP, "SoldierViewBehaviour", sceneObject());
    LookAtTarget();
    PlayShotSound(sceneObject());
}

void SoldierViewBehaviour::LookAtTarget() {
    engine::Transform& self = cachedTransform();
    const std::optional<float> dy =
        LookAtSnapPoint(self, FieldOfVisionTransform.get(), CENTER_OF_VISION, "SoldierViewBehaviour");
    if (!dy) return;
    if (ShotDirectionNode) {
        const Vector3 aim = ShotDirectionNode->localEulerAngles();
        ShotDirectionNode->setLocalEulerAngles({aim.x, aim.y, SoldierConstants::Tilt(*dy)});
    } else {
        ReportMissing("SoldierViewBehaviour", sceneObject(), "ShotDirectionNode", "it does not aim up or down");
    }
    // Only a horizontal turn remains: half the look-at turn, measured from facing back.
    const float yaw = self.eulerAngles().y;
    self.setRotation(Quaternion::euler(0.0f, (yaw - 180.0f) * 0.5f, 0.0f));
}

void SoldierInHouseViewBehaviour::OnLink() {
    _seen.Register(*contexts, this);
    visionNode = engine::Ref<CircleShapeGenerator>(sceneObject().findInTree<CircleShapeGenerator>(true));
    if (!visionNode) return;
    _ranged = EntityHandle<GameEntity>(Entity);
    VisibilityRangeEventHelper::InitializeEvent(Entity, this, this);
}

void SoldierInHouseViewBehaviour::OnUnlink() {
    _seen.Release();
    // The entity may be gone, or be another one by now.
    if (GameEntity* e = _ranged.get()) {
        if (e->hasInVisibilityRangeListener()) e->RemoveInVisibilityRangeListener(this, true);
        if (e->hasInVisibilityRangeRemovedListener()) e->RemoveInVisibilityRangeRemovedListener(this, true);
    }
    _ranged.reset();
}

void SoldierInHouseViewBehaviour::InsideVisionField(const engine::RayHit2D&) {
    if (contexts == nullptr) return;
    if (GameEntity* player = contexts->game().playerEntity()) player->isDead(true);
}

void SoldierInHouseViewBehaviour::OnAnySightTargetSeen(GameEntity* entity, GameEntity* sightEntity,
                                                       GameEntity* sightTargetEntity) {
    SightingLine& l = gSightingLine;
    l.line.clear();
    AppendCompositeFormat(
        l.line, "OnSightTargetSeen: entity: {0}, SightEntity: {1}, SightTargetEntity: {2}",
        {Named(l.entities[0], entity), Named(l.entities[1], sightEntity), Named(l.entities[2], sightTargetEntity)});
    engine::Log::info(l.line, &sceneObject());
    if (!FieldOfVisionTransform || !ShowsEntity(FieldOfVisionTransform->sceneObject(), sightEntity)) return;
    PlayClipOrReport(AnimationComponent.get(), SoldierConstants::SHOOT_CLIP, "SoldierInHouseViewBehaviour",
                     sceneObject());
    LookAtTarget();
}

void SoldierInHouseViewBehaviour::LookAtTarget() {
    engine::Transform& self = cachedTransform();
    const std::optional<float> dy =
        LookAtSnapPoint(self, FieldOfVisionTransform.get(), CENTER_OF_VISION, "SoldierInHouseViewBehaviour");
    if (!dy) return;
    // The body tilts instead of a bone.
    const float yaw = self.eulerAngles().y;
    self.setRotation(Quaternion::euler(SoldierConstants::Tilt(*dy), (yaw - 180.0f) * 0.5f, 0.0f));
}

void SoldierInHouseViewBehaviour::OnInVisibilityRange(GameEntity*) {
    if (visionNode) VisibilityRangeEventHelper::ShowVision(*visionNode);
}

void SoldierInHouseViewBehaviour::OnInVisibilityRangeRemoved(GameEntity*) {
    if (visionNode) VisibilityRangeEventHelper::HideVision(*visionNode);
}

}  // namespace bix
