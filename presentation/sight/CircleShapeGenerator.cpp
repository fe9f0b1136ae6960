/*
 * Casts a fan of rays around the object's facing and rebuilds one mesh from their ends. Cache, run
 * on awake, prepares the lists, holder, mesh and ray filter that Generate needs. Generate stores
 * the pivot, rotation and ray length in members, which Calc and TryInsertBetween read, so those
 * two depend on its having set them. Calc casts a single ray, while TryInsertBetween appends
 * refined rays straight to the shared vertex and uv lists. Once Disable or onRemoved has dropped
 * the mesh, Generate returns at once.
 */
#include "presentation/sight/CircleShapeGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "framework/extensions/TextForm.h"
#include "presentation/StaticContainer.h"

namespace bix {

namespace {
// The physics world's start-inside setting, off for the life of the guard.
class StartOutside {
public:
    explicit StartOutside(engine::PhysicsWorld2D& physics) : _physics(physics), _was(physics.startInside) {
        physics.startInside = false;
    }
    // Restores the value found, not a fixed true, and does so on every way out of the scope, so
    // other users of the physics world keep their setting.
    ~StartOutside() { _physics.startInside = _was; }
    StartOutside(const StartOutside&) = delete;
    StartOutside& operator=(const StartOutside&) = delete;

private:
    engine::PhysicsWorld2D& _physics;
    bool _was;
};
}  // namespace

void CircleShapeGenerator::TarnAwake() {
    Cache();
    physics = &engine::PhysicsWorld2D::of(world());
}

void CircleShapeGenerator::CheckSettings() {
    // Checked every build: other code may change the fields at run time.
    if (SegmentCount >= 1 && MinAngleDiff > 0.0f) return;
    std::string what;
    if (SegmentCount < 1) {
        what = "SegmentCount " + std::to_string(SegmentCount) + " reads as 1";
        SegmentCount = 1;
    }
    // Written as a negation so that NaN is caught too; a plain test for 0 or less would let it
    // through.
    if (!(MinAngleDiff > 0.0f)) {
        what += (what.empty() ? "MinAngleDiff " : ", MinAngleDiff ") + ToText(MinAngleDiff) + " reads as " +
                ToText(DEFAULT_MIN_ANGLE_DIFF);
        MinAngleDiff = DEFAULT_MIN_ANGLE_DIFF;
    }
    engine::Log::warning("CircleShapeGenerator on " + sceneObject().name() + ": " + what, &sceneObject());
}

void CircleShapeGenerator::Cache() {
    CheckSettings();
    // The refined rays are bounded by the opening over the smallest step.
    const double opening = std::fabs(static_cast<double>(Angle)) * engine::kDeg2Rad;
    // With the defaults, 60 degrees is about 1.047 radians, which over 0.001 gives 1048
    // refinements and a count of 2 + 50 + 1048 = 1100. The 2 covers the pivot and the one ray more
    // than there are segments. The cap also keeps the later cast to int in range when MinAngleDiff
    // is tiny.
    const double refinements = std::min<double>(std::ceil(opening / MinAngleDiff), MAX_RESERVED_REFINEMENTS);
    const auto count = static_cast<std::size_t>(2 + SegmentCount + static_cast<int>(refinements));
    vertices.reserve(count);
    uvs.reserve(count);
    triangles.reserve(3 * count);
    eventListener = sceneObject().findInAncestors<ICircleVisionFieldListener>(true);
    if (!refObject) {
        // In the generator's own scene: while a scene loads, the active one may be the scene it replaces.
        engine::SceneObject& holder =
            world().create("CircleShapeGenerator_holder_" + ToText(static_cast<float>(world().clock().realSinceBoot())),
                           nullptr, &sceneObject().scene());
        holder.transform().setPosition({0.0f, 0.0f, 0.1f});
        meshFilter = &holder.add<engine::MeshDraw>();
        meshFilter->sharedMaterials = {MeshMaterial};
        meshFilter->sortingOrder = 0;
        Mesh = std::make_shared<engine::Mesh>();
        Mesh->setAssetPath("SightMesh");
        meshFilter->mesh = Mesh;
        refObject = engine::Ref<engine::SceneObject>(&holder);
    }
    if (Mesh) {
        Mesh->markDynamic();
        Mesh->vertices.reserve(count);
        Mesh->uv0.reserve(count);
        Mesh->reserveTriangles(3 * count);
    }
    buffer = StaticContainer::RaycastHits;
    CombinedLayer = static_cast<std::uint32_t>(CollisionLayer) | static_cast<std::uint32_t>(EventLayer);
    filter = {};
    // Read once here: a later change of the world's hitTriggers does not reach this filter until
    // Cache runs again.
    filter.triggers =
        engine::PhysicsWorld2D::of(world()).hitTriggers ? engine::QueryTriggers::Hit : engine::QueryTriggers::Ignore;
    filter.layerMask = CombinedLayer;
    filter.useDepth = true;
    filter.minDepth = -FLT_MAX;
    filter.maxDepth = FLT_MAX;
}

void CircleShapeGenerator::Generate(float radius) {
    if (!Mesh || physics == nullptr) return;  // disabled for good, or not awake yet
    CheckSettings();
    engine::Transform& t = cachedTransform();
    _pivot = t.position();
    _radius = radius;
    const engine::Vec3 scale = t.lossyScale();
    needRotate = scale.x < 0.0f || scale.y < 0.0f || scale.z < 0.0f;
    _rotation = t.localEulerAngles().z * engine::kDeg2Rad;
    // A full turn minus the angle points the same way as the negated angle, so a negative scale
    // turns the facing the other way round: 90 degrees becomes 270.
    if (needRotate) _rotation = 2.0f * engine::kPi - _rotation;

    Mesh->clear();
    vertices.clear();
    uvs.clear();
    triangles.clear();
    // The pivot must go in first, because the triangles below use index 0 as the centre of the
    // fan. Both lists grow together, so one index serves a vertex and its uv.
    uvs.push_back({0.0f, 0.0f});
    vertices.push_back(_pivot);
    {
        const StartOutside outside(*physics);  // colliders holding the pivot are left out
        const float step = Angle / static_cast<float>(SegmentCount);
        float previous = 0.0f;
        for (int i = 0; i <= SegmentCount; ++i) {
            // Centres the fan on the facing: with 60 degrees in 50 segments the step is 1.2
            // degrees, so ray 0 is at -30, ray 25 at 0 and ray 50 at 30.
            const float a = (step * static_cast<float>(i) - Angle * 0.5f) * engine::kDeg2Rad;
            engine::Vec3 vertex;
            const engine::Vec2 uv = Calc(a, radius, vertex);
            // Must come before the new ray is pushed, so that the refined rays land between the
            // two neighbours. The uvs go by value, so growth of the list during the insertion does
            // not disturb them.
            if (i >= 1) TryInsertBetween(previous, a, uvs.back(), uv);
            uvs.push_back(uv);
            vertices.push_back(vertex);
            previous = a;
        }
    }
    const int n = static_cast<int>(vertices.size());
    if (n >= 2) {
        // Four vertices give the triangles 0 1 2 and 0 2 3; the closing one is then 0 3 1 for a
        // disc or 0 3 0 for an open fan.
        for (int k = 2; k < n; ++k) triangles.insert(triangles.end(), {0, k - 1, k});
        // The disc closes on the first ray end; an open fan ends in a triangle without area.
        triangles.insert(triangles.end(), {0, n - 1, engine::roundToInt(Angle) == 360 ? 1 : 0});
    }
    Mesh->vertices.assign(vertices.begin(), vertices.end());
    Mesh->uv0.assign(uvs.begin(), uvs.end());
    Mesh->setTriangles(triangles);
    Mesh->recalculateBounds();
}

engine::Vec2 CircleShapeGenerator::Calc(float angle, float radius, engine::Vec3& vertex) {
    const engine::Vec2 origin{_pivot.x, _pivot.y};
    // Sine for x and cosine for y make angle 0 point up the y axis and grow clockwise. The
    // rotation counts the other way, hence the subtraction: at 90 degrees the facing is along
    // negative x.
    const engine::Vec2 direction{std::sin(angle - _rotation), std::cos(angle - _rotation)};
    const int count = physics->ray(origin, direction, radius, filter, buffer);
    // The player is told after the walk: a listener may cast into the shared buffer itself.
    bool seen = false;
    engine::RayHit2D first;
    engine::Vec2 uv{1.0f, 1.0f};
    const engine::Vec2 end = origin + direction * radius;
    vertex = {end.x, end.y, 0.0f};
    for (int k = 0; k < count; ++k) {
        const engine::RayHit2D& hit = buffer[static_cast<std::size_t>(k)];
        const engine::Body2D* body = hit.body;
        // A body on the player's layer does not block: the walk goes on to the next hit, so the
        // field continues behind the player. A shape without a body does block, and its own
        // transform then gives the depth.
        if (body == nullptr || body->sceneObject().layer() != PLAYER_LAYER) {
            const engine::Vec3 behind =
                body != nullptr ? body->transform().position() : hit.shape->transform().position();
            vertex = {hit.point.x, hit.point.y, behind.z - DEPTH_OFFSET};
            // A share of the Radius field, not of the length passed in: with Radius 4, a hit 1
            // unit away gives 0.25. The test avoids a division by zero.
            uv.y = Radius > 0.0f ? engine::distance(hit.point, origin) / Radius : 1.0f;
            break;
        }
        // Only the nearest hit counts as seeing the player; a player body further along the ray is
        // passed over without a report.
        if (k == 0) {
            seen = true;
            first = hit;
        }
    }
    if (seen && eventListener != nullptr) eventListener->InsideVisionField(first);
    return uv;
}

void CircleShapeGenerator::TryInsertBetween(float previousAngle, float currentAngle, engine::Vec2 prevUV,
                                            engine::Vec2 newUV) {
    if (std::fabs(newUV.y - prevUV.y) <= UVErrorDiff) return;
    const float mid = previousAngle + (currentAngle - previousAngle) * 0.5f;
    // Far from 0 a float has no midpoint between close neighbours: the halving would never end.
    if (mid == previousAngle || mid == currentAngle || mid - previousAngle < MinAngleDiff) return;
    engine::Vec3 vertex;
    const engine::Vec2 uv = Calc(mid, _radius, vertex);
    // Left half, middle, right half: this order keeps the lists sorted by angle, which the fan's
    // triangles rely on.
    TryInsertBetween(previousAngle, mid, prevUV, uv);
    vertices.push_back(vertex);
    uvs.push_back(uv);
    TryInsertBetween(mid, currentAngle, uv, newUV);
}

void CircleShapeGenerator::Disable() {
    // The draw component belongs to the holder, and meshFilter is a plain pointer to it, so it is
    // used only while the holder reference is set.
    if (meshFilter != nullptr && refObject) meshFilter->mesh.reset();
    Mesh.reset();
    if (refObject) refObject->setActive(false);
    setEnabled(false);
}

void CircleShapeGenerator::onRemoved() {
    // The holder was created without a parent, so it does not go away with this object and has to
    // be destroyed here.
    if (refObject) world().destroy(*refObject);
    refObject = {};
    meshFilter = nullptr;
    Mesh.reset();
}

}  // namespace bix
