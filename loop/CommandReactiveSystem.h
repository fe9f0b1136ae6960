#pragma once

#include <memory>
#include <string>

#include "ecs/MorvelException.h"
#include "ecs/ReactiveSystem.h"
#include "generated/contexts/command/CommandContext.h"

namespace bix {

// Base of the systems that handle commands naming two entities (the EntityA and EntityB of a
// contact command): each collected command is handed over with both entities already typed as
// TEntity (none stays none). The concrete system passes the collector of its commands, which must
// collect only commands that carry both EntityA and EntityB.
template <class TEntity>
class CommandReactiveSystem : public detail::ReactiveBase<CommandEntity> {
public:
    explicit CommandReactiveSystem(std::unique_ptr<ICollector> trigger)
        : detail::ReactiveBase<CommandEntity>(std::move(trigger), "CommandReactiveSystem") {}

    // Each collected command in collected order, retained by the system while it is handled. The
    // collector is emptied afterwards, also when handling fails, and a failing command is released,
    // so a failed run retains nothing.
    void Execute() override {
        ICollector& collector = *_collector;
        if (collector.count() == 0) return;
        try {
            const EntitySet& collected = collector.collectedEntities();
            // By position: a handler that makes new commands may collect more while this walks.
            for (std::size_t i = 0; i < collected.slotCount(); ++i) {
                if (Entity* e = collected.slotAt(i)) Handle(*static_cast<CommandEntity*>(e));
            }
        } catch (...) {
            collector.ClearCollectedEntities();
            throw;
        }
        collector.ClearCollectedEntities();
    }
    // "CommandReactiveSystem(" + the concrete type's name + ")", kept after the first call.
    std::string ToString() const override { return NamedText(); }

protected:
    virtual void Execute(TEntity* entityA, TEntity* entityB, CommandEntity* input) = 0;

private:
    void Handle(CommandEntity& command) {
        command.Retain(this);
        try {
            TEntity* a = Typed(command, command.hasEntityA() ? command.entityA()->Value : nullptr, command.hasEntityA(),
                               "EntityA");
            TEntity* b = Typed(command, command.hasEntityB() ? command.entityB()->Value : nullptr, command.hasEntityB(),
                               "EntityB");
            Execute(a, b, &command);
        } catch (...) {
            command.Release(this);
            throw;
        }
        command.Release(this);
    }

    TEntity* Typed(const CommandEntity& command, Entity* linked, bool present, const char* component) const {
        if (!present) {
            throw MorvelException(ToString() + " got " + command.ToString() + " without " + component,
                                  "Collect only commands that carry both EntityA and EntityB.");
        }
        if (linked == nullptr) return nullptr;
        auto* typed = dynamic_cast<TEntity*>(linked);
        if (typed == nullptr) {
            throw MorvelException(ToString() + ": the " + component + " of " + command.ToString() + " is " +
                                      linked->ToString() + ", an entity of another kind",
                                  "Point the command only at entities of the kind the system handles.");
        }
        return typed;
    }
};

}  // namespace bix
