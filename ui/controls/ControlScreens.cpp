/*
 * Connects the on-screen controls of play to the entity contexts. State comes in through listeners
 * and trigger collectors set up in OnInitialize, which move pictures and switch buttons. Presses
 * go out as flags on newly created Input entities, or as mode switch flags on the Meta context.
 * Each screen takes its visibility from a mode rule found by screen name, and the screens that put
 * listeners on entities take them back in onRemoved.
 */
#include "ui/controls/ControlScreens.h"

#include <algorithm>
#include <cmath>

#include "data/tables/PlayerConstants.h"
#include "engine/core/FrameClock.h"
#include "engine/platform/App.h"
#include "engine/scene/SceneObject.h"

namespace bix {
namespace {

// The name must be one that FindScreen knows, because its result is dereferenced directly.
std::optional<VisibilityCollectors> TableRule(Contexts& ctxs, std::string_view screen) {
    return CanvasGUIBehaviour::ModeRule(ctxs.meta(), FindScreen(screen)->rule);
}

// Both the list component and the vector inside it may be null, which counts as not held. The
// listener must be passed as the interface type that the list stores, hence the casts at the
// callers, whose class implements several listener interfaces.
template <class TList, class TListener>
bool Holds(const TList* list, TListener* listener) {
    return list != nullptr && list->value &&
           std::find(list->value->begin(), list->value->end(), listener) != list->value->end();
}

}  // namespace

void PlayerTouchControllerGUI::OnInitialize() {
    sceneObject().setActive(false);
    listenerEntity = contexts->input().CreateEntity();
    listenerEntity->isPersistent(true);
    listenerEntity->AddAnyMovementPivotListener(this);
    listenerEntity->AddAnyMovementPositionListener(this);
    listenerEntity->AddInputAnyMovementInputListener(this);
    listenerEntity->AddAnyMovementReleasedListener(this);
    engine::Canvas* canvas = engine::Canvas::nearestAbove(transform());
    // The root canvas scale converts screen pixels to canvas units. Without a canvas, or with a
    // scale of zero or less, 1 is used so that the divisions here and in Place stay valid.
    factor = canvas != nullptr ? canvas->rootCanvas().scale : 1.0f;
    if (factor <= 0.0f) factor = 1.0f;
    // The joystick's reach is kept in screen pixels, the unit in which pivot positions arrive.
    height = PlayerConstants::JOYSTICK_RELATIVE_ZONE_SIZE() * static_cast<float>(engine::App::screenHeight());
    if (Circle) {
        // With a height of 200 pixels and a factor of 2 the ring is 2 * 200 / 2 + 60 = 260 canvas
        // units wide, which leaves 30 units beyond the reach on each side.
        const float ring = 2.0f * height / factor + 60.0f;
        Circle->setSizeAlong(engine::Axis::Horizontal, ring);
        Circle->setSizeAlong(engine::Axis::Vertical, ring);
    }
}

std::optional<VisibilityCollectors> PlayerTouchControllerGUI::GetVisibilityTrigger(Contexts& ctxs) {
    return TableRule(ctxs, "PlayerTouchControllerGUI");
}

void PlayerTouchControllerGUI::OnShow() {
    CanvasGUIBehaviour::OnShow();
    // Comes after the base call so that this hide has the last word when no movement is in
    // progress.
    if (!shouldBeActive) sceneObject().setActive(false);
}

void PlayerTouchControllerGUI::OnAnyMovementPivot(InputEntity* entity, Vector2 pivotPosition) {
    // Remembered even while the screen is not visible, so that a later OnShow leaves the picture
    // up if the finger is still down.
    shouldBeActive = true;
    sceneObject().setActive(isVisible);
    Place(Pivot.get(), pivotPosition);
    Place(Circle.get(), pivotPosition);
    // The handle starts at the centre only while no deflection exists; after that
    // OnAnyMovementInput places it.
    if (!entity->hasMovementInput()) Place(Handle.get(), pivotPosition);
}

void PlayerTouchControllerGUI::OnAnyMovementPosition(InputEntity* /*entity*/, Vector2 /*currentPosition*/) {}

void PlayerTouchControllerGUI::OnAnyMovementInput(InputEntity* entity, Vector2 normalizedPosition) {
    Vector2 v = normalizedPosition;
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // Only the excess is cut: (0.9, 1.2) has length 1.5 and becomes (0.6, 0.8), while shorter
    // vectors keep their length. With a height of 200 the handle then sits (120, 160) pixels from
    // the pivot.
    if (length > 1.0f) v = v / length;
    if (entity->hasMovementPivot()) Place(Handle.get(), entity->movementPivot()->PivotPosition + v * height);
}

void PlayerTouchControllerGUI::OnAnyMovementReleased(InputEntity* /*entity*/) {
    shouldBeActive = false;
    sceneObject().setActive(false);
}

void PlayerTouchControllerGUI::Place(engine::UiRect* rect, Vector2 pixels) const {
    // Takes screen pixels and stores canvas units: (300, 150) at a factor of 1.5 becomes (200,
    // 100).
    if (rect != nullptr) rect->anchorOffset = pixels / factor;
}

void PlayerTouchControllerGUI::onRemoved() {
    // The persistent listener entity outlives the screen only in tests; it must not call a gone one.
    if (listenerEntity != nullptr && listenerEntity->isEnabled()) listenerEntity->Destroy();
    // Cleared so that a repeated call finds nothing left to destroy.
    listenerEntity = nullptr;
    CanvasGUIBehaviour::onRemoved();
}

void InGamePauseButtonGUI::OnInitialize() {
    // The image shows what a press will do, not the current mode: the pause picture while playing,
    // the play picture while paused.
    CreateAndRegisterTriggerCollector(*metaContext, Added(MetaMatcher::InPlayingMode()), Action([this] {
        if (Image) Image->sprite = PauseImage;
    }));
    CreateAndRegisterTriggerCollector(*metaContext, Added(MetaMatcher::InPausedMode()), Action([this] {
        if (Image) Image->sprite = PlayImage;
    }));
}

std::optional<VisibilityCollectors> InGamePauseButtonGUI::GetVisibilityTrigger(Contexts& ctxs) {
    return TableRule(ctxs, "InGamePauseButtonGUI");
}

void InGamePauseButtonGUI::OnSwitch() {
    if (metaContext->isInPausedMode()) {
        metaContext->isSwitchToPlayingMode(true);
    } else if (metaContext->isInPlayingMode()) {
        metaContext->isSwitchToPausedMode(true);
        // Only the pausing branch touches the clock; the resuming branch just raises its request
        // and leaves the scale as it is.
        engine::FrameClock::current().setScale(0.0f);
    }
}

void AlienAttackButtonGUI::OnInitialize() {
    if (ButtonGO) ButtonGO->setActive(false);
    CreateAndRegisterTriggerCollector(contexts->game(), Added(GameMatcher::Alien()),
                                      Action([this] { OnAlienAdded(); }));
    CreateAndRegisterTriggerCollector(contexts->game(), Removed(GameMatcher::Alien()),
                                      Action([this] { OnAlienRemoved(); }));
}

std::optional<VisibilityCollectors> AlienAttackButtonGUI::GetVisibilityTrigger(Contexts& ctxs) {
    return TableRule(ctxs, "AlienAttackButtonGUI");
}

void AlienAttackButtonGUI::OnAlienAdded() {
    if (ButtonGO) ButtonGO->setActive(true);
    // The button appears locked with each new body and waits for OnTarget to unlock it.
    if (Button) Button->interactable = false;
    // Looked up on each arrival rather than stored, so that a replaced player gets the listeners
    // as well.
    GameEntity* player = contexts->game().playerEntity();
    if (player == nullptr) return;
    // One registration per player, however often the body comes back.
    if (!Holds(player->targetListener(), static_cast<ITargetListener*>(this))) player->AddTargetListener(this);
    // Checked apart from the target listener because the two registrations live in separate lists.
    if (!Holds(player->targetRemovedListener(), static_cast<ITargetRemovedListener*>(this)))
        player->AddTargetRemovedListener(this);
}

void AlienAttackButtonGUI::OnAlienRemoved() {
    // The player keeps its listeners when the body goes; they are taken off only in onRemoved,
    // which is why OnAlienAdded has to check for them.
    if (ButtonGO) ButtonGO->setActive(false);
}

void AlienAttackButtonGUI::OnTarget(GameEntity* /*entity*/, GameEntity* /*target*/) {
    if (Button) Button->interactable = true;
}

void AlienAttackButtonGUI::OnTargetRemoved(GameEntity* /*entity*/) {
    if (Button) Button->interactable = false;
}

// Each press makes its own request entity, so the button keeps no attack state.
void AlienAttackButtonGUI::OnAttackButtonPressed() { contexts->input().CreateEntity()->isPlayerAttack(true); }

void AlienAttackButtonGUI::onRemoved() {
    // The contexts can still be null if the screen is removed before it was initialised. The Holds
    // checks skip a player that never received the listeners, for example when no alien body ever
    // appeared.
    if (contexts != nullptr) {
        if (GameEntity* player = contexts->game().playerEntity()) {
            if (Holds(player->targetListener(), static_cast<ITargetListener*>(this)))
                player->RemoveTargetListener(static_cast<ITargetListener*>(this));
            if (Holds(player->targetRemovedListener(), static_cast<ITargetRemovedListener*>(this)))
                player->RemoveTargetRemovedListener(static_cast<ITargetRemovedListener*>(this));
        }
    }
    CanvasGUIBehaviour::onRemoved();
}

void AlienShieldButtonGUI::TarnAwake() {
    CanvasGUIBehaviour::TarnAwake();
    // Only ButtonGO is a listed field, so the control and the image are looked up on that object.
    if (ButtonGO) {
        Button = ButtonGO->find<engine::UiControl>();
        Image = ButtonGO->find<engine::UiImage>();
    }
}

// Visibility of the button follows the Alien entity alone; unlike the attack button it does not
// depend on a target.
void AlienShieldButtonGUI::OnInitialize() {
    if (ButtonGO) ButtonGO->setActive(false);
    CreateAndRegisterTriggerCollector(contexts->game(), Added(GameMatcher::Alien()), Action([this] {
                                          if (ButtonGO) ButtonGO->setActive(true);
                                      }));
    CreateAndRegisterTriggerCollector(contexts->game(), Removed(GameMatcher::Alien()), Action([this] {
                                          if (ButtonGO) ButtonGO->setActive(false);
                                      }));
}

std::optional<VisibilityCollectors> AlienShieldButtonGUI::GetVisibilityTrigger(Contexts& ctxs) {
    return TableRule(ctxs, "AlienShieldButtonGUI");
}

// Press and release are two separate requests, and nothing on this screen remembers that the
// shield is up between them.
void AlienShieldButtonGUI::OnShieldPressed() { contexts->input().CreateEntity()->isPlayerDefend(true); }

void AlienShieldButtonGUI::OnShieldReleased() { contexts->input().CreateEntity()->isPlayerStopDefend(true); }

std::optional<VisibilityCollectors> CinematicGUI::GetVisibilityTrigger(Contexts& ctxs) {
    return TableRule(ctxs, "CinematicGUI");
}

void CinematicGUI::OnTap() { contexts->input().CreateEntity()->isFinishActiveCinematic(true); }

}  // namespace bix
