#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ecs/Collector.h"
#include "ecs/Entity.h"
#include "ecs/Object.h"
#include "ecs/Systems.h"

namespace bix {

namespace detail {
// One reactive run: retain and buffer the collected entities the filter accepts, clear the
// collector, hand the buffer over, and release and empty the buffer in every case, also when a
// step fails.
template <class TEntity, class Filter, class Run>
void RunCollected(ICollector& collector, std::vector<TEntity*>& buffer, const Object& owner, Filter filter, Run run) {
    if (collector.count() == 0) return;
    struct Release {
        std::vector<TEntity*>& buffer;
        const Object& owner;
        ~Release() {
            for (TEntity* e : buffer) e->Release(&owner);
            buffer.clear();
        }
    } release{buffer, owner};
    const EntitySet& collected = collector.collectedEntities();
    // By position: a filter that changes components may collect more while this walks.
    for (std::size_t i = 0; i < collected.slotCount(); ++i) {
        if (Entity* e = collected.slotAt(i)) {
            auto* entity = static_cast<TEntity*>(e);
            if (filter(entity)) {
                entity->Retain(&owner);
                buffer.push_back(entity);
            }
        }
    }
    collector.ClearCollectedEntities();
    if (!buffer.empty()) run(buffer);
}

// The context of a collector's groups, or nullptr when it has none.
inline ContextBase* ContextOf(const ICollector& collector) {
    const auto* base = dynamic_cast<const BaseCollector*>(&collector);
    return base != nullptr ? base->context() : nullptr;
}

// Base of the reactive systems: owns the collector, forwards the switches, names itself. Its buffer
// gets room for all its context's entities when the context reserves.
template <class TEntity>
class ReactiveBase : public Object, public IReactiveSystem, public IContextReserver {
public:
    ~ReactiveBase() override {
        _collector->Deactivate();
        if (_context != nullptr) _context->RemoveReserver(this);
    }
    void Activate() override { _collector->Activate(); }
    void Deactivate() override { _collector->Deactivate(); }
    void Clear() override { _collector->ClearCollectedEntities(); }
    ICollector& collector() const noexcept { return *_collector; }
    // A system with more buffers of its context's entities sizes them too.
    void ReserveFor(const ContextBase& context) override {
        _buffer.reserve(static_cast<std::size_t>(context.reservedEntities()));
    }

protected:
    // The concrete system builds its collector and passes it in; it collects from then on.
    ReactiveBase(std::unique_ptr<ICollector> collector, const char* kind)
        : _collector(std::move(collector)), _kind(kind) {
        if (!_collector) throw std::invalid_argument(std::string(kind) + " needs a collector");
        _context = ContextOf(*_collector);
        if (_context != nullptr) {
            _context->AddReserver(this);
            if (_context->reservedEntities() > 0)
                _buffer.reserve(static_cast<std::size_t>(_context->reservedEntities()));
        }
    }
    std::string NamedText() const {
        if (!_toStringCache) _toStringCache = std::string(_kind) + "(" + ShortTypeName(*this) + ")";
        return *_toStringCache;
    }

    std::unique_ptr<ICollector> _collector;
    std::vector<TEntity*> _buffer;

private:
    ContextBase* _context = nullptr;
    const char* _kind;
    mutable std::optional<std::string> _toStringCache;
};
}  // namespace detail

// Runs on the entities collected since its last run that the filter accepts.
template <class TEntity>
class ReactiveSystem : public detail::ReactiveBase<TEntity> {
public:
    explicit ReactiveSystem(std::unique_ptr<ICollector> collector)
        : detail::ReactiveBase<TEntity>(std::move(collector), "ReactiveSystem") {}
    void Execute() override {
        detail::RunCollected<TEntity>(
            *this->_collector, this->_buffer, *this, [this](TEntity* e) { return Filter(e); },
            [this](const std::vector<TEntity*>& entities) { Execute(entities); });
    }
    std::string ToString() const override { return this->NamedText(); }

protected:
    virtual bool Filter(TEntity* entity) = 0;
    virtual void Execute(const std::vector<TEntity*>& entities) = 0;
};

// Runs on every entity collected since its last run.
template <class TEntity>
class UnfilteredReactiveSystem : public detail::ReactiveBase<TEntity> {
public:
    explicit UnfilteredReactiveSystem(std::unique_ptr<ICollector> collector)
        : detail::ReactiveBase<TEntity>(std::move(collector), "UnfilteredReactiveSystem") {}
    void Execute() override {
        detail::RunCollected<TEntity>(
            *this->_collector, this->_buffer, *this, [](TEntity*) { return true; },
            [this](const std::vector<TEntity*>& entities) { Execute(entities); });
    }
    std::string ToString() const override { return this->NamedText(); }

protected:
    virtual void Execute(const std::vector<TEntity*>& entities) = 0;
};

// Learns only that something was collected: the collector is emptied, then OnTrigger runs once.
template <class TEntity>
class EventReactiveSystem : public detail::ReactiveBase<TEntity> {
public:
    explicit EventReactiveSystem(std::unique_ptr<ICollector> collector)
        : detail::ReactiveBase<TEntity>(std::move(collector), "EventReactiveSystem") {}
    void Execute() override {
        if (this->_collector->count() == 0) return;
        this->_collector->ClearCollectedEntities();
        OnTrigger();
    }
    std::string ToString() const override { return this->NamedText(); }

protected:
    virtual void OnTrigger() = 0;
};

// A component that links two entities.
class IRelation {
public:
    virtual ~IRelation() = default;
    virtual Entity* A() const = 0;
    virtual Entity* B() const = 0;
};

// Runs on the pair of entities that each collected entity's component 0 (a relation) links, once
// in each direction.
template <class TEntity>
class GenericRelationalReactiveSystem : public detail::ReactiveBase<TEntity> {
public:
    explicit GenericRelationalReactiveSystem(std::unique_ptr<ICollector> collector)
        : detail::ReactiveBase<TEntity>(std::move(collector), "GenericRelationalReactiveSystem") {}
    void Execute() override {
        detail::RunCollected<TEntity>(
            *this->_collector, this->_buffer, *this, [](TEntity*) { return true; },
            [this](const std::vector<TEntity*>& entities) {
                for (TEntity* e : entities) {
                    const IRelation& relation = RelationOf(*e);
                    TEntity* a = Member(*e, relation.A());
                    TEntity* b = Member(*e, relation.B());
                    Execute(a, b);
                    Execute(b, a);
                }
            });
    }
    std::string ToString() const override { return this->NamedText(); }

protected:
    virtual void Execute(TEntity* entityA, TEntity* entityB) = 0;

private:
    static const IRelation& RelationOf(const TEntity& e) {
        const auto* relation =
            e.totalNonFlagComponents() > 0 ? dynamic_cast<const IRelation*>(e.GetNonFlagComponent(0)) : nullptr;
        if (!relation) throw std::invalid_argument("Component 0 of " + e.ToString() + " is not a relation");
        return *relation;
    }
    static TEntity* Member(const TEntity& holder, Entity* linked) {
        if (!linked) return nullptr;
        auto* typed = dynamic_cast<TEntity*>(linked);
        if (!typed)
            throw std::invalid_argument("The relation of " + holder.ToString() + " links an entity of another kind");
        return typed;
    }
};

}  // namespace bix
