#include "main/ClockSystems.h"

namespace bix {

void RealTimeSimulationSystem::Execute() {
    // The clock's delta is already scaled: 0 while the time scale is 0.
    _input.CreateEntity()->AddTick(_clock.delta());
}

TimeInputSystem::TimeInputSystem(Contexts& contexts)
    : UnfilteredReactiveSystem(CreateCollector(contexts.input(), InputMatcher::Tick())), _contexts(contexts) {}

void TimeInputSystem::Execute(const std::vector<InputEntity*>& entities) {
    float sum = 0.0f;
    for (const InputEntity* e : entities) sum += e->tick()->Tick;
    _contexts.command().CreateEntity()->AddTick(sum);
}

}  // namespace bix
