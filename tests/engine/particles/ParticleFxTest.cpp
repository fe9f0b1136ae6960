/*
 * Checks particle effects by setting their fields, playing them and moving time on, by hand or
 * through engine steps, and then looking at the particles. An effect emits, moves and ages its own
 * particles, takes random numbers from its own generator and passes its quads to a MeshDraw on the
 * same object, which the frame renderer reads. Settings such as bursts must be in place before the
 * first advance, because a burst at time 0 fires there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/particles/ParticleFx.h"
#include "engine/render/DrawPass.h"
#include "engine/render/Renderers.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

class ParticleFxTest : public testing::EngineTest {
protected:
    // The harness has to be booted first, since effect creates its object in the world.
    void SetUp() override { harness.boot(); }
    // An effect on a new object whose particles live long enough to be counted.
    ParticleFx& effect(bool play = true) {
        SceneObject& o = world().create("Fx");
        // The object is off while the component is added and set, so switching it on below is what
        // enables it, with playOnEnable already decided.
        o.setActive(false);
        ParticleFx& fx = o.add<ParticleFx>();
        fx.playOnEnable = play;
        // Equal ends turn the random range into a fixed value.
        fx.startLifetime = {100.0f, 100.0f};
        o.setActive(true);
        return fx;
    }
};

TEST_F(ParticleFxTest, EmissionCountsFollowTheRateAndTheBursts) {
    // The steps are passed to advance one after the other; expected and emitting are compared
    // after the last of them.
    struct Row {
        const char* name;
        float duration;
        bool looping;
        float rate;
        std::vector<ParticleBurst> bursts;
        int maxParticles;
        std::vector<float> steps;
        int expected;
        bool emitting;
    };
    const std::vector<float> tenths(12, 0.1f);
    // Twelve steps of 0.1 pass the duration of 1, so a rate of 10 stops at 10 particles. A burst
    // fires once its time is reached: 0.1 + 0.3 is short of 0.5 and gives 5, 0.1 + 0.4 gives 5 + 3
    // = 8. With rate and burst, 1.5 seconds at 4 make 6, plus 6 is 12. The loop runs 2 seconds and
    // bursts at 0, 1 and 2, so 3 times 2; the long frame of 3 seconds crosses 0.5, 1.5 and 2.5.
    const Row rows[] = {
        {"rate over the duration, then no more", 1.0f, false, 10.0f, {}, 100, tenths, 10, false},
        {"bursts at the start and midway", 1.0f, false, 0.0f, {{0.0f, 5}, {0.5f, 3}}, 100, {0.1f, 0.3f}, 5, true},
        {"bursts at the start and midway, later",
         1.0f,
         false,
         0.0f,
         {{0.0f, 5}, {0.5f, 3}},
         100,
         {0.1f, 0.4f},
         8,
         true},
        {"rate and a burst together", 2.0f, false, 4.0f, {{1.0f, 6}}, 100, {0.5f, 0.5f, 0.5f}, 12, true},
        {"a burst at the end of the duration never fires", 1.0f, false, 0.0f, {{1.0f, 9}}, 100, {2.0f}, 0, false},
        {"a loop bursts once per turn", 1.0f, true, 0.0f, {{0.0f, 2}}, 100, std::vector<float>(8, 0.25f), 6, true},
        {"a long frame crosses every turn", 1.0f, true, 0.0f, {{0.5f, 1}}, 100, {3.0f}, 3, true},
        {"no more than the most particles", 1.0f, false, 0.0f, {{0.0f, 50}}, 20, {0.1f}, 20, true},
    };
    for (const Row& r : rows) {
        ParticleFx& fx = effect(false);
        fx.duration = r.duration;
        fx.looping = r.looping;
        fx.rateOverTime = r.rate;
        fx.bursts = r.bursts;
        fx.maxParticles = r.maxParticles;
        fx.play();
        for (float s : r.steps) fx.advance(s);
        EXPECT_EQ(fx.particleCount(), r.expected) << r.name;
        EXPECT_EQ(fx.isEmitting(), r.emitting) << r.name;
    }
}

TEST_F(ParticleFxTest, EachEffectDrawsFromItsOwnSeededGenerator) {
    // Counts the draws taken from the global generator.
    struct Counting final : RandomSource {
        int draws = 0;
        std::uint32_t nextWord() override { return static_cast<std::uint32_t>(++draws); }
    } global;
    ScopedRandomSource scope(global);
    const auto run = [&](std::uint32_t seed) {
        ParticleFx& fx = effect(false);
        fx.seed = seed;
        // Open ranges, a spread and a radius make the particles depend on the drawn numbers, so
        // another seed shows in the values collected below.
        fx.startSpeed = {1.0f, 3.0f};
        fx.startSize = {0.1f, 0.5f};
        fx.spreadAngle = 45.0f;
        fx.radius = 0.5f;
        fx.bursts = {{0.0f, 10}};
        fx.play();
        fx.advance(0.1f);
        std::vector<float> seen;
        for (const auto& p : fx.particles()) seen.insert(seen.end(), {p.position.x, p.velocity.y, p.size});
        return seen;
    };
    const std::vector<float> a = run(7), b = run(7), c = run(8);
    // Ten particles with three numbers each. Without this check two empty lists would pass as the
    // same sequence.
    ASSERT_EQ(a.size(), 30u);
    EXPECT_EQ(a, b) << "the same seed plays the same way";
    EXPECT_NE(a, c);
    EXPECT_EQ(global.draws, 0) << "the game's generator is left alone";

    ParticleFx& replayed = effect(false);
    replayed.seed = 7;
    replayed.startSpeed = {1.0f, 3.0f};
    replayed.bursts = {{0.0f, 3}};
    replayed.play();
    replayed.advance(0.1f);
    // Copied out as a number, because clear empties the list it is read from.
    const float first = replayed.particles()[0].velocity.y;
    replayed.clear();
    replayed.play();
    replayed.advance(0.1f);
    EXPECT_FLOAT_EQ(replayed.particles()[0].velocity.y, first) << "each play starts the sequence over";
}

TEST_F(ParticleFxTest, SwitchingTheObjectOnPlaysItAndOffStopsAndClearsIt) {
    ParticleFx& fx = effect(true);
    // The effect is already playing here, yet the burst still counts, because it fires in the next
    // step and not in play.
    fx.bursts = {{0.0f, 4}};
    EXPECT_TRUE(fx.isPlaying());
    // The world counts the effect while its object is on and drops it when the object is switched
    // off.
    EXPECT_EQ(ParticleWorld::of(world()).count(), 1);
    step();
    EXPECT_EQ(fx.particleCount(), 4) << "the engine advances it";
    fx.sceneObject().setActive(false);
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_EQ(fx.particleCount(), 0);
    EXPECT_EQ(ParticleWorld::of(world()).count(), 0);
    fx.sceneObject().setActive(true);
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_FALSE(effect(false).isPlaying()) << "without play on enable";
}

TEST_F(ParticleFxTest, AStartColourSetBetweenStopAndPlayReachesOnlyNewParticles) {
    ParticleFx& fx = effect(false);
    fx.bursts = {{0.0f, 2}};
    fx.startColor = Color::red();
    fx.play();
    fx.advance(0.1f);
    // Ends the emission only. The two red particles live on, and isPlaying stays true while they
    // do.
    fx.stop();
    EXPECT_TRUE(fx.isPlaying()) << "its particles still live";
    fx.startColor = Color::blue();
    // Playing again starts the time over, so the burst at 0 fires a second time and adds two
    // particles to the two still alive.
    fx.play();
    fx.advance(0.1f);
    ASSERT_EQ(fx.particleCount(), 4);
    int red = 0, blue = 0;
    for (const auto& p : fx.particles()) (p.color == Color::red() ? red : p.color == Color::blue() ? blue : red) += 1;
    EXPECT_EQ(red, 2);
    EXPECT_EQ(blue, 2);
}

TEST_F(ParticleFxTest, ParticlesFallAndDieAtTheEndOfTheirLifetime) {
    ParticleFx& fx = effect(false);
    fx.duration = 0.5f;
    fx.startLifetime = {0.5f, 0.5f};
    fx.startSpeed = {2.0f, 2.0f};
    fx.gravityModifier = 1.0f;
    fx.bursts = {{0.0f, 1}};
    fx.transform().setPosition({1, 1, 0});
    fx.play();
    // A step of zero fires the burst without moving or aging the particle, so the 0.25 that
    // follows is all of its motion.
    fx.advance(0.0f);
    fx.advance(0.25f);
    ASSERT_EQ(fx.particleCount(), 1);
    const auto& p = fx.particles()[0];
    // Gravity changes the velocity first and the position then moves with the new velocity. With
    // the old velocity y would be 1 + 2 * 0.25 = 1.5, which the next check would refuse.
    EXPECT_NEAR(p.velocity.y, 2.0f - ParticleFx::kGravity * 0.25f, 1e-4f);
    EXPECT_NEAR(p.position.y, 1.0f + (2.0f - ParticleFx::kGravity * 0.25f) * 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(p.position.x, 1.0f) << "emitted along the object's up axis";
    // 0.25 + 0.3 passes both the lifetime and the duration of 0.5; isPlaying turns false only when
    // emission has ended and no particle is left. The reference p points into the particle list
    // and must not be used after this call.
    fx.advance(0.3f);
    EXPECT_EQ(fx.particleCount(), 0);
    EXPECT_FALSE(fx.isPlaying()) << "emitting ended and nothing is left";
}

TEST_F(ParticleFxTest, ParticlesAreDrawnAsQuadsThroughTheDrawPass) {
    SceneObject& cam = world().create("Camera");
    cam.transform().setPosition({0, 0, -10});
    Camera& camera = cam.add<Camera>();
    camera.isMain = true;
    ParticleFx& fx = effect(false);
    fx.bursts = {{0.0f, 3}};
    fx.startSize = {0.5f, 0.5f};
    fx.startSpeed = {0.0f, 0.0f};
    fx.startColor = Color::green();
    fx.play();
    fx.advance(0.1f);
    // The test adds no MeshDraw, so the effect must have made it.
    MeshDraw* draw = fx.sceneObject().find<MeshDraw>();
    ASSERT_NE(draw, nullptr);
    // Three quads with four corners each make 12 vertices; two triangles of three indices per quad
    // make the 18 indices below.
    EXPECT_EQ(draw->mesh->vertexCount(), 12);
    FrameRenderer renderer;
    const FrameGeometry& g = renderer.build(world(), camera, 768);
    EXPECT_EQ(g.indices.size(), 18u);
    ASSERT_FALSE(g.vertices.empty());
    EXPECT_EQ(g.vertices[0].color, Color::green().to32());
    fx.clear();
    // Clearing must reach the mesh as well, so that the next frame draws no leftover quads.
    EXPECT_EQ(renderer.build(world(), camera, 768).indices.size(), 0u);
}

}  // namespace
}  // namespace engine
