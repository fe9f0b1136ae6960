#pragma once
// Interfaces that component fields hold and later subsystems implement. A component never
// owns or frees the object behind one of these pointers.

#include <string>

#include "model/types/Enums.h"
#include "model/types/Values.h"

namespace bix {

class GameEntity;
class Contexts;

// Something a scene behaviour starts when triggered (held by BossTrigger).
class ITriggerable {
public:
    virtual void OnTrigger() = 0;

protected:
    ~ITriggerable() = default;
};

// An entity's 2D physics body (held by Rigidbody).
class IRigidbody {
public:
    virtual RigidbodyType2D Type() const = 0;
    virtual void Type(RigidbodyType2D value) = 0;
    virtual Vector2 Velocity() const = 0;
    virtual void Velocity(Vector2 value) = 0;
    virtual Vector3 Position() const = 0;
    virtual void Position(Vector3 value) = 0;
    virtual float GravityScale() const = 0;
    virtual void GravityScale(float value) = 0;

protected:
    ~IRigidbody() = default;
};

// The view of a Game entity (held by View and the View context's ViewsIView).
class IView {
public:
    virtual void Link(GameEntity* entity, Contexts& contexts) = 0;
    virtual void Unlink() = 0;
    // Text form of the view inside entity texts; a view may name itself.
    virtual std::string ToString() const { return {}; }
    // The same text appended to `out`.
    virtual void AppendText(std::string& out) const { out += ToString(); }

protected:
    ~IView() = default;
};

// The game camera's point conversions (held by Camera).
class ICamera {
public:
    virtual Vector3 ViewportToWorldPoint(Vector3 point) const = 0;
    virtual Vector3 ScreenToViewportPoint(Vector3 point) const = 0;
    virtual Vector3 ScreenToWorldPoint(Vector3 point) const = 0;
    virtual Vector3 WorldToViewportPoint(Vector3 point) const = 0;

protected:
    ~ICamera() = default;
};

// The world point at which attackers aim (the views of the alien player and of its targets).
class ITargetPositionProvider {
public:
    virtual Vector3 TargetPosition() const = 0;

protected:
    ~ITargetPositionProvider() = default;
};

// A screen whose visibility follows its collectors (held by the Scena context's Reactive).
class IReactiveUI {
public:
    virtual void ManageLifecycle() = 0;

protected:
    ~IReactiveUI() = default;
};

}  // namespace bix
