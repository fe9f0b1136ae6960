#pragma once

// The Box2D side of PhysicsWorld2D, shared by its source files only.

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <vector>

#include "engine/physics2d/Geometry2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"

namespace engine {

inline b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }
inline Shape2D* shapeOf(const b2Fixture* f) {
    return reinterpret_cast<Shape2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// A shape pair, the shape registered first being side A. Pairs sort by registration order, which
// makes the order of reports independent of where objects happen to sit in memory.
struct PairKey {
    std::uint64_t a = 0, b = 0;  // registration serials
    ObjectId idA, idB;
    friend bool operator==(const PairKey& x, const PairKey& y) { return x.a == y.a && x.b == y.b; }
    friend bool operator<(const PairKey& x, const PairKey& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
};

// A touching shape pair as seen from side A (normals point from A to B).
struct TouchingPair {
    PairKey key;
    bool trigger = false;
    int pointCount = 0;
    ContactPoint2D points[2];
    bool resting = false;          // no body of the pair moves (asleep or static)
    bool swapped = false;          // side A is the contact's fixture B
    b2Contact* contact = nullptr;  // while the step's contacts last
};

enum class ContactPhase { Begin, Stay, End };

struct ContactEvent {
    TouchingPair pair;
    ContactPhase phase = ContactPhase::Begin;
    int order = 0;  // keeps Begin before End for a pair that began and ended within one step
};

struct PhysicsWorld2D::Impl final : b2ContactListener, b2ContactFilter {
    explicit Impl(PhysicsWorld2D& owner) : owner(owner), world(b2Vec2(0.0f, -9.81f)) {
        world.SetContactListener(this);
        world.SetContactFilter(this);
        // Only the bodies that ask for it sleep (Body2D::sleeps).
        world.SetAllowSleeping(true);
        world.SetAutoClearForces(false);
    }

    // Box2D calls, inside its step: a pair starts to touch (kept for pairs that also stop
    // within the step); whether two fixtures may collide at all (the layer matrix).
    void BeginContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    // The touching pairs now, sorted, one per shape pair.
    void collectTouching(std::vector<TouchingPair>& out);
    // Begin, stay and end events between the last dispatch and now, in pair order.
    void diff();

    struct Implicit {
        ObjectId object;
        b2Body* body = nullptr;
        int users = 0;
        Vec2 syncedPosition;
        float syncedAngle = 0.0f;
    };

    PhysicsWorld2D& owner;
    b2World world;
    std::vector<Implicit> implicit;
    std::vector<TouchingPair> previous, current, begun;
    std::vector<ContactEvent> events;
    std::vector<RayHit2D> hits;
    std::vector<b2Fixture*> fixtures;
    geometry2d::OutlineBuffers outline;  // where shapes are built
};

}  // namespace engine
