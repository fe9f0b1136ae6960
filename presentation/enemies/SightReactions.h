#pragma once

// What the enemy views share: hearing every sighting (AnySightTargetSeen) through a Game entity of
// their own, and playing a clip or a sound whose absence is reported once, naming the object.

#include <string_view>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/StateAnimator.h"
#include "gameplay/core/EntityHandle.h"
#include "generated/Contexts.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

// A listener's entity in the Game context holding only AnySightTargetSeenListener with it. The
// level's clean-up may destroy the entity first; the handle then reads as none.
class SightTargetSeenRegistration {
public:
    void Register(Contexts& contexts, IAnySightTargetSeenListener* listener);
    void Release();

private:
    EntityHandle<GameEntity> _entity;
};

// Whether `e` has a View and it is the view on the object.
bool ShowsEntity(const engine::SceneObject& object, const GameEntity* e);

// Plays the clip on `player`; a missing player or clip is reported once for `who` (a view's type)
// on `object`.
void PlayClipOrReport(engine::ClipPlayer* player, std::string_view clip, std::string_view who,
                      const engine::SceneObject& object);
// The shot sound of the object, when it has one.
void PlayShotSound(const engine::SceneObject& object);
// Switches the animator on or off; a missing one is reported once.
void SwitchAnimator(engine::StateAnimator* animator, bool on, std::string_view who, const engine::SceneObject& object);
// Reports once that `who` on `object` lacks `what` and does `instead`.
void ReportMissing(std::string_view who, const engine::SceneObject& object, std::string_view what,
                   std::string_view instead);
// Makes ahead the room of that report, for one that play may meet after the level's warm-up: it
// then allocates nothing.
void MakeRoomToReportMissing(std::string_view who, const engine::SceneObject& object, std::string_view what,
                             std::string_view instead);

// A field-of-vision object: a sight entity's view whose sweep animator runs from its link until
// its own field sees the player; then the sweep freezes and its snap point jumps onto the x and y
// of the seen entity, keeping its z, until the object is linked anew.
class SweepingFieldViewBehaviour : public ViewBehaviour, public IAnySightTargetSeenListener {
public:
    engine::Ref<engine::StateAnimator> AnimatorComponent;

    void OnAnySightTargetSeen(GameEntity* entity, GameEntity* sightEntity, GameEntity* sightTargetEntity) final;

protected:
    // The view's type, for reports.
    virtual const char* Who() const = 0;
    // The point that snaps onto the seen entity; none (reported) when the object has none.
    virtual engine::Transform* SnapPoint() = 0;
    // Takes the animator `found` and switches it off.
    void TakeAnimator(engine::StateAnimator* found);
    void OnLink() final;
    void OnUnlink() final { _seen.Release(); }

private:
    SightTargetSeenRegistration _seen;
};

}  // namespace bix
