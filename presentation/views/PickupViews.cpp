/*
 * Puts entity state onto food, splatters and markers. Food and splatter views take up the entity's
 * present state at link, then hear later changes through listeners that unlinking removes. All
 * three kinds follow the player colour through a listener entity from
 * PlayerColorListener::Register, which has to be given back with Release. A marker is a separately
 * spawned object held by the behaviour that made it: one coroutine copies the parent node's
 * position, another fades it out once the entity is dead, and unlinking destroys it.
 */
#include "presentation/views/PickupViews.h"

#include "data/templates/ContentReport.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneFile.h"
#include "presentation/views/PlayerColorListener.h"

namespace bix {

namespace {
void Tint(engine::SpriteDraw* renderer, int colorIndex) {
    if (renderer == nullptr) return;
    // An index that yields no colour leaves the renderer as it was.
    if (const auto color = PlayerColorListener::ColorOf(colorIndex)) renderer->color = *color;
}
void TintCurrent(Contexts& contexts, engine::SpriteDraw* renderer) {
    if (renderer == nullptr) return;
    if (const auto color = PlayerColorListener::Current(contexts)) renderer->color = *color;
}
void SetAlphaOf(engine::SpriteDraw* renderer, float alpha) {
    if (renderer != nullptr) renderer->color.a = alpha;
}
}  // namespace

void BixFoodViewBehaviour::OnLink() {
    if (Entity->hasHeal())
        ScaleBasedOnHeal(Entity->heal()->Heal);
    else
        ReportMissingComponent("BixFoodViewBehaviour on " + sceneObject().name(), *Entity, GameComponentsLookup::Heal,
                               "the food keeps its size");
    colorListenerEntity = PlayerColorListener::Register(*contexts, this);
    TintCurrent(*contexts, ColorRenderer.get());
    // Food that is not moving skips the fade and keeps the alpha it has; the border renderer is
    // looked up only for food in flight.
    if (!Entity->isMoving()) return;
    borderRenderer = sceneObject().find<engine::SpriteDraw>();
    Entity->AddMovingRemovedListener(this);
    Entity->AddLerpProgressListener(this);
    // This has to follow the tint, which writes the whole colour, alpha included, and would undo
    // the transparent start.
    SetAlpha(START_ALPHA);
}

// Every listener goes with the link: a pooled food object must not hear its previous entity.
void BixFoodViewBehaviour::OnUnlink() {
    PlayerColorListener::Release(colorListenerEntity);
    Entity->RemoveMovingRemovedListener(this, true);
    Entity->RemoveLerpProgressListener(this, true);
}

void BixFoodViewBehaviour::ScaleBasedOnHeal(float heal) {
    // The heal is read once per link. A heal of 50 gives a scale of 0.1 in x and y.
    cachedTransform().setLocalScale({heal * BASE_SCALE, heal * BASE_SCALE, 1.0f});
}

void BixFoodViewBehaviour::SetAlpha(float alpha) {
    SetAlphaOf(borderRenderer, alpha);
    SetAlphaOf(ColorRenderer.get(), alpha);
}

void BixFoodViewBehaviour::OnLerpProgress(GameEntity*, float progress) {
    // Halfway through the flight the alpha is 0.25. It reaches 0.5 at the end, and jumps to 1 only
    // when Moving is removed.
    SetAlpha(engine::lerp(START_ALPHA, END_ALPHA, progress));
}

void BixFoodViewBehaviour::OnAnyColorIndex(PlayerPrefsEntity*, std::int32_t colorIndex) {
    Tint(ColorRenderer.get(), colorIndex);
}

void BixSplatterViewBehaviour::OnAwake() {
    // The sprite is looked up once at awake. Later code tests the image and the sprite separately,
    // so an image without a sprite is still turned.
    colorRenderer = SplatterImage ? SplatterImage->sceneObject().find<engine::SpriteDraw>() : nullptr;
    if (!SplatterImage)
        ContentReport::Once(engine::LogLevel::Warning,
                            "BixSplatterViewBehaviour on " + sceneObject().name() +
                                " has no SplatterImage; its splatters are neither turned nor tinted",
                            &sceneObject());
    else if (colorRenderer == nullptr)
        ContentReport::Once(engine::LogLevel::Warning,
                            "BixSplatterViewBehaviour on " + sceneObject().name() +
                                ": its SplatterImage has no SpriteDraw; its splatters are not tinted",
                            &sceneObject());
}

void BixSplatterViewBehaviour::OnLink() {
    // A new angle is drawn at each link, so a reused splatter object need not look the same twice.
    if (SplatterImage)
        SplatterImage->setLocalRotation(Quaternion::aboutZ(static_cast<float>(engine::Random::range(0, 360))));
    Entity->AddGamePositionListener(this);
    if (Entity->hasPosition()) OnPosition(Entity, Entity->position()->Position);
    colorListenerEntity = PlayerColorListener::Register(*contexts, this);
    TintCurrent(*contexts, colorRenderer);
}

void BixSplatterViewBehaviour::OnUnlink() {
    Entity->RemoveGamePositionListener(this, true);
    PlayerColorListener::Release(colorListenerEntity);
}

void BixSplatterViewBehaviour::OnPosition(GameEntity*, Vector3 position) {
    // The entity's own z is ignored: the splatter stays at a local depth of -0.1 wherever it
    // moves.
    cachedTransform().setLocalPosition({position.x, position.y, -0.1f});
}

void BixSplatterViewBehaviour::OnAnyColorIndex(PlayerPrefsEntity*, std::int32_t colorIndex) {
    Tint(colorRenderer, colorIndex);
}

void Marker::TarnAwake() {
    Renderers.clear();
    sceneObject().findAllInTree(Renderers, true);
}

void Marker::SetParentNode(MarkerParentTransform& parent) {
    _parentNode = &parent.transform();
    // Only one follow routine may run at a time, so the previous one is stopped before its handle
    // is overwritten.
    if (FollowRoutine) stopRoutine(FollowRoutine);
    FollowRoutine = startRoutine(FollowTransform());
}

engine::Routine Marker::FollowTransform() {
    for (;;) {
        // The node is tested again on every pass, since it may go away between frames; the routine
        // then ends and the marker stays where it was last put.
        if (!_parentNode) break;
        const Vector3 p = _parentNode->position();
        // Only x and y are followed. A node at (3, 4, 5) with an offset of (0, 1, 9) puts the
        // marker at (3, 5, 0).
        cachedTransform().setPosition({p.x + _localPosition.x, p.y + _localPosition.y, 0.0f});
        co_await engine::NextFrame{};
    }
    // Clearing the handle tells SetParentNode that no routine is left to stop.
    FollowRoutine = {};
}

void Marker::FadeIn() {
    if (_fade) stopRoutine(_fade);
    _fade = {};
    // There is no gradual fade in: any running fade is stopped and the marker is fully opaque at
    // once.
    FadeOutImpl(0.0f);
}

void Marker::FadeOut() {
    if (_fade) stopRoutine(_fade);
    _fade = startRoutine(Fade());
}

// Unscaled: a paused game still sees the marker go.
engine::Routine Marker::Fade() {
    float elapsed = 0.0f;
    FadeOutImpl(0.0f);
    for (;;) {
        // The wait comes before the time is added, so the opaque state set above lasts until the
        // next frame. After 0.25 seconds the alpha is 0.75.
        co_await engine::NextFrame{};
        elapsed += engine::FrameClock::current().unscaledDelta();
        if (elapsed >= FadeDuration) break;
        FadeOutImpl(elapsed / FadeDuration);
    }
    // The loop ends without drawing its last step, so the fully transparent state is set here
    // whatever the frame length.
    FadeOutImpl(1.0f);
    _fade = {};
}

void Marker::FadeOutImpl(float t) {
    // The argument measures how far the marker has gone: 0 is opaque and 1 is invisible.
    for (engine::SpriteDraw* renderer : Renderers) renderer->color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f - t};
}

