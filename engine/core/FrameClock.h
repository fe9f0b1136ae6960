#pragma once

// The frame clock: frame count, scaled and unscaled frame time, global time scale, the cap on a
// long frame and the fixed step accumulator. The engine loop drives it once per frame; the real
// time since boot is a live reading.

#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class FrameClock {
public:
    // Frame number: 0 during boot, 1 in the first frame of the loop.
    std::uint64_t frame() const { return _frame; }
    // Scaled frame time: min(unscaled, maxDelta) * scale; inside a fixed step, the fixed step.
    float delta() const { return _inFixedStep ? _fixedStep : _delta; }
    float unscaledDelta() const { return _unscaledDelta; }
    // Sums of the scaled and unscaled frame times, this frame's included.
    double time() const { return _time; }
    double unscaledTime() const { return _unscaledTime; }
    // Time since boot as the backend measures it, read live from the real-time source (headless:
    // the simulated time); without a source, the reading taken at the start of the frame.
    double realSinceBoot() const { return _realTimeSource ? _realTimeSource() : _realSinceBoot; }

    float scale() const { return _scale; }
    void setScale(float scale) { _scale = scale < 0.0f ? 0.0f : scale; }
    float fixedStep() const { return _fixedStep; }
    void setFixedStep(float step) { _fixedStep = step > 0.0001f ? step : 0.0001f; }
    float maxDelta() const { return _maxDelta; }
    void setMaxDelta(float maxDelta) { _maxDelta = maxDelta > 0.0f ? maxDelta : 0.0f; }
    int maxFixedStepsPerFrame() const { return _maxFixedSteps; }
    void setMaxFixedStepsPerFrame(int steps) { _maxFixedSteps = steps < 1 ? 1 : steps; }
    // Frames per second the window backend paces to; 0 or less means as fast as possible.
    int targetRate() const { return _targetRate; }
    void setTargetRate(int fps) { _targetRate = fps; }
    bool inFixedStep() const { return _inFixedStep; }

    // Engine side: starts a frame with the measured (unscaled) frame time.
    void beginFrame(float unscaledDelta, double realSinceBoot);
    // This frame's work is a load (a scene made or made active, a level's start): its length is
    // not passed on, so the next frame counts at most one frame of the target rate (of the fixed
    // step when the rate is unpaced), scaled and unscaled. What runs on time, the turning panel
    // as much as the camera, goes on from where it stood instead of leaping the load's length.
    void loadedThisFrame() { _loaded = true; }
    // Engine side: where realSinceBoot() reads the time; an empty function returns to the frame-start copy.
    void setRealTimeSource(std::function<double()> source) { _realTimeSource = std::move(source); }
    // Engine side: the number of fixed steps this frame takes (the rest carries over).
    int takeFixedSteps();
    void setInFixedStep(bool on) { _inFixedStep = on; }
    // Returns the clock to its boot state, keeping the settings.
    void resetTime();

    // The clock of the running engine, or a default one when none runs. For static readings of
    // the frame time with no world in hand; code that has a world uses world.clock().
    static FrameClock& current();
    static void setCurrent(FrameClock* clock);

private:
    std::uint64_t _frame = 0;
    float _delta = 0.0f;
    float _unscaledDelta = 0.0f;
    double _time = 0.0;
    double _unscaledTime = 0.0;
    double _realSinceBoot = 0.0;
    std::function<double()> _realTimeSource;
    float _scale = 1.0f;
    float _fixedStep = 1.0f / 60.0f;
    float _maxDelta = 0.25f;
    int _maxFixedSteps = 8;
    int _targetRate = 60;
    double _fixedAccumulator = 0.0;
    bool _inFixedStep = false;
    bool _loaded = false;
};

}  // namespace engine
