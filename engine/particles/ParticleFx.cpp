/*
 * Simulates particles and turns each into one quad of a dynamic mesh that a MeshDraw on the same
 * object shows. Waking or reserving makes the mesh, switching on enters the effect in its world's
 * ParticleWorld, and that list's update calls advance. There the living age and move first, then
 * bursts and rate emit, then the quads are rebuilt, so a new particle is shown at its starting
 * place before it moves. Emitting and playing are separate states: an effect that has stopped
 * emitting plays on until its last particle is gone.
 */
#include "engine/particles/ParticleFx.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeCatalog.h"

namespace engine {

namespace {
float draw(RandomSource& random, const FloatRange& r) {
    // An equal or reversed range gives min and takes no number from the generator, so the draws
    // after it do not shift.
    return r.max > r.min ? Random::range(random, r.min, r.max) : r.min;
}
}  // namespace

void ParticleFx::onWake() { prepare(); }

void ParticleFx::onReserve(Reservation&) {
    ParticleWorld::of(world());
    prepare();
    reserve();
}

void ParticleFx::prepare() {
    // onWake and onReserve both come here; the mesh marks the setup as done.
    if (_mesh) return;
    _mesh = std::make_shared<Mesh>();
    _mesh->markDynamic();
    _draw = sceneObject().find<MeshDraw>();
    if (!_draw) _draw = &sceneObject().add<MeshDraw>();
    _draw->mesh = _mesh;
    _draw->sortingOrder = sortingOrder;
    if (!material) {
        material = std::make_shared<Material>();
        material->kind = MaterialKind::VertexColour;
    }
    _draw->sharedMaterials.assign(1, material);
}

void ParticleFx::onSwitchOn() {
    ParticleWorld::of(world()).add(*this);
    if (playOnEnable) play();
}

void ParticleFx::onSwitchOff() {
    stop(true);
    if (auto* w = world().findModule<ParticleWorld>()) w->remove(*this);
}

void ParticleFx::reserve() {
    const auto n = static_cast<std::size_t>(std::max(0, maxParticles));
    // Buffers only grow, and a maxParticles of 0 or less ends here because _reserved starts at 0.
    if (!_mesh || maxParticles <= _reserved) return;
    _reserved = maxParticles;
    _particles.reserve(n);
    // Full size for now: 100 particles need 600 indices and 400 vertices. rebuildMesh then cuts
    // the lists to the living, which keeps their capacity.
    _indices.assign(n * 6, 0);
    Mesh& m = *_mesh;
    m.vertices.resize(n * 4);
    m.colors.reserve(n * 4);
    m.uv0.reserve(n * 4);
    m.setTriangles(_indices);  // sizes the mesh's own index list
    rebuildMesh();
}

void ParticleFx::play() {
    reserve();
    const std::uint64_t s = seed != 0 ? seed : (std::uint64_t(id().slot) << 32 | id().generation);
    _random = SeededRandom(s);
    _time = 0.0f;
    _cycleTime = 0.0;
    _rateCarry = 0.0f;
    _playing = true;
    _emitting = true;
    // Lets the first step count bursts at exactly time 0; later steps leave out their start, which
    // the step before has counted.
    _fresh = true;
}

void ParticleFx::stop(bool clearParticles) {
    _emitting = false;
    if (clearParticles) clear();
    _playing = !_particles.empty();
}

void ParticleFx::clear() {
    _particles.clear();
    if (!_emitting) _playing = false;
    rebuildMesh();
}

// Adds up the bursts in (from, to], or [from, to] with includeFrom. Looping with duration 1 and a
// burst of 5 at 0.25, a step from 0.9 to 2.3 covers turns 0 to 2, meets 1.25 and 2.25, and returns
// 10.
int ParticleFx::burstsIn(double from, double to, bool includeFrom) const {
    int total = 0;
    const double d = duration;
    if (d <= 0.0) return 0;
    const auto first = static_cast<std::int64_t>(std::floor(from / d));
    // One turn without looping; a loop's turns up to 64 in one step.
    const auto last = looping ? std::min(static_cast<std::int64_t>(std::floor(to / d)), first + 64) : first;
    for (std::int64_t k = first; k <= last; ++k)
        for (const ParticleBurst& b : bursts) {
            if (b.time < 0.0f || b.time >= duration) continue;
            const double at = static_cast<double>(k) * d + b.time;
            if ((at > from || (includeFrom && at == from)) && at <= to) total += b.count;
        }
    return total;
}

void ParticleFx::emit(int count) {
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Quat rotation = t.rotation();
    // Particles beyond maxParticles are dropped, not emitted later. The order of the draws below
    // is part of what a seed plays: changing it changes every seeded effect that uses them.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        Particle p;
        const float angle = (spreadAngle > 0.0f ? Random::range(_random, -spreadAngle, spreadAngle) : 0.0f) * kDeg2Rad;
        const Vec3 direction{-std::sin(angle), std::cos(angle), 0.0f};
        Vec3 offset;
        if (radius > 0.0f) {
            const float a = Random::range(_random, 0.0f, 2.0f * kPi);
            // The square root spreads the starts evenly over the disc: a draw of 0.25 lands at
            // half the radius, which encloses a quarter of the area.
            const float r = radius * std::sqrt(Random::value(_random));
            offset = {r * std::cos(a), r * std::sin(a), 0.0f};
        }
        const float speed = draw(_random, startSpeed);
        // With a lifetime of 0 even a step of zero length would remove the particle.
        p.lifetime = std::max(0.0001f, draw(_random, startLifetime));
        p.size = draw(_random, startSize);
        p.color = startColor;
        if (worldSpace) {
            p.position = origin + rotation * offset;
            p.velocity = rotation * direction * speed;
        } else {
            p.position = offset;
            p.velocity = direction * speed;
        }
        _particles.push_back(p);
    }
}

