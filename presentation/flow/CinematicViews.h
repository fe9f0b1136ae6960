#pragma once

// The scene side of cinematics: the view of a cinematic entity, which plays the cinematic's
// animation once the entity is active and hides or keeps its object afterwards, and the listener
// that asks for the cinematic as soon as its entity links.

#include "gameplay/core/EntityHandle.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

class CinematicViewBehaviour final : public ViewBehaviour, public IActivateRemovedListener, public IDeadListener {
public:
    CinematicEnumType CinematicType = CinematicEnumType::None;
    bool MuteOtherAudioSources = false;
    bool ActiveStateWhenCinematicOver = false;
    bool MoveToNextMapWhenFinished = false;

    template <class V>
    void fields(V& v) {
        v("CinematicType", CinematicType);
        v("MuteOtherAudioSources", MuteOtherAudioSources);
        v("ActiveStateWhenCinematicOver", ActiveStateWhenCinematicOver);
        v("MoveToNextMapWhenFinished", MoveToNextMapWhenFinished);
    }
    // The level's content binds these by name: a trigger or a clip event of the cinematic itself.
    template <class M>
    static void methods(M& m) {
        m("StartCinematic", &CinematicViewBehaviour::StartCinematic);
        m("OnCinematicEnded", &CinematicViewBehaviour::OnCinematicEnded);
    }

    // Bound by the level's content: the request to play, and the end of the cinematic.
    void StartCinematic();
    void OnCinematicEnded();

    // A watched or superseded cinematic vanishes; an active one plays: its object's state animator
    // is switched on, or else its clip player plays the default clip.
    void OnActivateRemoved(GameEntity* entity) override;
    void OnDead(GameEntity* entity) override;

protected:
    void OnLink() override;
    void OnUnlink() override;

private:
    EntityHandle<GameEntity> _linked;
};

class AutoStartCinematicEntityListenerBehaviour final : public EntityListenerBehaviour {
protected:
    void OnLink() override { entity->isActivate(true); }
    void OnUnLink() override {}
};

}  // namespace bix
