/*
 * Answers ray, line, circle sweep and point queries against the Box2D world. A query first brings
 * the fixtures up to date, then gathers candidates by bounding box or ray callback, tests them
 * exactly and hands the raw hits to finish, which reduces them to one per shape and orders them;
 * line only forwards to ray. Raw hits and candidate fixtures live in two scratch vectors of _impl
 * that the queries share, so each query overwrites what the last one left, and none may start
 * while another is still collecting.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics2d/Geometry2D.h"
#include "engine/physics2d/PhysicsImpl2D.h"

namespace engine {

namespace {
// At or below this length nothing is cast; only the start position is tested.
constexpr float kProbeLength = 1e-6f;

// UseSetting defers to the world's hitTriggers, while Hit and Ignore override it for one query.
// Depth is the z of the shape's own transform, since Box2D knows only x and y, and both bounds are
// inclusive: with a range of 0 to 5, a shape at z 5 passes.
bool accepts(const Shape2D& shape, const QueryFilter2D& filter, bool hitTriggers) {
    const SceneObject& object = shape.sceneObject();
    if ((filter.layerMask & PhysicsSettings::maskOf(object.layer())) == 0) return false;
    if (shape.trigger) {
        const bool hit =
            filter.triggers == QueryTriggers::UseSetting ? hitTriggers : filter.triggers == QueryTriggers::Hit;
        if (!hit) return false;
    }
    if (filter.useDepth) {
        const float z = shape.transform().position().z;
        if (z < filter.minDepth || z > filter.maxDepth) return false;
    }
    return true;
}

// Fixtures whose box overlaps a query box and whose shape passes the filter.
class Candidates final : public b2QueryCallback {
public:
    Candidates(std::vector<b2Fixture*>& out, const QueryFilter2D& filter, bool hitTriggers)
        : _out(out), _filter(filter), _hitTriggers(hitTriggers) {
        _out.clear();
    }
    // Returning true keeps the query going. Box2D calls this once per overlapping proxy, so a
    // chain fixture can be listed several times; finish drops the repeats.
    bool ReportFixture(b2Fixture* fixture) override {
        if (const Shape2D* s = shapeOf(fixture); s && accepts(*s, _filter, _hitTriggers)) _out.push_back(fixture);
        return true;
    }

private:
    std::vector<b2Fixture*>& _out;
    const QueryFilter2D& _filter;
    bool _hitTriggers;
};

class RayHits final : public b2RayCastCallback {
public:
    RayHits(std::vector<RayHit2D>& out, const QueryFilter2D& filter, bool hitTriggers, float length,
            const std::vector<b2Fixture*>& skipped)
        : _out(out), _filter(filter), _hitTriggers(hitTriggers), _length(length), _skipped(skipped) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Shape2D* s = shapeOf(fixture);
        if (!s || !accepts(*s, _filter, _hitTriggers)) return -1.0f;
        // Compared by shape, not by fixture: a shape made of several fixtures may hold the start
        // point in one and would otherwise still be hit through another.
        for (const b2Fixture* f : _skipped)
            if (shapeOf(f) == s) return -1.0f;
        _out.push_back({fromB2(point), fromB2(normal), fraction * _length, fraction, s, s->body()});
        // 1 leaves the ray at full length, whereas returning the fraction would clip it and could
        // lose farther shapes. The -1 above makes Box2D ignore the fixture and go on.
        return 1.0f;
    }

private:
    std::vector<RayHit2D>& _out;
    const QueryFilter2D& _filter;
    bool _hitTriggers;
    float _length;
    const std::vector<b2Fixture*>& _skipped;
};

b2AABB boxAround(Vec2 lo, Vec2 hi) {
    b2AABB box;
    box.lowerBound = toB2(lo);
    box.upperBound = toB2(hi);
    return box;
}

float clampDistance(float distance) {
    // The negated test also turns NaN into 0.
    if (!(distance > 0.0f)) return 0.0f;
    return std::min(distance, PhysicsWorld2D::kMaxQueryDistance);
}

// One hit per shape, the nearest; then nearest first (ties by shape id) into the buffer.
int finish(std::vector<RayHit2D>& hits, std::span<RayHit2D> out) {
    auto idOf = [](const RayHit2D& h) { return PhysicsWorld2D::serialOf(*h.shape); };
    // Puts hits of one shape side by side, as std::unique needs, with the smallest fraction first,
    // which is the one it keeps. Serial 7 at 0.6, 3 at 0.5 and 7 at 0.2 become 3 at 0.5, 7 at 0.2,
    // 7 at 0.6; the last is erased, and the second sort puts 7 before 3.
    std::sort(hits.begin(), hits.end(), [&](const RayHit2D& x, const RayHit2D& y) {
        return x.shape != y.shape ? idOf(x) < idOf(y) : x.fraction < y.fraction;
    });
    hits.erase(
        std::unique(hits.begin(), hits.end(), [](const RayHit2D& x, const RayHit2D& y) { return x.shape == y.shape; }),
        hits.end());
    std::sort(hits.begin(), hits.end(), [&](const RayHit2D& x, const RayHit2D& y) {
        return x.fraction != y.fraction ? x.fraction < y.fraction : idOf(x) < idOf(y);
    });
    // A short buffer loses the farthest hits, and the result counts those written, not those
    // found.
    const std::size_t n = std::min(hits.size(), out.size());
    std::copy_n(hits.begin(), n, out.begin());
    return static_cast<int>(n);
}
}  // namespace

int PhysicsWorld2D::ray(Vec2 origin, Vec2 direction, float distance, const QueryFilter2D& filter,
                        std::span<RayHit2D> out) {
    if (!geometry2d::finite(origin) || !geometry2d::finite(direction) || std::isnan(distance)) {
        Log::warning("A ray with a part that is not a number was not cast");
        return 0;
    }
    // Must come before any fixture is collected, because a rebuild replaces fixtures and would
    // leave stale pointers in the list.
    flushStructure();
    if (autoSyncTransforms) pushPoses();
    std::vector<RayHit2D>& hits = _impl->hits;
    std::vector<b2Fixture*>& inside = _impl->fixtures;
    hits.clear();
    const Vec2 dir = direction.normalized();
    const float length = clampDistance(distance);

    // Shapes holding the start point: hit at distance 0, or left out entirely.
    {
        Candidates candidates(inside, filter, hitTriggers);
        _impl->world.QueryAABB(&candidates, boxAround(origin, origin));
        // The tree's boxes are larger than the shapes, so the exact test decides.
        inside.erase(
            std::remove_if(inside.begin(), inside.end(), [&](b2Fixture* f) { return !f->TestPoint(toB2(origin)); }),
            inside.end());
        // Even with startInside off the list is needed: RayHits uses it to leave these shapes out.
        if (startInside)
            for (b2Fixture* f : inside) {
                Shape2D* s = shapeOf(f);
                hits.push_back({origin, -dir, 0.0f, 0.0f, s, s->body()});
            }
    }
    const Vec2 end = origin + dir * length;
    // A (near) zero direction or length is a point probe: Box2D refuses zero-length rays.
    if (length > kProbeLength && !(dir == Vec2::zero()) && !(end == origin)) {
        RayHits callback(hits, filter, hitTriggers, length, inside);
        _impl->world.RayCast(&callback, toB2(origin), toB2(end));
    }
    return finish(hits, out);
}

// A line longer than kMaxQueryDistance is cut there, and fractions refer to the cut length: on a
// line of 20000, a hit at 5000 has fraction 0.5.
int PhysicsWorld2D::line(Vec2 from, Vec2 to, const QueryFilter2D& filter, std::span<RayHit2D> out) {
    return ray(from, to - from, (to - from).magnitude(), filter, out);
}

int PhysicsWorld2D::circleSweep(Vec2 origin, float radius, Vec2 direction, float distance, const QueryFilter2D& filter,
                                std::span<RayHit2D> out) {
    if (!geometry2d::finite(origin) || !geometry2d::finite(direction) || std::isnan(distance) || !(radius > 0.0f) ||
        !std::isfinite(radius)) {
        Log::warning("A circle sweep with a radius of 0 or a part that is not a number was not made");
        return 0;
    }
    flushStructure();
    if (autoSyncTransforms) pushPoses();
    std::vector<RayHit2D>& hits = _impl->hits;
    std::vector<b2Fixture*>& found = _impl->fixtures;
    hits.clear();
    const Vec2 dir = direction.normalized();
    const float length = dir == Vec2::zero() ? 0.0f : clampDistance(distance);
    const Vec2 end = origin + dir * length;
    // Without the margin, shapes touched only by the circle's rim would never become candidates. A
    // sweep from (0, 0) to (10, 0) with radius 0.5 searches x from about -0.5 to 10.5.
    const Vec2 margin{radius + b2_polygonRadius, radius + b2_polygonRadius};
    Candidates candidates(found, filter, hitTriggers);
    _impl->world.QueryAABB(&candidates, boxAround(Vec2{std::min(origin.x, end.x), std::min(origin.y, end.y)} - margin,
                                                  Vec2{std::max(origin.x, end.x), std::max(origin.y, end.y)} + margin));

    b2CircleShape circle;
    circle.m_radius = radius;
    const b2Transform at(toB2(origin), b2Rot(0.0f));
    for (b2Fixture* f : found) {
        Shape2D* s = shapeOf(f);
        const b2Shape* shape = f->GetShape();
        const b2Transform& xf = f->GetBody()->GetTransform();
        // A chain has one child per edge, so a shape may add several hits; one already touching
        // has fraction 0 and wins in finish.
        for (int child = 0; child < shape->GetChildCount(); ++child) {
            if (b2TestOverlap(shape, child, &circle, 0, xf, at)) {
                // Already touching: the nearest point of the shape, seen from the centre.
                b2DistanceInput input;
                input.proxyA.Set(shape, child);
                input.proxyB.Set(&circle, 0);
                input.transformA = xf;
                input.transformB = at;
                input.useRadii = false;
                b2SimplexCache cache;
                // b2Distance reads the cache as a warm start, so it must be marked empty.
                cache.count = 0;
                b2DistanceOutput result;
                b2Distance(&result, &cache, &input);
                const Vec2 point = fromB2(result.pointA);
                const Vec2 away = (origin - point).normalized();
                // If the centre coincides with the point there is no direction to take, so the
                // normal faces against the sweep.
                hits.push_back({point, away == Vec2::zero() ? -dir : away, 0.0f, 0.0f, s, s->body()});
            } else if (length > kProbeLength) {
                b2ShapeCastInput input;
                input.proxyA.Set(shape, child);
                input.proxyB.Set(&circle, 0);
                input.transformA = xf;
                input.transformB = at;
                input.translationB = toB2(dir * length);
                b2ShapeCastOutput result;
                // lambda is the fraction of the translation covered at contact: 0.4 of a length of
                // 5 gives distance 2.
                if (b2ShapeCast(&result, &input) && result.lambda <= 1.0f)
                    hits.push_back({fromB2(result.point), fromB2(result.normal), result.lambda * length, result.lambda,
                                    s, s->body()});
            }
        }
    }
    return finish(hits, out);
}

int PhysicsWorld2D::pointOverlap(Vec2 point, const QueryFilter2D& filter, std::span<Shape2D*> out) {
    if (!geometry2d::finite(point)) return 0;
    flushStructure();
    if (autoSyncTransforms) pushPoses();
    std::vector<b2Fixture*>& found = _impl->fixtures;
    Candidates candidates(found, filter, hitTriggers);
    _impl->world.QueryAABB(&candidates, boxAround(point, point));
    std::vector<RayHit2D>& hits = _impl->hits;
    hits.clear();
    for (b2Fixture* f : found)
        if (f->TestPoint(toB2(point))) hits.push_back({point, {}, 0.0f, 0.0f, shapeOf(f), nullptr});
    // Every fraction is 0 here, so the shapes come out in registration order.
    const int n = finish(hits, std::span<RayHit2D>(hits.data(), hits.size()));
    const int count = std::min(n, static_cast<int>(out.size()));
    for (int i = 0; i < count; ++i) out[static_cast<std::size_t>(i)] = hits[static_cast<std::size_t>(i)].shape;
    return count;
}

}  // namespace engine
