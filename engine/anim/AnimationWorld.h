#pragma once

// The clip players and state animators switched on in one world, advanced once a frame after
// the routines, in the order they were switched on. Lists tolerate changes while they advance:
// what is switched on joins from the next frame, what is switched off is passed over.

#include <vector>

#include "engine/scene/SwitchedOnList.h"
#include "engine/scene/World.h"

namespace engine {

class ClipPlayer;
class StateAnimator;
class AssetStore;
class TypeCatalog;

class AnimationWorld final : public WorldModule {
public:
    explicit AnimationWorld(World&) {}
    static AnimationWorld& of(World& world) { return world.module<AnimationWorld>(); }

    void add(ClipPlayer& player);
    void remove(ClipPlayer& player);
    void add(StateAnimator& animator);
    void remove(StateAnimator& animator);
    int playerCount() const { return _players.count(); }
    int animatorCount() const { return _animators.count(); }

    // Moves everything on by the frame time (scaled or unscaled, as each one asks).
    void update(float delta, float unscaledDelta);
    // Room in the lists for every player and animator of the world.
    void reserve(World& world) override;

private:
    SwitchedOnList<ClipPlayer> _players;
    SwitchedOnList<StateAnimator> _animators;
};

// The animation component types and the clip and animator-graph asset kinds.
void registerAnimationTypes(TypeCatalog& catalog, AssetStore& assets);

}  // namespace engine
