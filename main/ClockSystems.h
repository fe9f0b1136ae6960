#pragma once

// The simulation clock: time enters the entity world once per frame as data. In real-time mode an
// Input Tick carries the frame's scaled duration; TimeInputSystem folds the frame's Input ticks
// into one Command Tick that the tick-driven systems consume.

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "engine/core/FrameClock.h"
#include "generated/Contexts.h"

namespace bix {

// Every frame: a new Input entity with Tick = the engine's frame time times the time scale.
class RealTimeSimulationSystem final : public IExecuteSystem {
public:
    RealTimeSimulationSystem(InputContext& input, const engine::FrameClock& clock) : _input(input), _clock(clock) {}
    void Execute() override;

private:
    InputContext& _input;
    const engine::FrameClock& _clock;
};

// The sum of the collected Input ticks, in list order, as one Command Tick.
class TimeInputSystem final : public UnfilteredReactiveSystem<InputEntity> {
public:
    explicit TimeInputSystem(Contexts& contexts);

protected:
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    Contexts& _contexts;
};

}  // namespace bix
