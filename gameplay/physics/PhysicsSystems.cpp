/*
 * Runs one frame of 2D physics as a fixed sequence over the entity components. Steering and ground
 * checks first settle Position, Speed and Velocity; body type, gravity, position and velocity are
 * then pushed to the rigidbodies, and the world is stepped. Afterwards the dynamic bodies are read
 * back into the components, rotation follows the new velocity, and contacts are passed on as
 * commands. The components are the shared state between all steps, so the order of registration is
 * part of the behaviour, and the reactive systems are cleared at the end of each run.
 */
#include "gameplay/physics/PhysicsSystems.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Display.h"
#include "gameplay/movement/MovementSystems.h"
#include "gameplay/physics/Layers.h"

namespace bix {

// Throws when no scene world is current, so the one-argument PhysicsSystems constructor can only
// be used once a world exists. The two-argument constructor takes the physics world directly and
// skips this lookup.
engine::PhysicsWorld2D& RunningPhysics() {
    engine::World* world = engine::World::current();
    if (world == nullptr) throw std::logic_error("The physics systems need a running scene world");
    return engine::PhysicsWorld2D::of(*world);
}

namespace {
// Dereferences without a check. Callers rely on their Filter or group to guarantee a Rigidbody
// component, and its Value must not be null.
IRigidbody& BodyOf(GameEntity* e) { return *e->rigidbody()->Value; }
bool IsDynamic(GameEntity* e) { return e->physics2DBody()->Type == RigidbodyType2D::Dynamic; }

// Each entity of the group whose body is dynamic, over a snapshot in the shared buffer.
template <class F>
void EachDynamic(Group<GameEntity>& group, F&& f) {
    // The callbacks replace components while the loop runs, so it walks a copy of the group. The
    // buffer is shared by the whole context: a callback must not fill it again, or this loop would
    // lose its entities.
    std::vector<GameEntity*>& buffer = GameContext::EntityBuffer;
    group.GetEntities(buffer);
    for (GameEntity* e : buffer)
        if (IsDynamic(e)) f(e);
    buffer.clear();
}

// A ray of 3 units from half a unit above the entity, on the front ground only.
int GroundCast(engine::PhysicsWorld2D& physics, Vector3 p, Vector2 direction, std::span<engine::RayHit2D> results) {
    // The mask 512 is 1 << 9, the front ground layer. Because the ray starts half a unit up, a
    // downward cast from p.y = 1 covers 1.5 to -1.5, which finds ground slightly above the
    // entity's origin as well as below it.
    engine::QueryFilter2D filter;
    filter.layerMask = static_cast<std::uint32_t>(Layers::FRONTGROUND_LAYERMASK);
    return physics.ray({p.x, p.y + 0.5f}, direction, 3.0f, filter, results);
}
}  // namespace

PhysicsSystems::PhysicsSystems(Contexts& contexts) : PhysicsSystems(contexts, RunningPhysics()) {}

PhysicsSystems::PhysicsSystems(Contexts& contexts, engine::PhysicsWorld2D& physics) : Processor(contexts) {
    // Screen positions come first because the player's steering reads them to keep below the top
    // of the screen.
    Add(std::make_shared<ScreenPositionUpdateSystem>(contexts));
    Add(std::make_shared<PlayerPositionUpdateSystem>(contexts));
    Add(std::make_shared<AlienPositionUpdateSystem>(contexts));
    Add(std::make_shared<SnapToGroundSystem>(contexts, physics));
    Add(std::make_shared<CheckForHorizontalBlockageSystem>(contexts, physics));
    // Freezing and unfreezing only change the Physics2DBody component, so they must stay ahead of
    // AssingBodyTypeSystem, which hands the type to the body in the same run.
    Add(std::make_shared<FreezePositionSystem>(contexts));
    Add(std::make_shared<UnFreezePositionSystem>(contexts));
    Add(std::make_shared<AssingBodyTypeSystem>(contexts));
    Add(std::make_shared<AssingGravityScaleSystem>(contexts));
    Add(std::make_shared<ApplyPositionSystem>(contexts));
    Add(std::make_shared<ApplyVelocitySystem>(contexts));
    // The step sits between the pushes and the read-back. Earlier, it would simulate last frame's
    // input; later, the components would receive values from before the step.
    Add(std::make_shared<PhysicsUpdateSystem>(contexts, physics));
    // Has to run before PositionUpdateSystem: it needs Position as it was before the step, and
    // once that is overwritten the x and y differences would be zero.
    Add(std::make_shared<CalculatePlayerDistanceSystem>(contexts));
    Add(std::make_shared<VelocityUpdateSystem>(contexts));
    Add(std::make_shared<PositionUpdateSystem>(contexts));
    Add(std::make_shared<RotationUpdateSystem>(contexts));
    Add(std::make_shared<FilterContactsSystem>(contexts));
}

void PhysicsSystems::Execute() {
    Processor::Execute();
    // The read-back replaces Position and Velocity and so triggers the systems that watch them.
    // Clearing drops these triggers, so the results of the step are not pushed to the bodies again
    // as new input in the next run.
    ClearReactiveSystems();
}

// --- screen positions ---

ScreenPositionUpdateSystem::ScreenPositionUpdateSystem(Contexts& contexts)
    : _game(contexts.game()), _group(_game.GetGroup(GameMatcher::ScreenPosition())) {}

void ScreenPositionUpdateSystem::Execute() {
    GameEntity* camera = _game.cameraEntity();
    if (camera == nullptr || !camera->hasPosition()) return;
    screenWidth = static_cast<float>(engine::Display::width());
    screenHeight = static_cast<float>(engine::Display::height());
    // Both sizes are divisors or scales below, so a window without area leaves the previous screen
    // positions in place.
    if (screenWidth <= 0.0f || screenHeight <= 0.0f) return;
    const Vector3 c = camera->position()->Position;
    // The visible height grows with the camera's distance from z = 0. The entity's own z is not
    // considered, so all entities are projected as if they lay in that plane.
    const float h = std::fabs(c.z) * screenYConst;
    const float w = h * (screenWidth / screenHeight);
    std::vector<GameEntity*>& buffer = GameContext::EntityBuffer;
    _group.GetEntities(buffer);
    for (GameEntity* e : buffer) {
        if (!e->hasPosition()) continue;
        const Vector3 p = e->position()->Position;
        // Shifts the offset from the camera so the left and lower edges become 0, then scales to
        // pixels. With w = 16, h = 9 and a 1600 by 900 window, an entity 4 units right of the
        // camera lands at (1200, 450).
        e->ReplaceScreenPosition(
            {((p.x - c.x) + w / 2.0f) / w * screenWidth, ((p.y - c.y) + h / 2.0f) / h * screenHeight});
    }
    buffer.clear();
}

// --- ground ---

SnapToGroundSystem::SnapToGroundSystem(Contexts& contexts, engine::PhysicsWorld2D& physics)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Position())), _physics(physics) {}

