#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

#include "ecs/Collector.h"
#include "ecs/SafeCollector.h"

namespace bix {

// Follows the one entity of a group (a unique flag entity, typically) by the trigger's event:
// Added is valid while an entity is in the group, Removed while none is (inverted), AddedOrRemoved
// from the first change of either kind. The group's members at construction are not looked at, so
// build it before the watched entity exists. Subscribed for its whole life; unsubscribes when
// destroyed, which must happen before its context goes.
template <class TEntity>
class SingleEntityCollector final : public Object, public ISingleEntityCollector {
public:
    SingleEntityCollector(Context<TEntity>& context, const TriggerOnEvent<TEntity>& trigger)
        : _group(context.GetGroup(trigger.matcher)), _groupEvent(trigger.groupEvent) {
        switch (_groupEvent) {
            case GroupEvent::Added:
                isValid = false;
                _group.OnEntityRemoved.template Add<&SingleEntityCollector::OnRemove>(this);
                _group.OnEntityAdded.template Add<&SingleEntityCollector::OnAdd>(this);
                break;
            case GroupEvent::Removed:
                isValid = true;
                _group.OnEntityRemoved.template Add<&SingleEntityCollector::OnAdd>(this);
                _group.OnEntityAdded.template Add<&SingleEntityCollector::OnRemove>(this);
                break;
            case GroupEvent::AddedOrRemoved:
                isValid = false;
                _group.OnEntityRemoved.template Add<&SingleEntityCollector::OnAddedOrRemove>(this);
                _group.OnEntityAdded.template Add<&SingleEntityCollector::OnAddedOrRemove>(this);
                break;
        }
    }
    ~SingleEntityCollector() override {
        for (auto* event : {&_group.OnEntityAdded, &_group.OnEntityRemoved}) {
            event->template Remove<&SingleEntityCollector::OnAdd>(this);
            event->template Remove<&SingleEntityCollector::OnRemove>(this);
            event->template Remove<&SingleEntityCollector::OnAddedOrRemove>(this);
        }
    }
    SingleEntityCollector(const SingleEntityCollector&) = delete;
    SingleEntityCollector& operator=(const SingleEntityCollector&) = delete;

    bool IsValid() const override { return isValid; }
    LogicalCondition Condition() const override { return _condition; }
    void Condition(LogicalCondition condition) override { _condition = condition; }
    bool Changed() const override { return hasChanged; }
    void MergeEntities() override { hasChanged = false; }
    void ClearCollectedEntities() override {}
    // Not supported: the collector stays subscribed for its whole life.
    void Activate() override { throw std::logic_error(""); }
    void Deactivate() override { throw std::logic_error(""); }

    TEntity* SingleEntity() const noexcept { return _singleEntity; }
    bool hasEntity() const noexcept { return _singleEntity != nullptr; }
    SingleEntityCollector& Or() noexcept {
        _condition = LogicalCondition::Or;
        return *this;
    }

    bool hasChanged = true;
    bool isValid = false;

private:
    void OnAdd(GroupBase*, Entity* entity, int, IComponent*) {
        _singleEntity = static_cast<TEntity*>(entity);
        hasChanged = true;
        isValid = true;
    }
    void OnRemove(GroupBase*, Entity*, int, IComponent*) {
        _singleEntity = nullptr;
        hasChanged = true;
        isValid = false;
    }
    void OnAddedOrRemove(GroupBase*, Entity* entity, int, IComponent*) {
        _singleEntity = static_cast<TEntity*>(entity);
        hasChanged = true;
        isValid = true;
    }

    GroupBase& _group;
    GroupEvent _groupEvent;
    TEntity* _singleEntity = nullptr;
    LogicalCondition _condition = LogicalCondition::And;
};

namespace SingleEntityCollectorExtension {
// Joins the collector to the next one by Or.
template <class TCollector>
std::unique_ptr<TCollector> Or(std::unique_ptr<TCollector> collector) {
    collector->Condition(LogicalCondition::Or);
    return collector;
}
}  // namespace SingleEntityCollectorExtension

// Folds the validity of several single-entity collectors strictly left to right: the join between
// collector i and i + 1 is the Condition of collector i; no precedence of And over Or. Changed
// gathers the collectors' marks until its reader resets it.
class SingleEntityCollectorArrayIterator {
public:
    // No collectors (an empty list) means valid for ever.
    explicit SingleEntityCollectorArrayIterator(std::vector<std::shared_ptr<ISingleEntityCollector>> singleCollectors)
        : _singleCollectors(std::move(singleCollectors)) {}

    void Execute();
    bool IsValid() const noexcept { return _isValid; }
    bool Changed() const noexcept { return _changed; }
    void Changed(bool changed) noexcept { _changed = changed; }
    const std::vector<std::shared_ptr<ISingleEntityCollector>>& collectors() const noexcept {
        return _singleCollectors;
    }

private:
    std::vector<std::shared_ptr<ISingleEntityCollector>> _singleCollectors;
    bool _changed = false;
    bool _isValid = true;
};

// Factories of collectors on a context; a bare matcher means its Added trigger.
template <class TEntity>
std::unique_ptr<SingleEntityCollector<TEntity>> CreateSingleEntityCollector(Context<TEntity>& context,
                                                                            const TriggerOnEvent<TEntity>& trigger) {
    return std::make_unique<SingleEntityCollector<TEntity>>(context, trigger);
}
template <class TEntity>
std::unique_ptr<SingleEntityCollector<TEntity>> CreateSingleEntityCollector(Context<TEntity>& context,
                                                                            const Matcher<TEntity>& matcher) {
    return CreateSingleEntityCollector(context, Added(matcher));
}
namespace CollectorContextExtension {
using ::bix::CreateSingleEntityCollector;
}  // namespace CollectorContextExtension

}  // namespace bix
