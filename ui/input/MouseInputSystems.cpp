/*
 * Turns the left mouse button and single key edges into Input requests, with the Mouse context in
 * between. MouseInputSystem writes the button's state to one lasting Mouse entity, and reactive
 * systems copy its positions and its release to the movement entity. Key edges instead create
 * short-lived Mouse entities, which are answered with new Input entities and destroyed by
 * MouseDestroySystem. The movement entity must exist before the copying systems run, as they use
 * it without a check.
 */
#include "ui/input/MouseInputSystems.h"

namespace bix {

namespace {
Vector3 MouseAt(const engine::InputState& device) {
    const engine::Vec2 at = device.mousePosition();
    return {at.x, at.y, 0.0f};
}
}  // namespace

void MouseInputSystem::Initialize() { _entity = _mouse.CreateEntity(); }

void MouseInputSystem::Execute() {
    if (_entity == nullptr) return;
    const engine::InputState& device = engine::InputState::current();
    const bool down = device.mouseDown(0);
    const bool up = device.mouseUp(0);
    if (down && up) return;
    if (up) {
        // The position is refreshed on the release as well, so it ends at the point where the
        // button was let go.
        _entity->ReplaceMousePosition(MouseAt(device));
        _entity->isMouseReleased(true);
        _entity->isMousePressed(false);
    } else if (down) {
        _entity->ReplaceMousePosition(MouseAt(device));
        _entity->ReplaceMousePressedPosition(MouseAt(device));
        _entity->isMousePressed(true);
    } else if (device.mouseHeld(0)) {
        _entity->ReplaceMousePosition(MouseAt(device));
    }
}

void MouseInputSystem::Cleanup() {
    // A press in progress keeps its positions. After the release, the pressed position marks that
    // there is something left to clear, so idle frames return here.
    if (_entity == nullptr || _entity->isMousePressed() || !_entity->hasMousePressedPosition()) return;
    // Lowered here so that the next release raises the flag anew.
    _entity->isMouseReleased(false);
    if (_entity->hasMousePosition()) _entity->RemoveMousePosition();
    _entity->RemoveMousePressedPosition();
}

void MouseInputSystem::TearDown() {
    if (_entity == nullptr) return;
    _entity->Destroy();
    // With no entity, Execute and Cleanup do nothing until Initialize runs again.
    _entity = nullptr;
}

void MouseKeyRequestSystem::Execute() {
    const engine::InputState& device = engine::InputState::current();
    // Only the edge counts, so a key held down makes one request, not one per frame.
    if (!(_edge == Edge::Down ? device.keyDown(_key) : device.keyUp(_key))) return;
    MouseEntity* e = _mouse.CreateEntity();
    (e->*_flag)(true);
    e->isMouseDestroy(true);
}

MousePressedToInputSystem::MousePressedToInputSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.mouse(), MouseMatcher::MousePressedPosition())),
      _input(contexts.input()) {}

void MousePressedToInputSystem::Execute(const std::vector<MouseEntity*>& entities) {
    const Vector3 p = entities.front()->mousePressedPosition()->Position;
    _input.getMovementEntity()->ReplaceMovementPivot({p.x, p.y});
}

MousePositionToInputSystem::MousePositionToInputSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.mouse(), MouseMatcher::MousePosition())), _input(contexts.input()) {}

void MousePositionToInputSystem::Execute(const std::vector<MouseEntity*>& entities) {
    const Vector3 p = entities.front()->mousePosition()->Position;
    _input.getMovementEntity()->ReplaceMovementPosition({p.x, p.y});
}

MouseReleasedToPlayerInputSystem::MouseReleasedToPlayerInputSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.mouse(), MouseMatcher::MouseReleased())),
      _input(contexts.input()) {}

void MouseReleasedToPlayerInputSystem::Execute(const std::vector<MouseEntity*>&) {
    _input.getMovementEntity()->isMovementReleased(true);
}

MouseToPlayerRequestSystem::MouseToPlayerRequestSystem(Contexts& contexts, const MouseMatcher::MatcherType& trigger,
                                                       SetFlag flag)
    : ReactiveSystem(CreateCollector(contexts.mouse(), trigger)), _input(contexts.input()), _flag(flag) {}

void MouseToPlayerRequestSystem::Execute(const std::vector<MouseEntity*>& entities) {
    // Only the number of collected entities matters and they are not read: two attack requests
    // make two Input entities.
    for (std::size_t i = 0; i < entities.size(); ++i) (_input.CreateEntity()->*_flag)(true);
}

MouseDestroySystem::MouseDestroySystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.mouse(), MouseMatcher::MouseDestroy())) {}

void MouseDestroySystem::Execute(const std::vector<MouseEntity*>& entities) {
    for (MouseEntity* e : entities) e->Destroy();
}

}  // namespace bix
