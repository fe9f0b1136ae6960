#pragma once

// GoogleTest support: a headless engine per test, log capture, a scratch data folder, and frame
// stepping.
//
//   class MyTest : public engine::testing::EngineTest {};
//   TEST_F(MyTest, Works) { writeResource("Templates/A.tpl.json", "..."); step(3); }

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/App.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneDirector.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/TypeCatalog.h"

namespace engine::testing {

class Harness {
public:
    explicit Harness(HeadlessBackend::Config config = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Engine& engine() { return *_engine; }
    World& world() { return _engine->world(); }
    FrameClock& clock() { return _engine->clock(); }
    HeadlessBackend& backend() { return _backend; }
    CaptureSink& log() { return _capture.sink; }

    // A scratch folder removed with the harness: <root>/Resources is the asset root, and the
    // application folders point inside it.
    const std::filesystem::path& root() const { return _root; }
    // Writes a file under the asset root, making folders as needed.
    void writeResource(std::string_view relativePath, std::string_view text);

    void boot() { _engine->boot(); }
    // Runs n frames (booting first if needed).
    void step(int frames = 1);

private:
    ScopedLogCapture _capture;
    std::filesystem::path _root;
    HeadlessBackend _backend;
    std::unique_ptr<Engine> _engine;
};

class EngineTest : public ::testing::Test {
protected:
    Harness harness;
    Engine& engine() { return harness.engine(); }
    World& world() { return harness.world(); }
    FrameClock& clock() { return harness.clock(); }
    HeadlessBackend& backend() { return harness.backend(); }
    CaptureSink& log() { return harness.log(); }
    void writeResource(std::string_view path, std::string_view text) { harness.writeResource(path, text); }
    void step(int frames = 1) { harness.step(frames); }
};

}  // namespace engine::testing
