#include "engine/testing/Harness.h"

namespace engine::testing {

Harness::Harness(HeadlessBackend::Config config) : backend_(config), engine_(std::make_unique<Engine>(backend_)) {}

Harness::~Harness() { engine_.reset(); }

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->runFrame();
}

}  // namespace engine::testing
