#pragma once

// Deterministic backend for tests and tools: a fixed frame time (or a per-frame script), a
// configured screen, simulated real time, and scripted pause and quit notices.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Backend.h"

namespace engine {

class HeadlessBackend final : public Backend {
public:
    struct Config {
        float delta = 1.0f / 60.0f;
        int screenWidth = 1366;
        int screenHeight = 768;
    };
    HeadlessBackend() = default;
    explicit HeadlessBackend(Config config) : config_(config) {}

    void setDelta(float delta) { config_.delta = delta; }
    float delta() const { return config_.delta; }
    // Frame times for the coming frames, used in turn before the fixed value applies again.
    void scriptDeltas(std::vector<float> deltas);
    // A notice delivered at the start of the given loop frame (1 = the first frame).
    void pauseAt(std::uint64_t frame, bool paused) { pauses_[frame] = paused; }
    void quitAt(std::uint64_t frame) { quitFrame_ = frame; }
    // Touch, key and mouse events by loop frame number.
    InputScript& input() { return input_; }
    void setScreen(int width, int height) {
        config_.screenWidth = width;
        config_.screenHeight = height;
    }

    void start() override;
    void beginFrame(BackendFrame& frame) override;
    int screenWidth() const override { return config_.screenWidth; }
    int screenHeight() const override { return config_.screenHeight; }
    double realTime() const override { return realTime_; }
    void keepScreenOn(bool on) override { screenKeptOn_ = on; }
    bool screenKeptOn() const { return screenKeptOn_; }
    std::uint64_t framesBegun() const { return frames_; }

private:
    Config config_;
    InputScript input_;
    std::vector<float> script_;
    std::size_t scriptNext_ = 0;
    std::map<std::uint64_t, bool> pauses_;
    std::uint64_t quitFrame_ = 0;
    std::uint64_t frames_ = 0;
    double realTime_ = 0.0;
    bool screenKeptOn_ = false;
};

}  // namespace engine
