/*
 * Turns fingers on the display into joystick movement and attack requests. The systems pass their
 * data through components: TouchInputSystem mirrors the device into Touch entities,
 * SelectMainTouchSystem marks one as main, and three small systems copy its press, position and
 * release to the movement entity. From there NormalizePlayerInputSystem derives MovementInput,
 * while TouchToPlayerAttackSystem works from the presses alone. The order in GameInputSystems
 * follows this flow, and touch entities released in a frame are destroyed only in Cleanup, after
 * the others could read them.
 */
#include "ui/input/TouchInputSystems.h"

#include <algorithm>
#include <memory>

#include "data/tables/PlayerConstants.h"
#include "ecs/SingleEntityCollector.h"
#include "engine/core/Display.h"
#include "engine/input/Input.h"
#include "ui/input/PointerOverUI.h"

namespace bix {

namespace {
// Half the width as a float, so an odd width of 1081 gives 540.5. The systems take it once, when
// built. At a width of 1920, a press at exactly 960 belongs to both halves.
float ScreenCenter() { return static_cast<float>(engine::Display::width()) / 2.0f; }

// The trigger of a new press: the entity holds both its press position and the pressed flag.
TriggerOnEvent<TouchEntity> NewPress() {
    return Added(
        TouchMatcher::AllOf({TouchComponentsLookup::TouchPressedPosition, TouchComponentsLookup::TouchPressed}));
}
}  // namespace

GameInputSystems::GameInputSystems(Contexts& contexts)
    : Processor(contexts, {std::make_shared<SingleEntityCollector<MetaEntity>>(
                              contexts.meta(), Added(MetaMatcher::InGameSceneMode()))}) {
    Add(std::make_shared<TouchInputSystem>(contexts));
    // Must come before the three systems that filter on TouchIsMain: the press position is written
    // only at the press, and an unmarked finger would not pass their filter then.
    Add(std::make_shared<SelectMainTouchSystem>(contexts));
    Add(std::make_shared<TouchPressedToPlayerInputSystem>(contexts));
    Add(std::make_shared<TouchPositionToPlayerInputSystem>(contexts));
    Add(std::make_shared<TouchReleasedToPlayerInputSystem>(contexts));
    Add(std::make_shared<TouchToPlayerAttackSystem>(contexts));
    // Follows the pivot and position systems, so the deflection is worked out from values of the
    // same frame.
    Add(std::make_shared<NormalizePlayerInputSystem>(contexts));
    Add(std::make_shared<ReleasePlayerInputSystem>(contexts));
}

TouchInputSystem::TouchInputSystem(Contexts& contexts) : _touch(contexts.touch()), _input(contexts.input()) {
    entities.reserve(10);
}

TouchEntity* TouchInputSystem::QueryByID(int id) const {
    for (TouchEntity* e : entities)
        if (e->hasTouchID() && e->touchID()->ID == id) return e;
    return nullptr;
}

void TouchInputSystem::Execute() {
    const engine::InputState& device = engine::InputState::current();
    for (int i = 0; i < device.touchCount(); ++i) {
        const engine::TouchPoint touch = device.touch(i);
        TouchEntity* e = QueryByID(touch.finger);
        // A finger first met in a later stage is tracked too, but has no press position and so can
        // become neither main touch nor attack.
        if (e == nullptr) {
            e = _touch.CreateEntity();
            e->AddTouchID(touch.finger);
            entities.push_back(e);
        }
        const Vector3 at{touch.position.x, touch.position.y, 0.0f};
        if (touch.stage == engine::TouchStage::Pressed) {
            e->ReplaceTouchPressedPosition(at);
            e->isTouchPressed(true);
        }
        if (touch.stage == engine::TouchStage::Lifted || touch.stage == engine::TouchStage::Cancelled) {
            e->isTouchReleased(true);
            e->isTouchPressed(false);
        }
        e->ReplaceTouchPosition(at);
        // Refreshed each frame but read only for new presses, so a main finger that slides onto
        // the UI later stays main.
        e->isTouchIsUnderGUI(PointerOverUI::IsPointerOverGameObject(touch.finger));
    }
}

void TouchInputSystem::Cleanup() {
    // Walks backwards so that erasing moves only entries already visited: with A, B, C and B
    // released, C drops to index 1 and the walk goes on to A.
    for (auto i = entities.size(); i-- > 0;) {
        TouchEntity* e = entities[i];
        if (!e->isTouchReleased()) continue;
        entities.erase(entities.begin() + static_cast<std::ptrdiff_t>(i));
        e->Destroy();
    }
}

void TouchInputSystem::TearDown() {
    // A main finger is still down: the stick is let go as if it were lifted, and the movement
    // entity goes with this frame's Input cleanup.
    const bool heldMain = std::any_of(entities.begin(), entities.end(),
                                      [](TouchEntity* e) { return e->isTouchIsMain() && !e->isTouchReleased(); });
    // Does in one step what TouchReleasedToPlayerInputSystem and ReleasePlayerInputSystem do for a
    // lifted finger.
    if (heldMain) {
        InputEntity* movement = _input.getMovementEntity();
        movement->isMovementReleased(true);
        movement->isPersistent(false);
    }
    for (TouchEntity* e : entities) e->Destroy();
    entities.clear();
}

SelectMainTouchSystem::SelectMainTouchSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.touch(), NewPress())),
      center(ScreenCenter()),
      mainGroup(contexts.touch().GetGroup(TouchMatcher::TouchIsMain())) {}

