/*
 * Connects enemy views to sighting events and gives them shared ways to play a reaction or report
 * a missing part. A registration owns one Game entity that carries the view as listener, so each
 * registered view hears every sighting and must itself pick out those that concern it. A sweeping
 * field starts its animator and registers on link; at a sighting by its own entity it stops the
 * animator and then moves its snap point.
 */
#include "presentation/enemies/SightReactions.h"

#include <string>

#include "data/templates/ContentReport.h"
#include "presentation/audio/AudioComponents.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

void SightTargetSeenRegistration::Register(Contexts& contexts, IAnySightTargetSeenListener* listener) {
    // Dropping an earlier entity first keeps one listener entity per registration; otherwise a
    // second Register would lose the handle to the first, which would go on hearing sightings.
    Release();
    GameEntity* e = contexts.game().CreateEntity();
    e->AddAnySightTargetSeenListener(listener);
    _entity = EntityHandle<GameEntity>(e);
}

void SightTargetSeenRegistration::Release() {
    if (GameEntity* e = _entity.get()) e->Destroy();
    _entity.reset();
}

bool ShowsEntity(const engine::SceneObject& object, const GameEntity* e) {
    // Checked before view() is read below, so a null or viewless entity simply counts as not
    // shown.
    if (e == nullptr || !e->hasView()) return false;
    const ViewBehaviour* view = object.find<ViewBehaviour>();
    return view != nullptr && e->view()->Value == static_cast<const IView*>(view);
}

namespace {

// "<who> on <object> has no <what>; <instead>", written into `out`.
void WriteMissing(std::string& out, std::string_view who, const engine::SceneObject& object, std::string_view what,
                  std::string_view instead) {
    // The assign overwrites the old text, so no argument may be a view into `out`. A finished line
    // reads like "HunterViewBehaviour on Guard has no animator; its sweep does not move".
    out.assign(who);
    out += " on ";
    out += object.name();
    out += " has no ";
    out += what;
    out += "; ";
    out += instead;
}

// The text of a report of something missing, kept from report to report (made with room at the
// program's start) so that a report met in play allocates nothing.
struct MissingLine {
    static constexpr std::size_t kRoom = 1024;
    std::string text;
    MissingLine() { text.reserve(kRoom); }
};
MissingLine gMissingLine;

}  // namespace

void ReportMissing(std::string_view who, const engine::SceneObject& object, std::string_view what,
                   std::string_view instead) {
    // The log copies the text before a sink could report anything in turn.
    std::string& line = gMissingLine.text;
    WriteMissing(line, who, object, what, instead);
    ContentReport::Once(engine::LogLevel::Warning, line, &object);
}

void MakeRoomToReportMissing(std::string_view who, const engine::SceneObject& object, std::string_view what,
                             std::string_view instead) {
    // A local string leaves the shared line alone. The room is made from the finished text, so
    // pass the same four arguments as the later report.
    std::string line;
    WriteMissing(line, who, object, what, instead);
    ContentReport::MakeRoom(line);
}

void PlayClipOrReport(engine::ClipPlayer* player, std::string_view clip, std::string_view who,
                      const engine::SceneObject& object) {
    if (player == nullptr) {
        ReportMissing(who, object, "clip animation", "it does not play \"" + std::string(clip) + "\"");
    } else if (!player->play(clip)) {
        // A false result from play is taken to mean that the player lacks this clip, so the report
        // names the clip, not the component.
        ReportMissing(who, object, "clip \"" + std::string(clip) + "\"", "it plays nothing");
    }
}

void PlayShotSound(const engine::SceneObject& object) {
    if (ShotSound* sound = object.find<ShotSound>()) sound->Play();
}

void SwitchAnimator(engine::StateAnimator* animator, bool on, std::string_view who, const engine::SceneObject& object) {
    if (animator != nullptr)
        animator->setEnabled(on);
    else
        ReportMissing(who, object, "animator", "its sweep does not move");
}

void SweepingFieldViewBehaviour::TakeAnimator(engine::StateAnimator* found) {
    AnimatorComponent = engine::Ref<engine::StateAnimator>(found);
    // Off from waking until OnLink switches it on, so the sweep does not run before the view has
    // an entity. A null `found` is stored as well and reported here.
    SwitchAnimator(found, false, Who(), sceneObject());
}

void SweepingFieldViewBehaviour::OnLink() {
    SwitchAnimator(AnimatorComponent.get(), true, Who(), sceneObject());
    _seen.Register(*contexts, this);
}

void SweepingFieldViewBehaviour::OnAnySightTargetSeen(GameEntity*, GameEntity* sightEntity,
                                                      GameEntity* sightTargetEntity) {
    // Sightings by other fields arrive here too; only one whose sight entity is the entity this
    // view is linked to passes.
    if (sightEntity == nullptr || !sightEntity->hasView() || !isLinked || sightEntity != Entity) return;
    // The sweep stops before the snap, since the animator may sit on the very object that snaps
    // and could move it away again. It stays stopped even when one of the checks below ends the
    // reaction early.
    SwitchAnimator(AnimatorComponent.get(), false, Who(), sceneObject());
    engine::Transform* snap = SnapPoint();
    if (snap == nullptr) {
        ReportMissing(Who(), sceneObject(), "SnapTransform", "nothing snaps onto the player");
        return;
    }
    if (sightTargetEntity == nullptr || !sightTargetEntity->hasPosition()) return;
    const Vector3 target = sightTargetEntity->position()->Position;
    // With the snap point at (1, 2, 5) and the target at (7, 3, 0), the point lands on (7, 3, 5).
    snap->setPosition({target.x, target.y, snap->position().z});
}

}  // namespace bix
