#include "engine/headless/HeadlessBackend.h"

namespace engine {

void HeadlessBackend::scriptDeltas(std::vector<float> deltas) {
    script_ = std::move(deltas);
    scriptNext_ = 0;
}

void HeadlessBackend::start() {
    realTime_ = 0.0;
    frames_ = 0;
}

void HeadlessBackend::beginFrame(BackendFrame& frame) {
    ++frames_;
    frame.delta = scriptNext_ < script_.size() ? script_[scriptNext_++] : config_.delta;
    realTime_ += frame.delta;
    if (auto it = pauses_.find(frames_); it != pauses_.end()) {
        frame.pauseChanged = true;
        frame.paused = it->second;
    }
    frame.quitRequested = quitFrame_ != 0 && frames_ >= quitFrame_;
    if (frame.input) input_.apply(frames_, *frame.input);
}

}  // namespace engine
