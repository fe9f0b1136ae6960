#include "engine/physics2d/PhysicsWorld2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics2d/Geometry2D.h"
#include "engine/physics2d/PhysicsImpl2D.h"
#include "engine/scene/ContentReports.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeCatalog.h"

namespace engine {

namespace {
b2BodyType toB2(BodyType2D type) {
    switch (type) {
        case BodyType2D::Kinematic:
            return b2_kinematicBody;
        case BodyType2D::Static:
            return b2_staticBody;
        case BodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

struct Pose2 {
    Vec2 position;
    float angle = 0.0f;  // radians
};

Pose2 poseOf(const Transform& t) {
    const Vec3 p = t.position();
    // Most bodies stand unturned: every step looks at each pose, and the general decomposition
    // of the rotation is needed only for a turned one.
    const Quat q = t.rotation();
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f) return {{p.x, p.y}, 0.0f};
    return {{p.x, p.y}, q.eulerAngles().z * kDeg2Rad};
}

// The node's placement in a frame at `pose`: inverse(pose) × (the node's world matrix on x, y).
Affine2 placementIn(const Pose2& pose, const Transform& node) {
    const Mat4 m = node.localToWorld();
    const float cs = std::cos(pose.angle), sn = std::sin(pose.angle);
    const float dx = m.m03 - pose.position.x, dy = m.m13 - pose.position.y;
    return {cs * m.m00 + sn * m.m10,  cs * m.m01 + sn * m.m11, -sn * m.m00 + cs * m.m10,
            -sn * m.m01 + cs * m.m11, cs * dx + sn * dy,       -sn * dx + cs * dy};
}

bool finiteValue(Vec2 v, const char* what, const EngineObject& object) {
    if (geometry2d::finite(v)) return true;
    Log::warning(std::string("Refused a ") + what + " that is not a finite number", &object);
    return false;
}

// Turns a shape's geometry into fixtures of one Box2D body; refuses what Box2D would assert on.
class FixtureSink final : public ShapeSink {
public:
    FixtureSink(Shape2D& shape, b2Body& body, std::vector<b2Fixture*>& out, geometry2d::OutlineBuffers& buffers)
        : ShapeSink(buffers), _shape(shape), _body(body), _out(out) {}

    void circle(Vec2 center, float radius) override {
        b2CircleShape s;
        s.m_p = toB2(center);
        s.m_radius = radius;
        add(s);
    }
    void convex(std::span<const Vec2> points) override {
        b2Vec2 welded[b2_maxPolygonVertices];
        int n = 0;
        const float weld = 0.5f * b2_linearSlop;
        for (Vec2 p : points) {
            if (n == b2_maxPolygonVertices) break;
            bool unique = true;
            for (int j = 0; j < n && unique; ++j) unique = b2DistanceSquared(toB2(p), welded[j]) >= weld * weld;
            if (unique) welded[n++] = toB2(p);
        }
        Vec2 kept[b2_maxPolygonVertices];
        for (int i = 0; i < n; ++i) kept[i] = fromB2(welded[i]);
        const float area =
            n >= 3 ? geometry2d::signedArea(std::span<const Vec2>(kept, static_cast<std::size_t>(n))) : 0.0f;
        if (n < 3 || area <= b2_linearSlop * b2_linearSlop) {
            warn("has a piece too small for the physics (area " + std::to_string(area) + "); it was dropped");
            return;
        }
        b2PolygonShape s;
        s.Set(welded, n);
        add(s);
    }
    // A two-sided Box2D edge meets a body sliding over a joint with its end's corner and knocks it
    // off the line; a one-sided edge that knows its neighbours does not. So each piece is two of
    // them, one facing each side.
    void segment(Vec2 before, Vec2 from, Vec2 to, Vec2 after) override {
        b2EdgeShape s;
        s.SetOneSided(toB2(before), toB2(from), toB2(to), toB2(after));
        add(s);
        s.SetOneSided(toB2(after), toB2(to), toB2(from), toB2(before));
        add(s);
    }
    void warn(const std::string& message) override {
        // A shape is built again whenever it moves on its body: each line is logged once.
        ContentReports::of(_shape.world())
            .warning("The collider of " + std::string(_shape.sceneObject().name()) + " " + message,
                     &_shape.sceneObject());
    }

private:
    void add(const b2Shape& s) {
        b2FixtureDef def;
        def.shape = &s;
        def.isSensor = _shape.trigger;
        def.friction = _shape.friction;
        def.restitution = _shape.bounciness;
        def.density = _shape.density;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&_shape);
        _out.push_back(_body.CreateFixture(&def));
    }
    Shape2D& _shape;
    b2Body& _body;
    std::vector<b2Fixture*>& _out;
};

// A static body that moves wakes what touches it, which would otherwise sleep on where it was
// held up.
void wakeTouching(b2Body& body) {
    for (b2ContactEdge* e = body.GetContactList(); e != nullptr; e = e->next)
        if (!e->contact->GetFixtureA()->IsSensor() && !e->contact->GetFixtureB()->IsSensor()) e->other->SetAwake(true);
}

// A change of gravity wakes every body.
void setGravity(b2World& world, Vec2 gravity) {
    if (fromB2(world.GetGravity()) == gravity) return;
    world.SetGravity(toB2(gravity));
    for (b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext()) b->SetAwake(true);
}

template <class T>
void eraseValue(std::vector<T>& list, T value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}
}  // namespace

// --- components ---

void Body2D::onSwitchOn() { PhysicsWorld2D::of(world()).addBody(*this); }

void Body2D::onSwitchOff() {
    if (_physics) _physics->removeBody(*this);
}

void Body2D::setType(BodyType2D type) {
    if (_type == type) return;
    _type = type;
    if (_physics) _physics->bodyTypeChanged(*this);
}

Vec2 Body2D::velocity() const { return _body ? fromB2(_body->GetLinearVelocity()) : _velocity; }

void Body2D::setVelocity(Vec2 velocity) {
    if (!finiteValue(velocity, "velocity", sceneObject())) return;
    _velocity = velocity;
    if (_body) {
        _body->SetLinearVelocity(toB2(velocity));
        if (_body->GetType() != b2_staticBody) _body->SetAwake(true);
    }
}

Vec2 Body2D::position() const {
    if (_body) return fromB2(_body->GetPosition());
    const Vec3 p = transform().position();
    return {p.x, p.y};
}

void Body2D::setPosition(Vec2 position) {
    if (!finiteValue(position, "position", sceneObject())) return;
    // The transform moves with the body, so the next push finds nothing changed.
    Transform& t = transform();
    const Vec3 old = t.position();
    t.setPosition({position.x, position.y, old.z});
    if (_body) {
        const Pose2 pose = poseOf(t);
        _body->SetTransform(toB2(pose.position), _body->GetAngle());
        if (_body->GetType() != b2_staticBody) _body->SetAwake(true);
        _syncedPosition = pose.position;
    }
}

void Body2D::setGravityScale(float scale) {
    if (!std::isfinite(scale)) {
        Log::warning("Refused a gravity scale that is not a finite number", &sceneObject());
        return;
    }
    _gravityScale = scale;
    if (_body) {
        _body->SetGravityScale(scale);
        if (_body->GetType() != b2_staticBody) _body->SetAwake(true);
    }
}

void Body2D::setSimulated(bool on) {
    if (_simulated == on) return;
    _simulated = on;
    if (_physics) _physics->bodySimulatedChanged(*this);
}

void Body2D::addForce(Vec2 force) {
    if (!finiteValue(force, "force", sceneObject())) return;
    if (_body && _body->GetType() == b2_dynamicBody) _body->ApplyForceToCenter(toB2(force), true);
}

void Shape2D::onSwitchOn() { PhysicsWorld2D::of(world()).addShape(*this); }

void Shape2D::rebuild() {
    if (_physics)
        _physics->shapeChanged(*this);
    else
        _dirty = true;
}

void PhysicsWorld2D::shapeChanged(Shape2D& shape) {
    shape._dirty = true;
    _shapesChanged = true;
}

void Shape2D::onSwitchOff() {
    if (_physics) _physics->removeShape(*this);
}

void registerPhysicsTypes(TypeCatalog& catalog) {
    catalog.add<Body2D>("Body2D").countAsPhysicsBody();
    catalog.add<CircleShape2D>("CircleShape2D").countAsPhysicsBody();
    catalog.add<BoxShape2D>("BoxShape2D").countAsPhysicsBody();
    catalog.add<PolygonShape2D>("PolygonShape2D").countAsPhysicsBody();
    catalog.add<EdgeShape2D>("EdgeShape2D").countAsPhysicsBody();
}

int Contact2D::copyPoints(std::span<ContactPoint2D> out) const {
    const int n = std::min(pointCount, static_cast<int>(out.size()));
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = points[i];
    return n;
}

// --- the world ---

PhysicsWorld2D::PhysicsWorld2D(World& world)
    : _world(world), _settings(&PhysicsSettings::current()), _impl(std::make_unique<Impl>(*this)) {
    setGravity(_impl->world, _settings->gravity2D);
}

PhysicsWorld2D::~PhysicsWorld2D() {
    // Components that outlive the world (a world torn down before its objects) forget it.
    for (Body2D* b : _bodies) {
        b->_body = nullptr;
        b->_physics = nullptr;
    }
    for (Shape2D* s : _shapes) {
        s->_fixtures.clear();
        s->_b2Body = nullptr;
        s->_attachedBody = nullptr;
        s->_physics = nullptr;
    }
}

void PhysicsWorld2D::useSettings(PhysicsSettings& settings) {
    _settings = &settings;
    setGravity(_impl->world, settings.gravity2D);
    for (Shape2D* s : _shapes)
        for (b2Fixture* f : s->_fixtures) f->Refilter();
}

void PhysicsWorld2D::addBody(Body2D& body) {
    if (body._physics == this) return;
    Transform& t = body.transform();
    const Pose2 pose = poseOf(t);
    b2BodyDef def;
    def.type = toB2(body._type);
    def.position = toB2(pose.position);
    def.angle = pose.angle;
    def.linearVelocity = toB2(body._velocity);
    def.gravityScale = body._gravityScale;
    def.fixedRotation = body.fixedRotation;
    def.bullet = body.continuous;
    def.allowSleep = body.sleeps;
    def.linearDamping = body.linearDamping;
    def.angularDamping = body.angularDamping;
    def.enabled = body._simulated;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&body);
    body._body = _impl->world.CreateBody(&def);
    body._physics = this;
    body._syncedPosition = pose.position;
    body._syncedAngle = pose.angle;
    _bodies.push_back(&body);
    _structureDirty = true;
}

