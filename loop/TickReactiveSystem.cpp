/*
 * Turns the collected Command ticks into at most one Execute(float) call per run: with two tick
 * entities collected, only the first one's value is used and both are dropped.
 */
#include "loop/TickReactiveSystem.h"

#include "ecs/MorvelException.h"

namespace bix {

TickReactiveSystem::TickReactiveSystem(CommandContext& commandContext)
    : detail::ReactiveBase<CommandEntity>(CreateCollector(commandContext, CommandMatcher::Tick()), "ReactiveSystem") {}

void TickReactiveSystem::Execute() {
    ICollector& collector = *_collector;
    if (collector.count() == 0) return;
    try {
        // The value is read now, so a replacement made earlier in the frame is seen.
        auto* first = static_cast<CommandEntity*>(collector.collectedEntities().First());
        const TickComponent* tick = first->tick();
        // The entity may have lost its Tick between being collected and this read, so the pointer
        // is checked before use.
        if (tick == nullptr) {
            throw MorvelException(ToString() + " collected " + first->ToString() + ", which has no Tick",
                                  "Destroy the Command tick only after every tick system has run.");
        }
        Execute(tick->Tick);
    } catch (...) {
        collector.ClearCollectedEntities();
        throw;
    }
    collector.ClearCollectedEntities();
}

}  // namespace bix
