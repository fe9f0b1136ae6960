#include "engine/headless/HeadlessBackend.h"

namespace engine {

void HeadlessBackend::scriptDeltas(std::vector<float> deltas) {
    _script = std::move(deltas);
    _scriptNext = 0;
}

void HeadlessBackend::start() {
    _realTime = 0.0;
    _frames = 0;
}

void HeadlessBackend::beginFrame(BackendFrame& frame) {
    ++_frames;
    frame.delta = _scriptNext < _script.size() ? _script[_scriptNext++] : _config.delta;
    _realTime += frame.delta;
    if (auto it = _pauses.find(_frames); it != _pauses.end()) {
        frame.pauseChanged = true;
        frame.paused = it->second;
    }
    frame.quitRequested = _quitFrame != 0 && _frames >= _quitFrame;
    if (frame.input) _input.apply(_frames, *frame.input);
}

}  // namespace engine
