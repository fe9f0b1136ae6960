#pragma once

// 2D rigid bodies and the shapes (colliders) that give them their outline. A shape belongs to
// the nearest body on its object or above it; a shape with no body above it sits on a static
// body of its own object. Geometry is taken through the shape's node: offsets, scales, child
// poses and mirroring are baked into the fixtures, which are rebuilt when that placement changes.
//
// The components speak world units and degrees-free values; the physics world (PhysicsWorld2D)
// owns the Box2D side. Values that Box2D cannot take (not finite, degenerate outlines) are
// refused with a log line naming the object, never passed on.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Record.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld2D;
class TypeCatalog;

namespace geometry2d {
struct OutlineBuffers;
}

// The stored numbers of the body types.
enum class BodyType2D : int { Dynamic = 0, Kinematic = 1, Static = 2 };

class Body2D : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;

    BodyType2D type() const { return _type; }
    void setType(BodyType2D type);
    Vec2 velocity() const;
    void setVelocity(Vec2 velocity);
    // The body's x and y; setting moves the object too, keeping its z.
    Vec2 position() const;
    void setPosition(Vec2 position);
    float gravityScale() const { return _gravityScale; }
    void setGravityScale(float scale);
    // Off: the body leaves the simulation and every query, its contacts end.
    bool simulated() const { return _simulated; }
    void setSimulated(bool on);
    // A continuous force acting through the next step of non-zero length.
    void addForce(Vec2 force);

    // Content fields, read when the body is made.
    bool fixedRotation = false;
    bool continuous = false;
    // A body that may sleep: at rest for half a second it leaves the step until a moving body
    // touches it, what holds it up goes or moves, or it is changed; its touches are not reported
    // as staying while it sleeps. For the many bodies that only come to rest (stains, debris).
    bool sleeps = false;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;

    template <class V>
    void fields(V& v) {
        v("type", _type);
        v("gravityScale", _gravityScale, kGravityScaleRange);
        v("simulated", _simulated);
        v("fixedRotation", fixedRotation);
        v("continuous", continuous);
        v("sleeps", sleeps);
        v("linearDamping", linearDamping, kDampingRange);
        v("angularDamping", angularDamping, kDampingRange);
    }
    static constexpr Within kGravityScaleRange{-100.0, 100.0};
    static constexpr Within kDampingRange{0.0, 1000.0};

protected:
    void onSwitchOn() override;
    void onSwitchOff() override;

private:
    friend class PhysicsWorld2D;
    BodyType2D _type = BodyType2D::Dynamic;
    float _gravityScale = 1.0f;
    bool _simulated = true;
    Vec2 _velocity;  // kept while there is no Box2D body
    b2Body* _body = nullptr;
    PhysicsWorld2D* _physics = nullptr;
    // The pose last exchanged with the object's transform: a push happens only when it differs.
    Vec2 _syncedPosition;
    float _syncedAngle = 0.0f;
};

// A 2D placement: x' = (a·x + b·y + tx, c·x + d·y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    float determinant() const { return a * d - b * c; }
    bool near(const Affine2& o, float tolerance) const;
};

// Where a shape's fixtures go: convex pieces, circles and segments in the body's frame. The sink
// lends the shape the buffers its outline is built in.
class ShapeSink {
public:
    explicit ShapeSink(geometry2d::OutlineBuffers& buffers) : _buffers(buffers) {}
    geometry2d::OutlineBuffers& buffers() const { return _buffers; }

    virtual void circle(Vec2 center, float radius) = 0;
    // Counter-clockwise, 3..8 points, checked against Box2D's tolerances.
    virtual void convex(std::span<const Vec2> points) = 0;
    // One piece of an open line, solid on both sides. `before` and `after` are the far ends of the
    // pieces it joins (`from` and `to` themselves at the line's ends), so that what slides along the
    // line passes over its joints instead of catching on them.
    virtual void segment(Vec2 before, Vec2 from, Vec2 to, Vec2 after) = 0;
    // A message about the shape's data (refused or reduced), logged with the object.
    virtual void warn(const std::string& message) = 0;

protected:
    ~ShapeSink() = default;

private:
    geometry2d::OutlineBuffers& _buffers;
};

class Shape2D : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;

    // The body this shape belongs to; nullptr for a shape on an implicit static body.
    Body2D* body() const { return _attachedBody; }
    bool isTrigger() const { return trigger; }

    // Content fields; a change to any of them takes effect through rebuild().
    bool trigger = false;
    Vec2 offset;
    float friction = 0.4f;
    float bounciness = 0.0f;
    float density = 1.0f;

    // Makes the fixtures again from the current fields at the next step or query.
    void rebuild();

    template <class V>
    void fields(V& v) {
        v("trigger", trigger);
        v("offset", offset, kPlacementRange);
        v("friction", friction, kSurfaceRange);
        v("bounciness", bounciness, kSurfaceRange);
        v("density", density, kDensityRange);
    }
    // What the physics takes from content: values outside these would stop it on an assertion.
    static constexpr Within kSurfaceRange{0.0, 10.0};  // friction and bounciness
    static constexpr Within kDensityRange{0.0, 10000.0, false};
    static constexpr Within kSizeRange{0.001, 1000.0};  // radii and box sides, also after scaling
    static constexpr Within kPlacementRange{-10000.0, 10000.0};

    // The geometry through `toBody` (the node's placement in the body's frame).
    virtual void build(const Affine2& toBody, ShapeSink& sink) const = 0;

protected:
    void onSwitchOn() override;
    void onSwitchOff() override;

private:
    friend class PhysicsWorld2D;
    PhysicsWorld2D* _physics = nullptr;
    Body2D* _attachedBody = nullptr;
    b2Body* _b2Body = nullptr;  // the body's or the implicit static one
    std::vector<b2Fixture*> _fixtures;
    Affine2 _builtPlacement;
    int _builtLayer = -1;
    std::uint64_t _serial = 0;  // registration order
    bool _dirty = true;
};

class CircleShape2D : public Shape2D {
public:
    float radius = 0.5f;
    template <class V>
    void fields(V& v) {
        Shape2D::fields(v);
        v("radius", radius, kSizeRange);
    }
    void build(const Affine2& toBody, ShapeSink& sink) const override;
};

class BoxShape2D : public Shape2D {
public:
    Vec2 size{1.0f, 1.0f};
    template <class V>
    void fields(V& v) {
        Shape2D::fields(v);
        v("size", size, kSizeRange);
    }
    void build(const Affine2& toBody, ShapeSink& sink) const override;
};

// A shape made of authored points, kept as the author wrote them.
class PointsShape2D : public Shape2D {
public:
    std::span<const Vec2> points() const { return _points; }
    void setPoints(std::span<const Vec2> points) {
        _points.assign(points.begin(), points.end());
        rebuild();
    }
    template <class V>
    void fields(V& v) {
        Shape2D::fields(v);
        v("points", _points, kPlacementRange);
    }

protected:
    std::vector<Vec2> _points;
};

// A closed outline, concave allowed; more than 8 points or a concave outline is split into
// convex pieces.
class PolygonShape2D : public PointsShape2D {
public:
    void build(const Affine2& toBody, ShapeSink& sink) const override;
};

// An open polyline, solid from both sides.
class EdgeShape2D : public PointsShape2D {
public:
    void build(const Affine2& toBody, ShapeSink& sink) const override;
};

// Registers the body and shape types with the catalog.
void registerPhysicsTypes(TypeCatalog& catalog);

}  // namespace engine
