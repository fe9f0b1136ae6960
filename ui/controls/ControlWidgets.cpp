/*
 * Turns pointer events into movement requests, flight flags and signals. The stick reports a 0..1
 * value through its signals; the bottom bar stores the latest one and sends it as Input entities
 * every frame while pressed. The fly button bypasses requests and writes the flag on the player
 * entity that it tracks through the player group. The pointer handler adds press and release
 * signals to an ordinary control.
 */
#include "ui/controls/ControlWidgets.h"

#include <algorithm>

#include "ecs/MorvelExtension.h"
#include "engine/scene/SceneObject.h"

namespace bix {

void JoystickTouchController::handlePointerDown(engine::PointerData& data) {
    // The value is reported before the press, so that the bar already holds the new position when
    // its pressed flag goes up; the other way round it could send the position of the last touch.
    handleDrag(data);
    OnPress.fire();
}

void JoystickTouchController::handlePointerUp(engine::PointerData& /*data*/) { OnRelease.fire(); }

void JoystickTouchController::handleDrag(engine::PointerData& data) {
    engine::UiRect* rect = sceneObject().find<engine::UiRect>();
    if (rect == nullptr) return;
    engine::Vec2 local;
    if (!engine::UiRect::screenToLocal(*rect, data.at, nullptr, local)) return;
    const engine::Vec2 size = rect->size();
    // An empty rectangle has no fractions to report, and the divisions below need positive sizes.
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    // A pointer outside the rectangle sticks to its edge: in a 200 by 100 rectangle, (250, 25)
    // becomes (200, 25) and is reported as (1, 0.25).
    local.x = std::clamp(local.x, 0.0f, size.x);
    local.y = std::clamp(local.y, 0.0f, size.y);
    if (Handle) Handle->anchorOffset = local;
    OnValueChanged.fire(engine::Vec2{local.x / size.x, local.y / size.y});
}

// Moves only the picture: z is ignored and OnValueChanged does not fire, so a listener keeps the
// last value it was given.
void JoystickTouchController::SetValue(engine::Vec3 viewPosrt) {
    const engine::UiRect* rect = sceneObject().find<engine::UiRect>();
    if (rect == nullptr || !Handle) return;
    const engine::Vec2 size = rect->size();
    Handle->anchorOffset = engine::Vec2{viewPosrt.x * size.x, viewPosrt.y * size.y};
}

void IngameBottomGUI::onWake() {
    inputContext = &Contexts::sharedInstance().input();
    joyStickTouchController = sceneObject().findInTree<JoystickTouchController>(true);
    // Without a stick the pressed flag is never set, so onFrame sends nothing.
    if (joyStickTouchController == nullptr) return;
    joyStickTouchController->OnPress.add([this] { movementPressed = true; });
    joyStickTouchController->OnValueChanged.add([this](engine::Vec2 value) { joystickValue = value; });
    joyStickTouchController->OnRelease.add([this] {
        // Cleared along with the release request, so that no movement request follows it from
        // onFrame.
        movementPressed = false;
        joyStickTouchController->SetValue(engine::Vec3{0.5f, 0.5f, 0.0f});
        inputContext->CreateEntity()->isMovementReleased(true);
    });
}

// Sends the stored value even if the finger has not moved since the last frame; a stick at (0.75,
// 0.5) goes out as (0.5, 0).
void IngameBottomGUI::onFrame() {
    if (!movementPressed || inputContext == nullptr) return;
    // The stick's 0..1 onto the touch road's -1..1, so that its centre is rest.
    inputContext->CreateEntity()->AddMovementInput(joystickValue * 2.0f - engine::Vec2{1.0f, 1.0f});
}

void FlyButton::Initialize(Contexts& contexts) {
    // On a repeated call the old handlers come off first, otherwise this button would stay
    // subscribed twice.
    if (playerGroup != nullptr) {
        playerGroup->OnEntityAdded.Remove(_addedHandler);
        playerGroup->OnEntityRemoved.Remove(_removedHandler);
    }
    gameContext = &contexts.game();
    playerGroup = &gameContext->GetGroup(GameMatcher::Player());
    _addedHandler = playerGroup->OnEntityAdded.Add(
        [this](GroupBase*, Entity* e, int, IComponent*) { playerEntity = static_cast<GameEntity*>(e); });
    // A player that leaves (a map reload) is let go of: a press then writes on no stale entity.
    _removedHandler = playerGroup->OnEntityRemoved.Add([this](GroupBase*, Entity* e, int, IComponent*) {
        // Only the departure of the tracked player matters; another member of the group then takes
        // its place if there is one.
        if (e == playerEntity) playerEntity = MorvelExtension::FirstOrDefault(*playerGroup);
    });
    // Picks up a player that joined before the handlers were added, for which no event will come.
    playerEntity = MorvelExtension::FirstOrDefault(*playerGroup);
}

void FlyButton::handlePointerDown(engine::PointerData& /*data*/) {
    if (playerEntity != nullptr) playerEntity->isFlying(true);
}

void FlyButton::handlePointerUp(engine::PointerData& /*data*/) {
    if (playerEntity != nullptr) playerEntity->isFlying(false);
}

void FlyButton::onRemoved() {
    if (playerGroup == nullptr) return;
    // Both handlers capture this object, so they must leave the group before it goes; a null group
    // means that there is nothing to undo.
    playerGroup->OnEntityAdded.Remove(_addedHandler);
    playerGroup->OnEntityRemoved.Remove(_removedHandler);
    playerGroup = nullptr;
}

void MoveButton::Initialize(Contexts& /*contexts*/) { sceneObject().setActive(false); }

void PointerHandler::handlePointerDown(engine::PointerData& data) {
    // The base control sees the event even when the signal is held back by the check below.
    engine::UiControl::handlePointerDown(data);
    if (activeAndEnabled() && isInteractable()) onPointerDown.fire();
}

void PointerHandler::handlePointerUp(engine::PointerData& data) {
    engine::UiControl::handlePointerUp(data);
    if (activeAndEnabled() && isInteractable()) onPointerUp.fire();
}

}  // namespace bix
