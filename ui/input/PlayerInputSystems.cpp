/*
 * Applies Input requests for movement, attack and defence to the current player entity. Each
 * system reacts to one Input component and holds its own PlayerWatch, which follows the Player
 * group and tells whether there is a player to act on. Requests that arrive without a player are
 * dropped. Movement is kept in two parts: a moving flag that lasts until the release, and an input
 * value that is removed at cleanup.
 */
#include "ui/input/PlayerInputSystems.h"

namespace bix {

// The group callbacks capture this, so a watch must stay at one address while they are registered.
// They change the pointer and the flag together, which is why the systems can test hasPlayer
// before using playerEntity.
PlayerWatch::PlayerWatch(Contexts& contexts)
    : playerGroup(contexts.game().GetGroup(GameMatcher::Player())),
      _action(MorvelExtension::RegisterGroupAction(
          contexts.game(), GameMatcher::Player(),
          [this](GroupBase*, Entity* entity, int, IComponent*) {
              playerEntity = static_cast<GameEntity*>(entity);
              hasPlayer = true;
          },
          [this](GroupBase*, Entity*, int, IComponent*) {
              playerEntity = nullptr;
              hasPlayer = false;
          })) {}

PlayerMovementInputSystem::PlayerMovementInputSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.input(), InputMatcher::MovementInput())), _watch(contexts) {}

void PlayerMovementInputSystem::Execute(const std::vector<InputEntity*>& entities) {
    if (!_watch.hasPlayer) return;
    _watch.playerEntity->isMoving(true);
    _watch.playerEntity->ReplaceMovementInput(entities.front()->movementInput()->NormalizedPosition);
}

void PlayerMovementInputSystem::Cleanup() {
    // The moving flag is left alone here, as the release system clears it.
    if (_watch.hasPlayer && _watch.playerEntity->hasMovementInput()) _watch.playerEntity->RemoveMovementInput();
}

PlayerMovementInputReleasedSystem::PlayerMovementInputReleasedSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.input(), InputMatcher::MovementReleased())), _watch(contexts) {}

void PlayerMovementInputReleasedSystem::Execute(const std::vector<InputEntity*>&) {
    if (_watch.hasPlayer) _watch.playerEntity->isMoving(false);
}

PlayerAttackInputSystem::PlayerAttackInputSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.input(), InputMatcher::PlayerAttack())), _watch(contexts) {}

void PlayerAttackInputSystem::Execute(const std::vector<InputEntity*>&) {
    if (!_watch.hasPlayer) return;
    GameEntity* player = _watch.playerEntity;
    // A player that is not an alien may attack at any time. An alien needs a target and must not
    // be defending, so an alien that defends ignores the request even with a target.
    if (!player->isAlien() || (player->hasTarget() && !player->isDefending())) player->isAttacking(true);
}

PlayerDefendInputSystem::PlayerDefendInputSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.input(), InputMatcher::PlayerDefend())), _watch(contexts) {}

void PlayerDefendInputSystem::Execute(const std::vector<InputEntity*>&) {
    // Defence is for aliens; other players ignore the request.
    if (_watch.hasPlayer && _watch.playerEntity->isAlien()) _watch.playerEntity->isDefending(true);
}

PlayerStopDefendInputSystem::PlayerStopDefendInputSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.input(), InputMatcher::PlayerStopDefend())), _watch(contexts) {}

void PlayerStopDefendInputSystem::Execute(const std::vector<InputEntity*>&) {
    if (_watch.hasPlayer && _watch.playerEntity->isAlien()) _watch.playerEntity->isDefending(false);
}

}  // namespace bix
