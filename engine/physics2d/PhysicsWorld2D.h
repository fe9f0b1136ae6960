#pragma once

// The 2D physics world of one scene world, on Box2D. It is stepped by hand:
//   step(dt): push changed transforms and pending shapes into Box2D; one Box2D step per sub-step
//   of at most maxSubStep seconds (a zero dt still updates contacts but moves nothing, and keeps
//   the forces); read the poses of moving bodies back into their transforms; then dispatch the
//   contacts of the step to the scripts of both sides.
// Contacts are diffed per shape pair between dispatches, so a fixture rebuild or a body-type
// round trip between two steps is not a new contact. Type and simulation changes asked for by a
// contact hook wait until every hook of the dispatch has run.
// Queries fill the caller's buffer nearest first, one hit per shape; they never hand Box2D a
// zero-length ray.

#include <cfloat>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/physics2d/Body2D.h"
#include "engine/physics2d/PhysicsSettings.h"
#include "engine/scene/World.h"

class b2World;

namespace engine {

struct ContactPoint2D {
    Vec2 point;
    Vec2 normal;  // from the own shape towards the other
    float separation = 0.0f;
};

// One side's view of a touching pair, valid during the hook that receives it.
struct Contact2D {
    Shape2D* ownShape = nullptr;
    Shape2D* otherShape = nullptr;  // nullptr once the other shape is gone
    Body2D* ownBody = nullptr;
    Body2D* otherBody = nullptr;
    int pointCount = 0;  // 0..2; triggers have none
    ContactPoint2D points[2];
    // Copies up to out.size() points; returns the number copied.
    int copyPoints(std::span<ContactPoint2D> out) const;
};

struct RayHit2D {
    Vec2 point;
    Vec2 normal;
    float distance = 0.0f;
    float fraction = 0.0f;
    Shape2D* shape = nullptr;
    Body2D* body = nullptr;  // nullptr for shapes with no body above them
};

enum class QueryTriggers { UseSetting, Hit, Ignore };

// Every layer but ignore-raycast (2).
inline constexpr std::uint32_t kDefaultQueryMask = ~(1u << 2);

struct QueryFilter2D {
    std::uint32_t layerMask = kDefaultQueryMask;
    QueryTriggers triggers = QueryTriggers::UseSetting;
    bool useDepth = false;
    float minDepth = -FLT_MAX;
    float maxDepth = FLT_MAX;
};

class PhysicsWorld2D final : public WorldModule {
public:
    static constexpr float kMaxQueryDistance = 1.0e4f;
    static constexpr float kDefaultMaxSubStep = 1.0f / 30.0f;

    explicit PhysicsWorld2D(World& world);
    ~PhysicsWorld2D() override;

    // The physics world of a scene world, made on first use.
    static PhysicsWorld2D& of(World& world) { return world.module<PhysicsWorld2D>(); }

    // Gravity and the layer matrix are read from these settings (the project's by default).
    PhysicsSettings& settings() const { return *_settings; }
    void useSettings(PhysicsSettings& settings);

    // Queries hit triggers unless a filter says otherwise; they report the shapes their start
    // point lies in (at distance 0) while startInside is on, and skip them while it is off.
    bool hitTriggers = true;
    bool startInside = true;
    // Stepping in the engine's fixed steps, and transform syncing before every query; the game
    // switches both off and steps by hand.
    bool autoStep = true;
    bool autoSyncTransforms = true;
    float maxSubStep = kDefaultMaxSubStep;
    int velocityIterations = 8;
    int positionIterations = 3;

    void step(float dt);
    // Pushes changed transforms and pending shapes into Box2D now.
    void syncTransforms();
    // Room for every shape of the world: its fixtures, its implicit body, its touching pairs (at
    // most kTouchingPerShape at once each, or every other shape when there are fewer) and their
    // contact events, and the queries' results.
    void reserve(World& world) override;
    static constexpr std::size_t kTouchingPerShape = 16;

    int ray(Vec2 origin, Vec2 direction, float distance, const QueryFilter2D& filter, std::span<RayHit2D> out);
    int line(Vec2 from, Vec2 to, const QueryFilter2D& filter, std::span<RayHit2D> out);
    int circleSweep(Vec2 origin, float radius, Vec2 direction, float distance, const QueryFilter2D& filter,
                    std::span<RayHit2D> out);
    int pointOverlap(Vec2 point, const QueryFilter2D& filter, std::span<Shape2D*> out);

    int bodyCount() const { return static_cast<int>(_bodies.size()); }
    // Box2D fixtures of a shape (tests and diagnostics).
    int fixtureCount(const Shape2D& shape) const { return static_cast<int>(shape._fixtures.size()); }
    // Registration order of a shape: contacts and query ties are ordered by it.
    static std::uint64_t serialOf(const Shape2D& shape) { return shape._serial; }
    // Steps so far, and transforms pushed into bodies because game code moved them.
    std::uint64_t steps() const { return _steps; }
    std::uint64_t pushes() const { return _pushes; }
    // Shapes whose fixtures were made anew (first build, a changed placement, rebuild()).
    std::uint64_t rebuilds() const { return _rebuilds; }

    // Body and shape side (called by the components).
    void addBody(Body2D& body);
    void removeBody(Body2D& body);
    void addShape(Shape2D& shape);
    void removeShape(Shape2D& shape);
    // A shape's fields changed: its fixtures are made again before the next step or query.
    void shapeChanged(Shape2D& shape);
    void bodyTypeChanged(Body2D& body);
    void bodySimulatedChanged(Body2D& body);
    bool dispatching() const { return _dispatching; }

    struct Impl;

private:
    void flushStructure();
    void attach(Shape2D& shape);
    void detach(Shape2D& shape);
    void buildFixtures(Shape2D& shape);
    void destroyFixtures(Shape2D& shape);
    b2Body* implicitBody(SceneObject& object);
    void releaseImplicitBody(b2Body* body);
    // Whether the shape is the only one on the static body of its object.
    bool soleUserOfImplicitBody(const Shape2D& shape) const;
    void pushPoses();
    void readBack();
    void applyQueued();
    void refreshContacts(Body2D& body);
    void dispatchContacts();

    World& _world;
    PhysicsSettings* _settings;
    std::unique_ptr<Impl> _impl;
    std::vector<Body2D*> _bodies;
    std::vector<Shape2D*> _shapes;
    std::vector<ObjectId> _queuedType;
    std::vector<ObjectId> _queuedSimulated;
    bool _structureDirty = false;
    // A shape marked for a new build since the last look, and the transforms' change count then:
    // with neither changed, a query finds every shape where its fixtures were built.
    bool _shapesChanged = true;
    std::uint64_t _lookedAtChanges = 0;
    bool _dispatching = false;
    std::uint64_t _steps = 0;
    std::uint64_t _pushes = 0;
    std::uint64_t _rebuilds = 0;
    std::uint64_t _nextSerial = 1;
};

}  // namespace engine
