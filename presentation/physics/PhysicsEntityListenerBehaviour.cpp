/*
 * Passes the rigidbody calls of the linked entity on to the 2D body of the same object, and turns
 * contact callbacks into Input entities. OnLink finds the body and registers this behaviour as the
 * entity's Rigidbody, and OnUnLink undoes both. While no body is held, the getters answer with
 * defaults (Static, zero vectors, gravity scale 0) and the setters do nothing. The contact
 * callbacks share Report, which makes one Input entity per accepted contact.
 */
#include "presentation/physics/PhysicsEntityListenerBehaviour.h"

#include "data/templates/ContentReport.h"
#include "engine/core/Log.h"
#include "presentation/StaticContainer.h"

namespace bix {

namespace {
// Both conversions go by number, so the two enums must keep equal values for the same kind of
// body.
engine::BodyType2D ToEngine(RigidbodyType2D type) { return static_cast<engine::BodyType2D>(static_cast<int>(type)); }
RigidbodyType2D FromEngine(engine::BodyType2D type) { return static_cast<RigidbodyType2D>(static_cast<int>(type)); }
}  // namespace

RigidbodyType2D PhysicsEntityListenerBehaviour::Type() const {
    return _body ? FromEngine(_body->type()) : RigidbodyType2D::Static;
}
void PhysicsEntityListenerBehaviour::Type(RigidbodyType2D value) {
    if (_body) _body->setType(ToEngine(value));
}
Vector2 PhysicsEntityListenerBehaviour::Velocity() const { return _body ? _body->velocity() : Vector2{}; }
void PhysicsEntityListenerBehaviour::Velocity(Vector2 value) {
    if (_body) _body->setVelocity(value);
}
Vector3 PhysicsEntityListenerBehaviour::Position() const {
    const Vector2 p = _body ? _body->position() : Vector2{};
    return {p.x, p.y, 0.0f};
}
void PhysicsEntityListenerBehaviour::Position(Vector3 value) {
    if (_body) _body->setPosition({value.x, value.y});
}
float PhysicsEntityListenerBehaviour::GravityScale() const { return _body ? _body->gravityScale() : 0.0f; }
void PhysicsEntityListenerBehaviour::GravityScale(float value) {
    if (_body) _body->setGravityScale(value);
}

void PhysicsEntityListenerBehaviour::OnLink() {
    _body = engine::Ref<engine::Body2D>(sceneObject().find<engine::Body2D>());
    if (!_body) {
        ContentReport::Once(engine::LogLevel::Error,
                            "PhysicsEntityListenerBehaviour on " + sceneObject().name() +
                                " has no 2D body on its object; it reports no contacts",
                            &sceneObject());
        return;
    }
    // Reached only with a body in hand, so an object without one never becomes the entity's
    // Rigidbody.
    entity->ReplaceRigidbody(this);
}

void PhysicsEntityListenerBehaviour::OnUnLink() {
    // Takes back only its own registration: a different Rigidbody set on the entity since then
    // stays.
    if (entity != nullptr && entity->hasRigidbody() && entity->rigidbody()->Value == this) entity->RemoveRigidbody();
    _body.reset();
}

InputEntity* PhysicsEntityListenerBehaviour::Report(const engine::Contact2D& contact, bool enter) {
    if (entity == nullptr || !_body || contexts == nullptr) return nullptr;
    // Stays null when the other side has no body. The contact is reported all the same, with a
    // null EntityB.
    GameEntity* other = contact.otherBody != nullptr ? LinkedEntityOf(contact.otherBody->sceneObject()) : nullptr;
    InputEntity* report = contexts->input().CreateEntity();
    if (enter)
        report->isCollisionEnter(true);
    else
        report->isCollisionExit(true);
    report->AddEntityA(entity);
    report->AddEntityB(other);
    return report;
}

void PhysicsEntityListenerBehaviour::onContactBegin(const engine::Contact2D& contact) {
    InputEntity* report = Report(contact, true);
    // The point is optional: when the contact copies no points, the enter report goes out without
    // a CollisionPoint. The buffer is shared, so the point is read right after the copy.
    if (report != nullptr && contact.copyPoints(StaticContainer::Contacts) > 0) {
        const Vector2 p = StaticContainer::Contacts[0].point;
        report->AddCollisionPoint({p.x, p.y, 0.0f});
    }
}

void PhysicsEntityListenerBehaviour::onContactEnd(const engine::Contact2D& contact) { Report(contact, false); }

// Reported as a collision enter, but without a CollisionPoint.
void PhysicsEntityListenerBehaviour::onTriggerBegin(const engine::Contact2D& contact) { Report(contact, true); }

}  // namespace bix
