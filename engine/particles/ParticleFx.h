#pragma once

// A particle effect: while it plays it emits particles for `duration` seconds (again and again
// when looping), at `rateOverTime` per second and in bursts at given times; each particle starts
// at the object (within `radius` of it), flies along the object's up axis turned by at most
// `spreadAngle` degrees, falls by `gravityModifier` times 9.81 units/s², and dies at the end of its
// lifetime. Particles are drawn as quads through the MeshDraw on the same object (added when
// missing), coloured by their start colour, with `material` (untextured vertex colours when none).
//
// Every effect draws its random numbers from a generator of its own, seeded from `seed` (or,
// when it is 0, from the object's id) at each play, so the same effect plays the same way and
// never touches the game's global generator. Effects advance once a frame after the late hooks,
// in scaled time unless `unscaledTime`. Switching the object off stops the effect and clears its
// particles; switching it on plays it when `playOnEnable`.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "engine/core/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SwitchedOnList.h"
#include "engine/scene/World.h"

namespace engine {

class MeshDraw;

// A value drawn evenly from [min, max] (a constant when they are equal).
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
    template <class V>
    void fields(V& v) {
        v("min", min);
        v("max", max);
    }
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into the duration; bursts at or after its end never fire
    int count = 0;
    template <class V>
    void fields(V& v) {
        v("time", time);
        v("count", count);
    }
};

class ParticleFx : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;
    static constexpr float kGravity = 9.81f;

    float duration = 1.0f;
    bool looping = false;
    FloatRange startLifetime{1.0f, 1.0f};
    FloatRange startSpeed{1.0f, 1.0f};
    FloatRange startSize{0.1f, 0.1f};
    Color startColor = Color::white();
    float gravityModifier = 0.0f;
    // Particles move in the world, not with the object, once emitted.
    bool worldSpace = true;
    int maxParticles = 100;
    bool playOnEnable = true;
    bool unscaledTime = false;
    std::uint32_t seed = 0;
    float rateOverTime = 0.0f;
    std::vector<ParticleBurst> bursts;
    float spreadAngle = 0.0f;  // degrees either side of the up axis
    float radius = 0.0f;
    AssetRef<Material> material;
    int sortingOrder = 0;

    template <class V>
    void fields(V& v) {
        v("duration", duration);
        v("looping", looping);
        v("startLifetime", startLifetime);
        v("startSpeed", startSpeed);
        v("startSize", startSize);
        v("startColor", startColor);
        v("gravityModifier", gravityModifier);
        v("worldSpace", worldSpace);
        v("maxParticles", maxParticles);
        v("playOnEnable", playOnEnable);
        v("unscaledTime", unscaledTime);
        v("seed", seed);
        v("rateOverTime", rateOverTime);
        v("bursts", bursts);
        v("spreadAngle", spreadAngle);
        v("radius", radius);
        v("material", material);
        v("sortingOrder", sortingOrder);
    }

    struct Particle {
        Vec3 position;  // world or local, as `worldSpace` says
        Vec3 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 0.1f;
        Color color;
    };

    // Starts over from time 0 (particles still alive stay).
    void play();
    // Stops emitting; the particles live out their lifetimes unless `clear`.
    void stop(bool clearParticles = false);
    void clear();
    // Emitting, or particles still alive.
    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _emitting; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }
    // Seconds into the current duration.
    float time() const { return _time; }

    // Engine side (and tests): emits, moves and ages the particles by dt, then rebuilds the quads.
    void advance(float dt);

protected:
    void onWake() override;
    void onSwitchOn() override;
    void onSwitchOff() override;
    // Makes the mesh, its draw and the buffers for maxParticles ahead, and the world's list.
    void onReserve(Reservation& reservation) override;

private:
    // The mesh and the draw that shows it, once.
    void prepare();
    friend class ParticleWorld;
    // Sizes every buffer for maxParticles, so that playing never allocates.
    void reserve();
    void emit(int count);
    int burstsIn(double from, double to, bool includeFrom) const;
    void rebuildMesh();

    std::vector<Particle> _particles;
    SeededRandom _random{1};
    std::shared_ptr<Mesh> _mesh;
    std::vector<int> _indices;
    int _reserved = 0;
    MeshDraw* _draw = nullptr;
    float _time = 0.0f;
    double _cycleTime = 0.0;  // time since play, across loops
    float _rateCarry = 0.0f;
    bool _playing = false;
    bool _emitting = false;
    bool _fresh = false;
    int _slot = -1;
};

// The effects switched on in one world, advanced in the order they were switched on.
class ParticleWorld final : public WorldModule {
public:
    explicit ParticleWorld(World&) {}
    static ParticleWorld& of(World& world);
    void add(ParticleFx& fx);
    void remove(ParticleFx& fx);
    int count() const { return _effects.count(); }
    void update(float delta, float unscaledDelta);
    // Room in the list for every effect of the world.
    void reserve(World& world) override;

private:
    SwitchedOnList<ParticleFx> _effects;
};

class TypeCatalog;
void registerParticleTypes(TypeCatalog& catalog);

}  // namespace engine