bool SnapToGroundSystem::Filter(GameEntity* e) { return e->hasPosition() && e->isSnapToGround(); }

void SnapToGroundSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        const Vector3 p = e->position()->Position;
        const int n = GroundCast(_physics, p, {0.0f, -1.0f}, results);
        if (n == 0) continue;
        // The first hit is the fallback; a hit on an object named GroundLayer1 wins over it
        // wherever it stands in the results. Without any hit the entity keeps its height.
        const engine::RayHit2D* pick = &results[0];
        for (int i = 0; i < n; ++i)
            if (results[static_cast<std::size_t>(i)].shape->sceneObject().name() == "GroundLayer1") {
                pick = &results[static_cast<std::size_t>(i)];
                break;
            }
        e->ReplacePosition({p.x, pick->point.y, p.z});
    }
}

CheckForHorizontalBlockageSystem::CheckForHorizontalBlockageSystem(Contexts& contexts, engine::PhysicsWorld2D& physics)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Position())), _physics(physics) {}

bool CheckForHorizontalBlockageSystem::Filter(GameEntity* e) {
    return e->hasPosition() && e->isAlien() && e->hasSpeed();
}

void CheckForHorizontalBlockageSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        const Vector3 p = e->position()->Position;
        const bool right = e->speed()->Speed > 0.0f;
        if (GroundCast(_physics, p, {right ? 1.0f : -1.0f, 0.0f}, results) == 0) continue;
        const float px = results[0].point.x;
        // Stops the alien when the wall is less than one unit ahead: at p.x = 5 moving right, a
        // hit at 5.8 sets the speed to 0 and one at 6.5 does not. A speed of 0 takes the left
        // branch, where setting 0 again changes nothing.
        if (right ? px < p.x + 1.0f : px > p.x - 1.0f) e->ReplaceSpeed(0.0f);
    }
}