void MarkerEntityListenerBehaviour::OnLink() {
    engine::World& world = sceneObject().world();
    const auto source = world.assets().load<engine::ObjectTemplate>(MarkerTemplate);
    engine::SceneObject* made = source ? world.spawn(*source) : nullptr;
    marker = made != nullptr ? made->find<Marker>() : nullptr;
    if (!marker) engine::Log::error("No marker could be made for " + sceneObject().name(), &sceneObject());
    // Both listeners are added even when no marker could be made, so OnUnLink can undo them
    // without asking; the callbacks test the marker themselves.
    entity->AddDeadListener(this);
    if (marker) {
        if (auto* parent = sceneObject().findInTree<MarkerParentTransform>(true)) {
            marker->SetLocalPosition(LocalPosition);
            marker->SetParentNode(*parent);
        } else {
            // Without a parent node the marker is placed once, offset from this object, and does
            // not follow it afterwards.
            marker->cachedTransform().setPosition(cachedTransform().position() + LocalPosition);
        }
    }
    colorListenerEntity = PlayerColorListener::Register(*contexts, this);
    if (marker) TintCurrent(*contexts, marker->ColorRenderer.get());
}

// The Dead listener goes too: a later death must not fade a marker that is gone.
void MarkerEntityListenerBehaviour::OnUnLink() {
    ClearImmediate();
    entity->RemoveDeadListener(this, true);
    PlayerColorListener::Release(colorListenerEntity);
}

void MarkerEntityListenerBehaviour::Clear() {
    if (marker) marker->FadeOut();
}

void MarkerEntityListenerBehaviour::ClearImmediate() {
    if (marker) marker->sceneObject().world().destroy(marker->sceneObject());
    // Forgetting the marker makes a second call, or a late colour change, do nothing.
    marker = nullptr;
}

void MarkerEntityListenerBehaviour::OnAnyColorIndex(PlayerPrefsEntity*, std::int32_t colorIndex) {
    if (marker) Tint(marker->ColorRenderer.get(), colorIndex);
}

}  // namespace bix
