#pragma once

// Deterministic backend for tests and tools: a fixed frame time (or a per-frame script), a
// configured screen, simulated (or injected) real time, and scripted pause and quit notices.
// Sound is mixed on the spot, as many frames as each frame lasted, so tests can read it.
// Frames are drawn only when asked for: into a software surface of the screen's size.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/headless/SoftwareSurface.h"
#include "engine/input/Input.h"
#include "engine/platform/Backend.h"

namespace engine {

class HeadlessBackend final : public Backend {
public:
    struct Config {
        float delta = 1.0f / 60.0f;
        int screenWidth = 1366;
        int screenHeight = 768;
        bool drawPixels = false;  // render each frame into pixels()
    };
    HeadlessBackend() = default;
    explicit HeadlessBackend(Config config) : _config(config) {}

    void setDelta(float delta) { _config.delta = delta; }
    float delta() const { return _config.delta; }
    // Frame times for the coming frames, used in turn before the fixed value applies again.
    void scriptDeltas(std::vector<float> deltas);
    // A notice delivered at the start of the given loop frame (1 = the first frame).
    void pauseAt(std::uint64_t frame, bool paused) { _pauses[frame] = paused; }
    void quitAt(std::uint64_t frame) { _quitFrame = frame; }
    // Touch, key and mouse events by loop frame number.
    InputScript& input() { return _input; }
    // Real time from this function instead of the simulated sum of frame times, for tests of code
    // that reads the time more than once in a frame; an empty function restores the simulated time.
    void setRealTimeSource(std::function<double()> source) { _realTimeSource = std::move(source); }
    void setScreen(int width, int height) {
        _config.screenWidth = width;
        _config.screenHeight = height;
        _pixels.reset();
    }
    // From now on every frame is drawn into pixels(); with false, frames are no longer drawn.
    void drawPixels(bool on = true) { _config.drawPixels = on; }
    // The picture of the last frame; nullptr unless frames are drawn.
    SoftwareSurface* pixels();

    void start() override;
    void beginFrame(BackendFrame& frame) override;
    int screenWidth() const override { return _config.screenWidth; }
    int screenHeight() const override { return _config.screenHeight; }
    double realTime() const override { return _realTimeSource ? _realTimeSource() : _realTime; }
    void keepScreenOn(bool on) override { _screenKeptOn = on; }
    RenderSurface* renderSurface() override;
    ImageDecoder imageDecoder() const override { return decodeImageSdl; }
    void present() override;
    bool screenKeptOn() const { return _screenKeptOn; }
    std::uint64_t framesBegun() const { return _frames; }
    AudioOutput* audio() override { return &_audio; }
    PulledOutput& pulledAudio() { return _audio; }

private:
    Config _config;
    InputScript _input;
    std::vector<float> _script;
    std::size_t _scriptNext = 0;
    std::map<std::uint64_t, bool> _pauses;
    std::uint64_t _quitFrame = 0;
    std::uint64_t _frames = 0;
    double _realTime = 0.0;
    std::function<double()> _realTimeSource;
    bool _screenKeptOn = false;
    PulledOutput _audio;
    std::unique_ptr<SoftwareSurface> _pixels;
};

}  // namespace engine