void PhysicsWorld2D::removeBody(Body2D& body) {
    if (body._physics != this) return;
    for (Shape2D* s : _shapes)
        if (s->_attachedBody == &body) {
            // Its fixtures go with the Box2D body.
            s->_fixtures.clear();
            s->_b2Body = nullptr;
            s->_attachedBody = nullptr;
            s->_dirty = true;
        }
    if (body._body) {
        body._velocity = fromB2(body._body->GetLinearVelocity());
        _impl->world.DestroyBody(body._body);
    }
    body._body = nullptr;
    body._physics = nullptr;
    eraseValue(_bodies, &body);
    eraseValue(_queuedType, body.id());
    eraseValue(_queuedSimulated, body.id());
    _structureDirty = true;
}

void PhysicsWorld2D::addShape(Shape2D& shape) {
    if (shape._physics == this) return;
    shape._physics = this;
    shape._dirty = true;
    shape._serial = _nextSerial++;
    _shapes.push_back(&shape);
    _structureDirty = true;
}

void PhysicsWorld2D::removeShape(Shape2D& shape) {
    if (shape._physics != this) return;
    detach(shape);
    shape._physics = nullptr;
    eraseValue(_shapes, &shape);
}

namespace {
// Inside a contact dispatch a body change waits for the end of the dispatch.
bool queued(bool dispatching, std::vector<ObjectId>& queue, ObjectId id) {
    if (!dispatching) return false;
    if (std::find(queue.begin(), queue.end(), id) == queue.end()) queue.push_back(id);
    return true;
}
}  // namespace

