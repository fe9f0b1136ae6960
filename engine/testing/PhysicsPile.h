#pragma once

// A busy little physics world for benchmarks and allocation tests: a floor and walls, and a pile
// of balls that settles into resting contacts, each ball with a script that counts its contact
// hooks.

#include <cstdint>

#include "engine/physics2d/PhysicsWorld2D.h"

namespace engine::testing {

class ContactCounter final : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;
    static inline std::uint64_t heard = 0;

protected:
    void onContactBegin(const Contact2D&) override { ++heard; }
    void onContactStay(const Contact2D&) override { ++heard; }
    void onContactEnd(const Contact2D&) override { ++heard; }
};

// Builds `balls` balls in rows of 20 above a walled floor and lets them settle for `settle` steps.
inline PhysicsWorld2D& buildPile(World& world, int balls, int settle = 240) {
    PhysicsWorld2D& physics = PhysicsWorld2D::of(world);
    physics.autoStep = false;
    auto wall = [&](Vec3 at, Vec2 size) {
        SceneObject& o = world.create("Wall");
        o.transform().setPosition(at);
        o.add<BoxShape2D>().size = size;
    };
    wall({0.0f, -0.5f, 0.0f}, {24.0f, 1.0f});
    wall({-12.5f, 10.0f, 0.0f}, {1.0f, 22.0f});
    wall({12.5f, 10.0f, 0.0f}, {1.0f, 22.0f});
    for (int i = 0; i < balls; ++i) {
        SceneObject& o = world.create("Ball");
        o.transform().setPosition(
            {-10.0f + static_cast<float>(i % 20) * 1.05f, 0.6f + static_cast<float>(i / 20) * 1.05f, 0.0f});
        o.add<Body2D>();
        o.add<CircleShape2D>();
        o.add<ContactCounter>();
    }
    for (int i = 0; i < settle; ++i) physics.step(1.0f / 60.0f);
    return physics;
}

}  // namespace engine::testing