void SelectMainTouchSystem::Execute(const std::vector<TouchEntity*>& entities) {
    // The main mark goes with its entity in Cleanup, so a press in the very frame the main finger
    // lifts is still passed over.
    if (mainGroup.count() > 0) return;
    for (TouchEntity* e : entities) {
        if (e->isTouchIsUnderGUI()) continue;
        if (e->touchPressedPosition()->Position.x <= center) {
            e->isTouchIsMain(true);
            return;
        }
    }
}

TouchPressedToPlayerInputSystem::TouchPressedToPlayerInputSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.touch(), TouchMatcher::TouchPressedPosition())),
      _input(contexts.input()) {}

void TouchPressedToPlayerInputSystem::Execute(const std::vector<TouchEntity*>& entities) {
    // At most one touch is main, so the first entity is the one wanted. The pivot then stays put
    // while the finger moves.
    const Vector3 p = entities.front()->touchPressedPosition()->Position;
    _input.getMovementEntity()->ReplaceMovementPivot({p.x, p.y});
}

TouchPositionToPlayerInputSystem::TouchPositionToPlayerInputSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.touch(), TouchMatcher::TouchPosition())), _input(contexts.input()) {}

void TouchPositionToPlayerInputSystem::Execute(const std::vector<TouchEntity*>& entities) {
    const Vector3 p = entities.front()->touchPosition()->Position;
    _input.getMovementEntity()->ReplaceMovementPosition({p.x, p.y});
}

TouchReleasedToPlayerInputSystem::TouchReleasedToPlayerInputSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.touch(), TouchMatcher::TouchReleased())), _input(contexts.input()) {}

void TouchReleasedToPlayerInputSystem::Execute(const std::vector<TouchEntity*>&) {
    _input.getMovementEntity()->isMovementReleased(true);
}

TouchToPlayerAttackSystem::TouchToPlayerAttackSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.touch(), NewPress())),
      _input(contexts.input()),
      center(ScreenCenter()) {}

void TouchToPlayerAttackSystem::Execute(const std::vector<TouchEntity*>& entities) {
    for (TouchEntity* e : entities) {
        if (e->isTouchIsUnderGUI()) continue;
        if (e->touchPressedPosition()->Position.x >= center) {
            // The request is a new entity of its own, independent of the main touch, so one finger
            // can steer while another attacks.
            _input.CreateEntity()->isPlayerAttack(true);
            return;
        }
    }
}

NormalizePlayerInputSystem::NormalizePlayerInputSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.input(), InputMatcher::MovementPosition())),
      height(PlayerConstants::JOYSTICK_RELATIVE_ZONE_SIZE() * static_cast<float>(engine::Display::height())) {}

void NormalizePlayerInputSystem::Execute(const std::vector<InputEntity*>& entities) {
    InputEntity* e = entities.front();
    const Vector2 position = e->movementPosition()->CurrentPosition;
    const Vector2 pivot = e->movementPivot()->PivotPosition;
    // With height 200, pivot (300, 300) and position (400, 700), the raw result (0.5, 2) becomes
    // (0.5, 1). A full diagonal gives (1, 1), which is longer than 1.
    e->ReplaceMovementInput({std::clamp((position.x - pivot.x) / height, -1.0f, 1.0f),
                             std::clamp((position.y - pivot.y) / height, -1.0f, 1.0f)});
}

ReleasePlayerInputSystem::ReleasePlayerInputSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.input(), InputMatcher::MovementReleased())) {}

void ReleasePlayerInputSystem::Execute(const std::vector<InputEntity*>& entities) {
    // Only the flag is dropped here, so MovementReleased can still be read until the cleanup.
    entities.front()->isPersistent(false);
}

}  // namespace bix
