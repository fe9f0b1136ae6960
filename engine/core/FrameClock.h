#pragma once

// The frame clock: frame count, scaled and unscaled frame time, global time scale, the cap on a
// long frame and the fixed step accumulator. The engine loop drives it once per frame.

#include <cstdint>

namespace engine {

class FrameClock {
public:
    // Frame number: 0 during boot, 1 in the first frame of the loop.
    std::uint64_t frame() const { return frame_; }
    // Scaled frame time: min(unscaled, maxDelta) * scale; inside a fixed step, the fixed step.
    float delta() const { return inFixedStep_ ? fixedStep_ : delta_; }
    float unscaledDelta() const { return unscaledDelta_; }
    // Sums of the scaled and unscaled frame times, this frame's included.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    // Time since boot as the backend measures it (headless: the simulated time).
    double realSinceBoot() const { return realSinceBoot_; }

    float scale() const { return scale_; }
    void setScale(float scale) { scale_ = scale < 0.0f ? 0.0f : scale; }
    float fixedStep() const { return fixedStep_; }
    void setFixedStep(float step) { fixedStep_ = step > 0.0001f ? step : 0.0001f; }
    float maxDelta() const { return maxDelta_; }
    void setMaxDelta(float maxDelta) { maxDelta_ = maxDelta > 0.0f ? maxDelta : 0.0f; }
    int maxFixedStepsPerFrame() const { return maxFixedSteps_; }
    void setMaxFixedStepsPerFrame(int steps) { maxFixedSteps_ = steps < 1 ? 1 : steps; }
    // Frames per second the window backend paces to; 0 or less means as fast as possible.
    int targetRate() const { return targetRate_; }
    void setTargetRate(int fps) { targetRate_ = fps; }
    bool inFixedStep() const { return inFixedStep_; }

    // Engine side: starts a frame with the measured (unscaled) frame time.
    void beginFrame(float unscaledDelta, double realSinceBoot);
    // Engine side: the number of fixed steps this frame takes (the rest carries over).
    int takeFixedSteps();
    void setInFixedStep(bool on) { inFixedStep_ = on; }
    // Returns the clock to its boot state, keeping the settings.
    void resetTime();

    // The clock of the running engine, or a default one when none runs.
    static FrameClock& current();
    static void setCurrent(FrameClock* clock);

private:
    std::uint64_t frame_ = 0;
    float delta_ = 0.0f;
    float unscaledDelta_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double realSinceBoot_ = 0.0;
    float scale_ = 1.0f;
    float fixedStep_ = 1.0f / 60.0f;
    float maxDelta_ = 0.25f;
    int maxFixedSteps_ = 8;
    int targetRate_ = 60;
    double fixedAccumulator_ = 0.0;
    bool inFixedStep_ = false;
};

}  // namespace engine
