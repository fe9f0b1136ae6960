#pragma once

#include <initializer_list>
#include <memory>
#include <utility>

#include "ecs/SafeCollector.h"
#include "ecs/SingleEntityCollector.h"
#include "generated/contexts/scena/ScenaContext.h"
#include "model/types/Action.h"

namespace bix {

// A collector registered with an action as an event-trigger entity of the Scena context. The
// handle owns the collector: the Scena entity only points at it, so the registration ends (its
// entity is destroyed) before the collector goes, and the invoker never reaches a freed one.
template <class TCollector>
class CollectorRegistration {
public:
    CollectorRegistration() = default;
    CollectorRegistration(std::unique_ptr<TCollector> collector, ScenaEntity* entity) noexcept
        : _collector(std::move(collector)), _entity(entity) {}
    CollectorRegistration(CollectorRegistration&& other) noexcept
        : _collector(std::move(other._collector)), _entity(std::exchange(other._entity, nullptr)) {}
    CollectorRegistration& operator=(CollectorRegistration&& other) noexcept {
        if (this != &other) {
            Unregister();
            _collector = std::move(other._collector);
            _entity = std::exchange(other._entity, nullptr);
        }
        return *this;
    }
    ~CollectorRegistration() { Unregister(); }

    TCollector* get() const noexcept { return _collector.get(); }
    TCollector* operator->() const noexcept { return _collector.get(); }
    TCollector& operator*() const noexcept { return *_collector; }
    explicit operator bool() const noexcept { return _collector != nullptr; }
    // The event-trigger entity while it is still this registration's.
    ScenaEntity* entity() const noexcept { return Owns() ? _entity : nullptr; }

    // Destroys the event-trigger entity (unless something else already did) and frees the
    // collector, which stops listening. Does nothing a second time.
    void Unregister() noexcept {
        if (ScenaEntity* e = entity()) e->Destroy();
        _entity = nullptr;
        _collector.reset();
    }

private:
    // The entity may have been destroyed and reused by another registration since: it is ours only
    // while it still points at our collector.
    bool Owns() const noexcept {
        return _entity != nullptr && _collector != nullptr && _entity->isEnabled() && _entity->hasEventCollector() &&
               _entity->eventCollector()->Collector == _collector.get();
    }

    std::unique_ptr<TCollector> _collector;
    ScenaEntity* _entity = nullptr;
};

// Factories that make a collector over a context and register it with an action on the Scena
// context; the invoker then runs the action once in each frame in which the collector changed,
// after merging it. A bare matcher means its Added trigger.
namespace CollectorExtensions {

template <class TCollector>
CollectorRegistration<TCollector> Register(std::unique_ptr<TCollector> collector, ScenaContext& scena,
                                           const Action& action) {
    ScenaEntity* entity = scena.CreateEventTriggerEntity(collector.get(), action);
    return CollectorRegistration<TCollector>(std::move(collector), entity);
}

// Each kind takes a bare matcher or a trigger, as its factory on the context does.
template <class TEntity, class TTrigger>
CollectorRegistration<TriggerCollector<TEntity>> CreateAndRegisterTriggerCollector(Context<TEntity>& context,
                                                                                   ScenaContext& scena,
                                                                                   const TTrigger& trigger,
                                                                                   const Action& action) {
    return Register(CreateTriggerCollector(context, trigger), scena, action);
}

template <class TEntity, class TTrigger>
CollectorRegistration<SafeCollector<TEntity>> CreateAndRegisterSafeCollector(Context<TEntity>& context,
                                                                             ScenaContext& scena,
                                                                             const TTrigger& trigger,
                                                                             const Action& action) {
    return Register(CreateSafeCollector(context, trigger), scena, action);
}
// One collector over all the listed triggers.
template <class TEntity>
CollectorRegistration<SafeCollector<TEntity>> CreateAndRegisterSafeCollector(
    Context<TEntity>& context, ScenaContext& scena, std::initializer_list<TriggerOnEvent<TEntity>> triggers,
    const Action& action) {
    return Register(CreateSafeCollector(context, triggers), scena, action);
}

template <class TEntity>
CollectorRegistration<FilterableSafeCollector<TEntity>> CreateAndRegisterFilterableSafeCollector(
    Context<TEntity>& context, ScenaContext& scena, const Matcher<TEntity>& matcher,
    typename FilterableSafeCollector<TEntity>::Filter filter, const Action& action) {
    return Register(CreateFilterableSafeCollector(context, matcher, std::move(filter)), scena, action);
}

template <class TEntity, class TTrigger>
CollectorRegistration<SingleEntityCollector<TEntity>> CreateAndRegisterSingleCollector(Context<TEntity>& context,
                                                                                       ScenaContext& scena,
                                                                                       const TTrigger& trigger,
                                                                                       const Action& action) {
    return Register(CreateSingleEntityCollector(context, trigger), scena, action);
}

}  // namespace CollectorExtensions

}  // namespace bix