// --- body type and gravity ---

FreezePositionSystem::FreezePositionSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::FreezePosition())) {}

bool FreezePositionSystem::Filter(GameEntity* e) { return e->isFreezePosition() && e->hasVelocity(); }

void FreezePositionSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        // A kinematic body is skipped by the dynamic-only read-back, so the zero velocity set here
        // is not overwritten after the step.
        e->ReplacePhysics2DBody(RigidbodyType2D::Kinematic);
        e->ReplaceVelocity({0.0f, 0.0f});
    }
}

UnFreezePositionSystem::UnFreezePositionSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), Removed(GameMatcher::FreezePosition()))) {}

// Tests the flag again because it may have been set once more since its removal was collected.
bool UnFreezePositionSystem::Filter(GameEntity* e) { return !e->isFreezePosition() && e->hasVelocity(); }

void UnFreezePositionSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) e->ReplacePhysics2DBody(RigidbodyType2D::Dynamic);
}

AssingBodyTypeSystem::AssingBodyTypeSystem(Contexts& contexts)
    : ReactiveSystem(
          CreateCollector(contexts.game(), {Added(GameMatcher::Rigidbody()), Added(GameMatcher::Physics2DBody())})) {}

bool AssingBodyTypeSystem::Filter(GameEntity* e) { return e->hasRigidbody() && e->hasPhysics2DBody(); }

void AssingBodyTypeSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        const RigidbodyType2D type = e->physics2DBody()->Type;
        BodyOf(e).Type(type);
        // Keeps Velocity in line with the type: a dynamic body needs the component to be in the
        // group VelocityUpdateSystem reads back, and a static one must not carry it. A kinematic
        // body keeps whatever it has.
        if (type == RigidbodyType2D::Dynamic && !e->hasVelocity()) e->AddVelocity({0.0f, 0.0f});
        if (type == RigidbodyType2D::Static && e->hasVelocity()) e->RemoveVelocity();
    }
}

AssingGravityScaleSystem::AssingGravityScaleSystem(Contexts& contexts)
    : ReactiveSystem(
          CreateCollector(contexts.game(), {Added(GameMatcher::Rigidbody()), Added(GameMatcher::GravityScale())})) {}

bool AssingGravityScaleSystem::Filter(GameEntity* e) { return e->hasRigidbody() && e->hasGravityScale(); }

void AssingGravityScaleSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) BodyOf(e).GravityScale(e->gravityScale()->Value);
}

// --- pushes ---

ApplyPositionSystem::ApplyPositionSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Position())) {}

// Frozen entities are left out, so a Position change during a freeze does not move the body.
bool ApplyPositionSystem::Filter(GameEntity* e) {
    return e->hasRigidbody() && !e->isFreezePosition() && e->hasPhysics2DBody() && e->hasPosition();
}

void ApplyPositionSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) BodyOf(e).Position(e->position()->Position);
}

ApplyVelocitySystem::ApplyVelocitySystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Velocity())) {}

bool ApplyVelocitySystem::Filter(GameEntity* e) {
    return e->hasRigidbody() && e->hasPhysics2DBody() && e->hasVelocity();
}

void ApplyVelocitySystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) BodyOf(e).Velocity(e->velocity()->Value);
}

// --- step ---

PhysicsUpdateSystem::PhysicsUpdateSystem(Contexts& contexts, engine::PhysicsWorld2D& physics)
    : TickReactiveSystem(contexts.command()), _physics(physics) {
    // Turns off automatic stepping so that the world advances by the explicit step below, between
    // push and read-back. The setting is on the world itself and thus affects its other users too.
    _physics.autoStep = false;
    _physics.autoSyncTransforms = false;
}

void PhysicsUpdateSystem::Execute(float tick) { _physics.step(tick); }

// --- read-back ---

