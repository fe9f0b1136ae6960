/*
 * Moves, scales and tints the player's scene objects in answer to entity events. Where a view
 * listens, linking subscribes it and sets its starting look, the callbacks then change its
 * transform or sprite, and unlinking drops the subscription so that the object can serve another
 * entity. Belly size follows health, tilt follows movement input, and a shot grows with Command
 * ticks until it reaches its full time and stops listening.
 */
#include "presentation/views/PlayerViews.h"

#include <cmath>

#include "data/tables/Databases.h"
#include "data/templates/ContentReport.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Math.h"
#include "presentation/views/PlayerColorListener.h"

namespace bix {

void PlayerViewBehaviour::OnLink() {
    if (auto* body = sceneObject().find<engine::Body2D>()) body->setSimulated(true);
    // The collectors are made on the first link and kept; the trigger entities below are made anew
    // at each link, since OnUnlink destroys them.
    if (!addedCollector) {
        addedCollector = CreateTriggerCollector(contexts->meta(), Added(MetaMatcher::InCinematicMode()));
        removedCollector = CreateTriggerCollector(contexts->meta(), Removed(MetaMatcher::InCinematicMode()));
    }
    addedEntity = contexts->scena().CreateEventTriggerEntity(
        addedCollector.get(),
        Action([this] { OnCinematicModeAdded(); }, "PlayerViewBehaviour", "OnCinematicModeAdded"));
    removedEntity = contexts->scena().CreateEventTriggerEntity(
        removedCollector.get(),
        Action([this] { OnCinematicModeRemoved(); }, "PlayerViewBehaviour", "OnCinematicModeRemoved"));
    Entity->AddGameHealthListener(this);
    Entity->ReplaceScreenPosition({0.0f, 0.0f});
    // Read once per link: OnHealth and PooledViewsNeeded work from this copy, so it is set before
    // the OnHealth call below.
    if (Entity->hasMaxHealth()) {
        maxHealth = Entity->maxHealth()->MaxHealth;
    } else {
        // OnHealth leaves the belly alone without a maximum to scale by.
        maxHealth = 0.0f;
        ReportMissingComponent("PlayerViewBehaviour on " + sceneObject().name(), *Entity,
                               GameComponentsLookup::MaxHealth, "the belly keeps its size");
    }
    // The belly shows the health the player has now, not the template's scale until a change.
    if (Entity->hasHealth()) OnHealth(Entity, Entity->health()->Health);
}

void PlayerViewBehaviour::OnUnlink() {
    Entity->RemoveGameHealthListener(this, true);
    for (ScenaEntity** trigger : {&addedEntity, &removedEntity}) {
        if (*trigger != nullptr && (*trigger)->isEnabled()) (*trigger)->Destroy();
        *trigger = nullptr;
    }
}

void PlayerViewBehaviour::OnHealth(GameEntity*, float health) {
    if (!BellyNode || maxHealth == 0.0f) return;
    // Full health gives scale 2 and half health 1: with a maximum of 10, 5 points give 2 * 5 / 10
    // = 1. The test above keeps a zero maximum out of the division.
    const float s = 2.0f * health / maxHealth;
    BellyNode->setLocalScale({s, s, 1.0f});
}

void PlayerRotatorEntityListenerBehaviour::OnLink() {
    entity->AddGameMovementInputListener(this);
    entity->AddLandedListener(this);
    // The blend starts upright, not from the last tilt of an earlier link.
    oldRotation = Quaternion::identity();
}

// The listeners go with the link: a pooled object must not hear its previous entity.
void PlayerRotatorEntityListenerBehaviour::OnUnLink() {
    entity->RemoveGameMovementInputListener(this, true);
    entity->RemoveLandedListener(this, true);
}

void PlayerViewBehaviour::PooledViewsNeeded(std::vector<PooledViewsNeed>& needs) const {
    // Rounded up so that a fractional maximum is covered: 2.5 asks for 3 splatters. A maximum of
    // 0, as OnLink sets when the component is absent, asks for none.
    if (maxHealth > 0.0f)
        needs.push_back({ObjectDatabaseConstants::BixSplatter, static_cast<int>(std::ceil(maxHealth))});
}

void PlayerRotatorEntityListenerBehaviour::OnLanded(GameEntity*) {
    cachedTransform().setLocalRotation(Quaternion::identity());
}

void PlayerRotatorEntityListenerBehaviour::OnMovementInput(GameEntity* e, Vector2 input) {
    if (e->isLanded()) {
        cachedTransform().setLocalRotation(Quaternion::identity());
        return;
    }
    // The angle is measured from the horizontal axis on the input's own side, so (-1, 1) gives an
    // eighth of a turn, not three eighths.
    const Vector2 reference = input.x < 0.0f ? Vector2{-1.0f, 0.0f} : Vector2{1.0f, 0.0f};
    float a = engine::angle(reference, input);
    if (input.y < 0.0f) a = -a;
    Quaternion target = Quaternion::identity();
    // An angle of 40 to the right gives a tilt of 10; up-left takes the negative, which mirrors
    // it.
    if (input.x >= 0.0f) {
        target = Quaternion::aboutZ(a / PlayerRotatorContants::DIVISOR);
    } else if (input.y >= 0.0f) {
        target = Quaternion::aboutZ(-a / PlayerRotatorContants::DIVISOR);
    }
    // The share of the gap closed depends on frame time: a 0.02 s frame gives t = 0.1, a tenth of
    // the way to the target.
    const float t = engine::FrameClock::current().delta() * PlayerRotatorContants::LERP_SPEED;
    const Quaternion blended = engine::lerp(oldRotation, target, t);
    e->ReplaceRotation(blended);
    cachedTransform().setLocalRotation(blended);
    oldRotation = blended;
}

void PlayerProjectileViewBehaviour::OnAwake() {
    colorRenderer = sceneObject().find<engine::SpriteDraw>();
    if (colorRenderer == nullptr)
        ContentReport::Once(engine::LogLevel::Warning,
                            "PlayerProjectileViewBehaviour on " + sceneObject().name() +
                                " has no SpriteDraw on its object; its shots are not tinted",
                            &sceneObject());
}

void PlayerProjectileViewBehaviour::OnLink() {
    // Replaced rather than added: a shot template that holds a body type is overruled, not fatal.
    Entity->ReplaceVelocity({0.0f, PlayerProjectileConstants::FALL_SPEED});
    Entity->ReplacePhysics2DBody(RigidbodyType2D::Dynamic);
    // Scale and time both start at 0, or a reused object would show its earlier size and end its
    // growth too soon.
    cachedTransform().setLocalScale({0.0f, 0.0f, 1.0f});
    currentDuration = 0.0f;
    tickListener = contexts->command().CreateEntity();
    tickListener->AddCommandAnyTickListener(this);
    // The frame's tick exists while views link in the logic step; outside it the shot starts at 0.
    if (CommandEntity* tick = contexts->command().tickEntity()) OnAnyTick(nullptr, tick->tick()->Tick);
    // A first tick of 0.5 or more ends the growth inside OnAnyTick, which clears the pointer;
    // hence the null test. Otherwise the listener entity must persist to outlive the Command
    // cleanup.
    if (tickListener != nullptr) tickListener->isPersistent(true);
    InitializePlayerColorChanged();
}

void PlayerProjectileViewBehaviour::OnUnlink() {
    RemoveTickListener();
    ReleasePlayerColorChanged();
}

void PlayerProjectileViewBehaviour::OnAnyTick(CommandEntity*, float tick) {
    currentDuration += tick;
    // Growth is linear: after 0.25 the scale is 0.02 * 0.25 / 0.5 = 0.01.
    const float s = PlayerProjectileConstants::MAX_SCALE * currentDuration / PlayerProjectileConstants::SCALE_DURATION;
    cachedTransform().setLocalScale({s, s, 1.0f});
    if (currentDuration >= PlayerProjectileConstants::SCALE_DURATION) RemoveTickListener();
}

// The next Command cleanup destroys the listener entity; until then it calls nothing here.
void PlayerProjectileViewBehaviour::RemoveTickListener() {
    // Both the end of the growth and OnUnlink come here, so a second call must do nothing.
    if (tickListener == nullptr) return;
    if (tickListener->isEnabled()) {
        tickListener->isPersistent(false);
        tickListener->RemoveCommandAnyTickListener(this, false);
    }
    tickListener = nullptr;
}

void PlayerProjectileViewBehaviour::InitializePlayerColorChanged() {
    colorListenerEntity = PlayerColorListener::Register(*contexts, this);
    // The present colour is applied at once, so a new shot need not wait for a change.
    if (const auto color = PlayerColorListener::Current(*contexts)) OnColorIndexChanged(*color);
}

void PlayerProjectileViewBehaviour::ReleasePlayerColorChanged() { PlayerColorListener::Release(colorListenerEntity); }

void PlayerProjectileViewBehaviour::OnAnyColorIndex(PlayerPrefsEntity*, std::int32_t colorIndex) {
    // An index without a colour leaves the tint as it is.
    if (const auto color = PlayerColorListener::ColorOf(colorIndex)) OnColorIndexChanged(*color);
}

void PlayerProjectileViewBehaviour::OnColorIndexChanged(engine::Color color) {
    if (colorRenderer != nullptr) colorRenderer->color = color;
}

void PlayerDeathParticleViewBehaviour::OnAwake() {
    if (!ParticleNode)
        ContentReport::Once(engine::LogLevel::Warning,
                            "PlayerDeathParticleViewBehaviour on " + sceneObject().name() +
                                " has no ParticleNode; its deaths show no burst",
                            &sceneObject());
}

void PlayerDeathParticleViewBehaviour::OnLink() {
    if (ParticleNode) ParticleNode->setActive(true);
}

}  // namespace bix
