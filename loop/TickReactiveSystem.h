#pragma once

#include <string>

#include "ecs/ReactiveSystem.h"
#include "generated/contexts/command/CommandContext.h"

namespace bix {

// Base of the systems that advance with simulated time. It collects the Command tick entities
// and runs Execute(tick) once in a frame that created or replaced one, with the current value of
// the first collected tick, in seconds.
class TickReactiveSystem : public detail::ReactiveBase<CommandEntity> {
public:
    explicit TickReactiveSystem(CommandContext& commandContext);

    // Nothing in a frame without a new or replaced tick. The collector is emptied also when
    // Execute(tick) fails, so a failed frame leaves no stale tick entity for the next one.
    void Execute() override;
    // "ReactiveSystem(" + the concrete type's name + ")", kept after the first call.
    std::string ToString() const override { return NamedText(); }

protected:
    virtual void Execute(float tick) = 0;
};

}  // namespace bix