CalculatePlayerDistanceSystem::CalculatePlayerDistanceSystem(Contexts& contexts)
    : _group(contexts.game().GetGroup(
          GameMatcher::AllOf({GameComponentsLookup::Player, GameComponentsLookup::Physics2DBody,
                              GameComponentsLookup::Rigidbody, GameComponentsLookup::Position}))) {}

void CalculatePlayerDistanceSystem::Execute() {
    // Old position minus new one, so the vector points against the movement: going from x = 2 to x
    // = 2.5 stores -0.5.
    EachDynamic(_group, [](GameEntity* e) { e->ReplaceDirection(e->position()->Position - BodyOf(e).Position()); });
}

VelocityUpdateSystem::VelocityUpdateSystem(Contexts& contexts)
    : _group(contexts.game().GetGroup(GameMatcher::AllOf(
          {GameComponentsLookup::Velocity, GameComponentsLookup::Rigidbody, GameComponentsLookup::Physics2DBody}))) {}

void VelocityUpdateSystem::Execute() {
    EachDynamic(_group, [](GameEntity* e) {
        VelocityComponent* velocity = e->velocity();
        // Writes into the existing component and then replaces it with itself, so the change is
        // announced and RotationUpdateSystem can react to it. Listeners cannot get the old value
        // from it, since it is already overwritten.
        velocity->Value = BodyOf(e).Velocity();
        e->ReplaceComponent(GameComponentsLookup::Velocity, velocity);
    });
}

PositionUpdateSystem::PositionUpdateSystem(Contexts& contexts)
    : _group(contexts.game().GetGroup(GameMatcher::AllOf(
          {GameComponentsLookup::Position, GameComponentsLookup::Rigidbody, GameComponentsLookup::Physics2DBody}))) {}

void PositionUpdateSystem::Execute() {
    EachDynamic(_group, [](GameEntity* e) {
        PositionComponent* position = e->position();
        const Vector3 body = BodyOf(e).Position();
        // Only x and y come from the body; z stays as the component had it, so the step does not
        // alter an entity's depth.
        position->Position = {body.x, body.y, position->Position.z};
        e->ReplaceComponent(GameComponentsLookup::Position, position);
    });
}

RotationUpdateSystem::RotationUpdateSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::Velocity())) {}

bool RotationUpdateSystem::Filter(GameEntity* e) { return e->hasRotation() && e->hasVelocity(); }

void RotationUpdateSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        const Vector2 v = e->velocity()->Value;
        // Measures the angle from the side the entity is moving to, which keeps the tilt within a
        // quarter turn. For v = (-1, 1) the angle is 45 degrees in size, not the 135 it would be
        // from the right.
        const Vector2 reference = v.x < 0.0f ? Vector2{-1.0f, 0.0f} : Vector2{1.0f, 0.0f};
        e->ReplaceRotation(Quaternion::aboutZ(engine::signedAngle(reference, v)));
    }
}

// --- contacts ---

FilterContactsSystem::FilterContactsSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.input(), InputMatcher::CollisionEnter())),
      _command(contexts.command()) {}

void FilterContactsSystem::Execute(const std::vector<InputEntity*>& entities) {
    // The remembered pair is valid for one batch only; without the reset, the same two entities
    // touching again in a later batch could be taken for a repeat.
    entityA = nullptr;
    entityB = nullptr;
    for (InputEntity* contact : entities) {
        if (!contact->hasEntityA() || !contact->hasEntityB()) continue;
        Entity* a = contact->entityA()->Value;
        Entity* b = contact->entityB()->Value;
        // Compares with the last accepted pair only, in either order. (a, b), (b, a) gives one
        // contact, but (a, b), (c, d), (a, b) gives three.
        if ((a == entityA && b == entityB) || (a == entityB && b == entityA)) continue;
        entityA = a;
        entityB = b;
        // Each contact becomes two commands with the roles swapped, so a consumer can test entityA
        // for one role and entityB for the other without trying both orders itself.
        for (auto [first, second] : {std::pair{a, b}, std::pair{b, a}}) {
            CommandEntity* pair = _command.CreateEntity();
            pair->isCollisionEnter(true);
            pair->AddEntityA(first);
            pair->AddEntityB(second);
            if (contact->hasCollisionPoint()) pair->AddCollisionPoint(contact->collisionPoint()->CollisionPoint);
        }
    }
}

}  // namespace bix