void PhysicsWorld2D::bodyTypeChanged(Body2D& body) {
    if (!body._body || queued(_dispatching, _queuedType, body.id())) return;
    body._body->SetType(toB2(body._type));
    if (body._type != BodyType2D::Static) body._body->SetAwake(true);
    refreshContacts(body);
}

// Box2D ends a body's contacts on a type or simulation change and finds them again only at the
// end of a later step; fixtures made anew are paired at the start of the next one, so a contact
// that goes on is seen as going on.
void PhysicsWorld2D::refreshContacts(Body2D& body) {
    for (Shape2D* s : _shapes)
        if (s->_attachedBody == &body) s->_dirty = true;
    _shapesChanged = true;
}

void PhysicsWorld2D::bodySimulatedChanged(Body2D& body) {
    if (!body._body || queued(_dispatching, _queuedSimulated, body.id())) return;
    body._body->SetEnabled(body._simulated);
    if (body._simulated) refreshContacts(body);
}

void PhysicsWorld2D::applyQueued() {
    for (ObjectId id : _queuedType)
        if (auto* b = static_cast<Body2D*>(EngineObject::lookup(id))) bodyTypeChanged(*b);
    for (ObjectId id : _queuedSimulated)
        if (auto* b = static_cast<Body2D*>(EngineObject::lookup(id))) bodySimulatedChanged(*b);
    _queuedType.clear();
    _queuedSimulated.clear();
}

