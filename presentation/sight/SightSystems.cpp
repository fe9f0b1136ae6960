/*
 * Finds out whether something watches or covers the player, and lets the player die when a Sight
 * entity does. SightSystem probes the outline points, keeps BlockedBy up to date and creates a
 * SightTargetSeen entity. SightTargetSeenSystem collects those entities and marks their targets
 * dead. The two meet only through that component. The probe works in a shared ray buffer and a
 * shared entity list, whose contents are good only within one Execute.
 */
#include "presentation/sight/SightSystems.h"

#include "gameplay/physics/PhysicsSystems.h"
#include "presentation/StaticContainer.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

SightSystem::SightSystem(Contexts& contexts) : SightSystem(contexts, RunningPhysics()) {}

SightSystem::SightSystem(Contexts& contexts, engine::PhysicsWorld2D& physics)
    : _game(contexts.game()),
      _physics(physics),
      _sights(contexts.game().GetGroup(GameMatcher::Sight())),
      _player(contexts.game().GetGroup(GameMatcher::Player())) {}

void SightSystem::Initialize() { _buffer = StaticContainer::RaycastHits; }

void SightSystem::Execute() {
    if (_sights.count() == 0) return;
    GameEntity* player = _player.get();
    if (player == nullptr || !player->hasPosition() || !player->hasRotation()) return;
    // Covers an Execute that runs without Initialize before it.
    if (_buffer.empty()) _buffer = StaticContainer::RaycastHits;
    std::vector<GameEntity*>& sights = GameContext::EntityBuffer;
    _sights.GetEntities(sights);
    const Vector3 position = player->position()->Position;
    const Quaternion rotation = player->rotation()->Rotation;
    engine::QueryFilter2D filter;
    // 17920 is 512 + 1024 + 16384, the bits of layers 9, 10 and 14.
    filter.layerMask = SIGHT_LAYERMASK;
    bool blocked = false;
    for (const Vector3& offset : {PlayerBoundsConstants::Left, PlayerBoundsConstants::Right, PlayerBoundsConstants::Up,
                                  PlayerBoundsConstants::Down}) {
        // The offset turns with the player: rotated by 90 degrees, the Right point lies 0.09 above
        // the position.
        const Vector3 point = position + rotation * offset;
        if (_physics.ray({point.x, point.y}, {0.0f, 0.0f}, PROBE_LENGTH, filter, _buffer) == 0) continue;
        blocked = true;
        const engine::Body2D* body = _buffer[0].body;
        ViewBehaviour* view = body != nullptr ? body->sceneObject().find<ViewBehaviour>() : nullptr;
        player->ReplaceBlockedBy(SceneRef<ViewBehaviour>(view));
        // The first blocked point decides and the remaining ones are not probed, so a frame
        // creates at most one event.
        if (view == nullptr || !view->isLinked) break;
        for (GameEntity* sight : sights) {
            // The view must show an entity of the Sight group; any other view only marks the
            // player as blocked.
            if (sight != view->Entity) continue;
            _game.CreateEntity()->AddSightTargetSeen(sight, player);
            break;
        }
        break;
    }
    sights.clear();
    if (!blocked && player->hasBlockedBy()) player->RemoveBlockedBy();
}

SightTargetSeenSystem::SightTargetSeenSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.game(), GameMatcher::SightTargetSeen())) {}

void SightTargetSeenSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        // The component may have been removed between collection and this run.
        if (!e->hasSightTargetSeen()) continue;
        GameEntity* target = e->sightTargetSeen()->SightTargetEntity;
        if (target != nullptr && target->isEnabled()) target->isDead(true);
    }
}

}  // namespace bix
