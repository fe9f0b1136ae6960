/*
 * Holds the switched-on clip players and state animators of a world in two separate lists and
 * steps both each frame, the players before the animators. Each object stores its own slot, which
 * the lists take for adding and removing it. The component types and asset kinds of animation are
 * registered here too.
 */
#include "engine/anim/AnimationWorld.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/StateAnimator.h"
#include "engine/scene/TypeCatalog.h"

namespace engine {

void AnimationWorld::add(ClipPlayer& player) { _players.add(player, player._slot); }
void AnimationWorld::remove(ClipPlayer& player) { _players.remove(player._slot); }
void AnimationWorld::add(StateAnimator& animator) { _animators.add(animator, animator._slot); }
void AnimationWorld::remove(StateAnimator& animator) { _animators.remove(animator._slot); }

void AnimationWorld::reserve(World& world) {
    std::vector<ClipPlayer*> players;
    world.findAll(players, true);
    _players.reserve(players.size());
    std::vector<StateAnimator*> animators;
    world.findAll(animators, true);
    _animators.reserve(animators.size());
}

void AnimationWorld::update(float delta, float unscaledDelta) {
    // Each object picks its own clock, so one call can move some by scaled and others by unscaled
    // time.
    _players.each(
        [&](ClipPlayer& p) { p.world().guarded(p, [&] { p.advance(p.unscaledTime ? unscaledDelta : delta); }); });
    _animators.each(
        [&](StateAnimator& a) { a.world().guarded(a, [&] { a.advance(a.unscaledTime ? unscaledDelta : delta); }); });
}

void registerAnimationTypes(TypeCatalog& catalog, AssetStore& assets) {
    catalog.add<ClipPlayer>("ClipPlayer");
    catalog.add<StateAnimator>("StateAnimator");
    registerClipAssets(assets);
    registerAnimatorAssets(assets);
}

}  // namespace engine