b2Body* PhysicsWorld2D::implicitBody(SceneObject& object) {
    for (Impl::Implicit& i : _impl->implicit)
        if (i.object == object.id()) {
            ++i.users;
            return i.body;
        }
    const Pose2 pose = poseOf(object.transform());
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = toB2(pose.position);
    def.angle = pose.angle;
    b2Body* body = _impl->world.CreateBody(&def);
    _impl->implicit.push_back({object.id(), body, 1, pose.position, pose.angle});
    return body;
}

void PhysicsWorld2D::releaseImplicitBody(b2Body* body) {
    auto& list = _impl->implicit;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->body == body) {
            if (--it->users == 0) {
                _impl->world.DestroyBody(body);
                list.erase(it);
            }
            return;
        }
}

// Box2D puts a body's newest fixture at the head of its list and looks for a fixture to destroy
// from the head: newest first, each is found at once, so a shape of many segments (a ground's
// edge) goes in time linear in its fixtures.
void PhysicsWorld2D::destroyFixtures(Shape2D& shape) {
    for (auto f = shape._fixtures.rbegin(); f != shape._fixtures.rend(); ++f) shape._b2Body->DestroyFixture(*f);
    shape._fixtures.clear();
}

bool PhysicsWorld2D::soleUserOfImplicitBody(const Shape2D& shape) const {
    if (shape._attachedBody) return false;
    for (const Impl::Implicit& i : _impl->implicit)
        if (i.body == shape._b2Body) return i.users == 1;
    return false;
}

void PhysicsWorld2D::detach(Shape2D& shape) {
    if (!shape._b2Body) return;
    // The last shape on an object's static body goes with the body, all its fixtures at once.
    if (soleUserOfImplicitBody(shape))
        shape._fixtures.clear();
    else
        destroyFixtures(shape);
    if (!shape._attachedBody) releaseImplicitBody(shape._b2Body);
    shape._b2Body = nullptr;
    shape._attachedBody = nullptr;
    shape._dirty = true;
    _shapesChanged = true;
}

void PhysicsWorld2D::attach(Shape2D& shape) {
    Body2D* body = shape.sceneObject().findInAncestors<Body2D>();
    if (body && (body->_physics != this || !body->_body)) body = nullptr;
    if (shape._b2Body && body == shape._attachedBody) return;
    detach(shape);
    shape._attachedBody = body;
    shape._b2Body = body ? body->_body : implicitBody(shape.sceneObject());
}

namespace {
// Counts the fixtures a shape's geometry makes.
class CountingSink final : public ShapeSink {
public:
    using ShapeSink::ShapeSink;
    void circle(Vec2, float) override { ++pieces; }
    void convex(std::span<const Vec2>) override { ++pieces; }
    void segment(Vec2, Vec2, Vec2, Vec2) override { pieces += 2; }
    void warn(const std::string&) override {}
    std::size_t pieces = 0;
};
}  // namespace

void PhysicsWorld2D::reserve(World& world) {
    std::vector<Shape2D*> shapes;
    world.findAll(shapes, true);
    const std::size_t n = shapes.size();
    for (Shape2D* shape : shapes) {
        // Building each shape once also gives the outline buffers the room of the largest.
        CountingSink count(_impl->outline);
        shape->build(Affine2{}, count);
        shape->_fixtures.reserve(count.pieces);
    }
    _shapes.reserve(n);
    std::vector<Body2D*> bodies;
    world.findAll(bodies, true);
    _bodies.reserve(bodies.size());
    // A contact dispatch may change every body's type and simulation; the changes wait in these.
    _queuedType.reserve(bodies.size());
    _queuedSimulated.reserve(bodies.size());
    _impl->implicit.reserve(n);
    const std::size_t pairs = std::min(n * (n > 0 ? n - 1 : 0) / 2, n * kTouchingPerShape);
    for (auto* list : {&_impl->previous, &_impl->current, &_impl->begun}) list->reserve(pairs);
    // A step's events: the pairs before and after, and those that began and ended within it twice.
    _impl->events.reserve(4 * pairs);
    _impl->hits.reserve(n);
    _impl->fixtures.reserve(n);
}

