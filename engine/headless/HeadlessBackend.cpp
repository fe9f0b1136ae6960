/*
 * Drives frames without a window: each one takes its duration from the script or the fixed value,
 * advances simulated time, then delivers pause, quit and input due at that frame number.
 */
#include "engine/headless/HeadlessBackend.h"

#include "engine/core/Log.h"

namespace engine {

void HeadlessBackend::scriptDeltas(std::vector<float> deltas) {
    _script = std::move(deltas);
    // Starts the new script at its beginning; unread old entries are gone.
    _scriptNext = 0;
}

void HeadlessBackend::start() {
    _realTime = 0.0;
    _frames = 0;
}

void HeadlessBackend::beginFrame(BackendFrame& frame) {
    // Counted first, so the first frame is 1 in every lookup below.
    ++_frames;
    frame.delta = _scriptNext < _script.size() ? _script[_scriptNext++] : _config.delta;
    _realTime += frame.delta;
    if (auto it = _pauses.find(_frames); it != _pauses.end()) {
        frame.pauseChanged = true;
        frame.paused = it->second;
    }
    // Stays true on later frames; 0 means no quit.
    frame.quitRequested = _quitFrame != 0 && _frames >= _quitFrame;
    if (frame.input) _input.apply(_frames, *frame.input);
}

SoftwareSurface* HeadlessBackend::pixels() {
    if (!_config.drawPixels) return nullptr;
    if (!_pixels) {
        _pixels = std::make_unique<SoftwareSurface>(_config.screenWidth, _config.screenHeight);
        if (!_pixels->valid()) Log::error("The headless picture could not be made: " + _pixels->error());
    }
    return _pixels.get();
}

RenderSurface* HeadlessBackend::renderSurface() {
    SoftwareSurface* p = pixels();
    return p && p->valid() ? &p->surface() : nullptr;
}

void HeadlessBackend::present() {
    // Does not create a picture.
    if (_pixels) _pixels->surface().endFrame();
}

}  // namespace engine
