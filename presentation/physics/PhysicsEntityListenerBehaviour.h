#pragma once

// Exposes the 2D body of its object to the linked entity as its Rigidbody, and reports the
// object's collisions and trigger contacts as Input contact entities (the contact filter turns
// them into Command pairs).

#include "engine/physics2d/PhysicsWorld2D.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

class PhysicsEntityListenerBehaviour : public EntityListenerBehaviour, public IRigidbody {
public:
    RigidbodyType2D Type() const override;
    void Type(RigidbodyType2D value) override;
    Vector2 Velocity() const override;
    void Velocity(Vector2 value) override;
    // The body's x and y with z 0; setting uses x and y only.
    Vector3 Position() const override;
    void Position(Vector3 value) override;
    float GravityScale() const override;
    void GravityScale(float value) override;

protected:
    // Finds the body and becomes the entity's Rigidbody; an object without a body is logged and
    // then reports nothing.
    void OnLink() override;
    void OnUnLink() override;
    void onContactBegin(const engine::Contact2D& contact) override;
    void onContactEnd(const engine::Contact2D& contact) override;
    void onTriggerBegin(const engine::Contact2D& contact) override;

private:
    // An Input contact of the own entity with the entity of the other side's body; nullptr when
    // there is no own entity or no body.
    InputEntity* Report(const engine::Contact2D& contact, bool enter);

    engine::Ref<engine::Body2D> _body;
};

}  // namespace bix