void PhysicsWorld2D::buildFixtures(Shape2D& shape) {
    destroyFixtures(shape);
    const Transform& frame = shape._attachedBody ? shape._attachedBody->transform() : shape.transform();
    const Pose2 pose = poseOf(frame);
    shape._builtPlacement = placementIn(pose, shape.transform());
    shape._builtLayer = shape.sceneObject().layer();
    FixtureSink sink(shape, *shape._b2Body, shape._fixtures, _impl->outline);
    shape.build(shape._builtPlacement, sink);
    shape._dirty = false;
    ++_rebuilds;
}

void PhysicsWorld2D::flushStructure() {
    // Queries come by the thousand in a frame (vision fields cast a ray each), mostly with nothing
    // moved in between: the shapes' placements are looked at again only after a change.
    const std::uint64_t changes = Transform::changes();
    if (!_structureDirty && !_shapesChanged && changes == _lookedAtChanges) return;
    _shapesChanged = false;
    _lookedAtChanges = changes;
    if (_structureDirty) {
        _structureDirty = false;
        for (Shape2D* s : _shapes) attach(*s);
    }
    for (Shape2D* s : _shapes) {
        if (!s->_b2Body) attach(*s);
        const Transform& frame = s->_attachedBody ? s->_attachedBody->transform() : s->transform();
        if (s->_dirty || !placementIn(poseOf(frame), s->transform()).near(s->_builtPlacement, 1e-4f)) {
            buildFixtures(*s);
        } else if (s->_builtLayer != s->sceneObject().layer()) {
            s->_builtLayer = s->sceneObject().layer();
            for (b2Fixture* f : s->_fixtures) f->Refilter();
        }
    }
}

void PhysicsWorld2D::pushPoses() {
    for (Body2D* b : _bodies) {
        const Pose2 pose = poseOf(b->transform());
        if (pose.position == b->_syncedPosition && pose.angle == b->_syncedAngle) continue;
        b->_body->SetTransform(toB2(pose.position), pose.angle);
        if (b->_body->GetType() != b2_staticBody)
            b->_body->SetAwake(true);
        else
            wakeTouching(*b->_body);
        b->_syncedPosition = pose.position;
        b->_syncedAngle = pose.angle;
        ++_pushes;
    }
    for (Impl::Implicit& i : _impl->implicit) {
        auto* object = static_cast<SceneObject*>(EngineObject::lookup(i.object));
        if (!object) continue;
        const Pose2 pose = poseOf(object->transform());
        if (pose.position == i.syncedPosition && pose.angle == i.syncedAngle) continue;
        i.body->SetTransform(toB2(pose.position), pose.angle);
        wakeTouching(*i.body);
        i.syncedPosition = pose.position;
        i.syncedAngle = pose.angle;
    }
}

void PhysicsWorld2D::readBack() {
    for (Body2D* b : _bodies) {
        b2Body& body = *b->_body;
        // A static, switched off or sleeping body has not moved.
        if (body.GetType() == b2_staticBody || !body.IsEnabled() || !body.IsAwake()) continue;
        const Vec2 p = fromB2(body.GetPosition());
        const float angle = body.GetAngle();
        const bool turned = std::fabs(std::remainder(angle - b->_syncedAngle, 2.0f * b2_pi)) > 1e-6f;
        if (p == b->_syncedPosition && !turned) continue;
        Transform& t = b->transform();
        const Vec3 old = t.position();
        t.setPosition({p.x, p.y, old.z});
        if (turned) {
            const Vec3 e = t.eulerAngles();
            t.setRotation(Quat::euler(e.x, e.y, angle * kRad2Deg));
        }
        // What the transform holds now, so that the next push sees no change.
        const Pose2 written = poseOf(t);
        b->_syncedPosition = written.position;
        b->_syncedAngle = written.angle;
    }
}

void PhysicsWorld2D::syncTransforms() {
    flushStructure();
    pushPoses();
}

void PhysicsWorld2D::step(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    setGravity(_impl->world, _settings->gravity2D);
    syncTransforms();
    _impl->begun.clear();
    if (dt == 0.0f) {
        // Contacts update, nothing moves, and the forces stay for the next real step.
        _impl->world.Step(0.0f, velocityIterations, positionIterations);
    } else {
        const int n = maxSubStep > 0.0f ? std::max(1, static_cast<int>(std::ceil(dt / maxSubStep - 1e-4f))) : 1;
        const float h = dt / static_cast<float>(n);
        for (int i = 0; i < n; ++i) _impl->world.Step(h, velocityIterations, positionIterations);
        _impl->world.ClearForces();
    }
    readBack();
    dispatchContacts();
    ++_steps;
}

}  // namespace engine