void ParticleFx::advance(float dt) {
    dt = std::max(0.0f, dt);
    // Age and move what lives; the dead leave (the last one takes its place).
    const Vec3 fall{0.0f, -kGravity * gravityModifier, 0.0f};
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // i stays, because the particle moved into this place has not been aged yet.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        p.velocity += fall * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (_emitting) {
        const double from = _cycleTime;
        double to = from + dt;
        // A last step is cut at the end: with duration 1, from 0.95 and dt 0.1, the rate counts
        // for 0.05 seconds.
        if (!looping) to = std::min(to, static_cast<double>(std::max(0.0f, duration)));
        int count = burstsIn(from, to, _fresh);
        // The fraction carries over: 25 per second at dt 0.1 gives 2.5, so 2 come out, and the
        // next step reaches 3.0 and emits 3.
        _rateCarry += rateOverTime * static_cast<float>(to - from);
        // A whole particle that rounding left a hair short of still comes out.
        const int fromRate = static_cast<int>(std::floor(_rateCarry + 1e-4f));
        _rateCarry -= static_cast<float>(fromRate);
        count += fromRate;
        _fresh = false;
        _cycleTime = to;
        _time = duration > 0.0f ? static_cast<float>(std::fmod(to, static_cast<double>(duration))) : 0.0f;
        if (!looping && to >= duration) {
            _time = duration;
            _emitting = false;
        }
        emit(count);
    }
    _playing = _emitting || !_particles.empty();
    rebuildMesh();
}

void ParticleFx::rebuildMesh() {
    if (!_mesh) return;
    Mesh& m = *_mesh;
    const std::size_t n = _particles.size();
    m.vertices.resize(n * 4);
    m.colors.resize(n * 4);
    m.uv0.resize(n * 4);
    _indices.resize(n * 6);
    const Transform& t = transform();
    static constexpr Vec2 kCorners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    static constexpr Vec2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (std::size_t i = 0; i < n; ++i) {
        const Particle& p = _particles[i];
        // The mesh lies in the object's frame, so world particles are brought back into it at each
        // rebuild.
        const Vec3 centre = worldSpace ? t.inverseTransformPoint(p.position) : p.position;
        for (std::size_t c = 0; c < 4; ++c) {
            m.vertices[i * 4 + c] = centre + Vec3{kCorners[c].x * p.size, kCorners[c].y * p.size, 0.0f};
            m.colors[i * 4 + c] = p.color;
            m.uv0[i * 4 + c] = kUv[c];
        }
        const int v = static_cast<int>(i * 4);
        const int quad[6] = {v, v + 2, v + 1, v, v + 3, v + 2};
        std::copy(quad, quad + 6, _indices.begin() + static_cast<std::ptrdiff_t>(i * 6));
    }
    m.setTriangles(_indices);
    m.recalculateBounds();
    if (!_draw) return;
    _draw->sortingOrder = sortingOrder;
    // Takes up a material changed during play; setting it to null leaves the last one in use.
    if (material && (_draw->sharedMaterials.size() != 1 || _draw->sharedMaterials[0] != material))
        _draw->sharedMaterials.assign(1, material);
}

ParticleWorld& ParticleWorld::of(World& world) { return world.module<ParticleWorld>(); }

void ParticleWorld::add(ParticleFx& fx) { _effects.add(fx, fx._slot); }
void ParticleWorld::remove(ParticleFx& fx) { _effects.remove(fx._slot); }

void ParticleWorld::reserve(World& world) {
    std::vector<ParticleFx*> effects;
    world.findAll(effects, true);
    _effects.reserve(effects.size());
}

void ParticleWorld::update(float delta, float unscaledDelta) {
    // The clock is chosen at each update, so unscaledTime can change during play.
    _effects.each(
        [&](ParticleFx& fx) { fx.world().guarded(fx, [&] { fx.advance(fx.unscaledTime ? unscaledDelta : delta); }); });
}

void registerParticleTypes(TypeCatalog& catalog) { catalog.add<ParticleFx>("ParticleFx"); }

}  // namespace engine
