#pragma once

// GoogleTest support: a headless engine per test, log capture, and frame stepping.
//
//   class MyTest : public engine::testing::EngineTest {};
//   TEST_F(MyTest, Works) { auto& o = world().create("A"); step(3); }

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/App.h"
#include "engine/platform/Engine.h"

namespace engine::testing {

class Harness {
public:
    explicit Harness(HeadlessBackend::Config config = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Engine& engine() { return *engine_; }
    World& world() { return engine_->world(); }
    FrameClock& clock() { return engine_->clock(); }
    HeadlessBackend& backend() { return backend_; }
    CaptureSink& log() { return capture_.sink; }

    void boot() { engine_->boot(); }
    // Runs n frames (booting first if needed).
    void step(int frames = 1);

private:
    ScopedLogCapture capture_;
    HeadlessBackend backend_;
    std::unique_ptr<Engine> engine_;
};

class EngineTest : public ::testing::Test {
protected:
    Harness harness;
    Engine& engine() { return harness.engine(); }
    World& world() { return harness.world(); }
    FrameClock& clock() { return harness.clock(); }
    HeadlessBackend& backend() { return harness.backend(); }
    CaptureSink& log() { return harness.log(); }
    void step(int frames = 1) { harness.step(frames); }
};

}  // namespace engine::testing
