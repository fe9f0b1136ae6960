/*
 * Gathers what happens in entity groups between two reads, for code that polls instead of being
 * run as a system. Group events arrive in addEntity, which either stores the entity or raises a
 * flag. The reader asks Changed and then calls MergeEntities, which consumes what was gathered
 * and, in the storing collectors, publishes it as SafeEntities. Until a merge or a clear, Changed
 * stays true. The factories at the end turn a trigger's matcher into a group of the context and
 * build the collector on it.
 */
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

#include "ecs/Collector.h"

namespace bix {

// A collector read by code that is not a system: Changed says whether anything was collected;
// MergeEntities takes the snapshot (or resets the mark) and clears.
class ISafeCollector : public virtual IBaseCollector {
public:
    virtual bool Changed() const = 0;
    virtual void MergeEntities() = 0;
    virtual void ClearCollectedEntities() = 0;
};

class ITriggerCollector : public ISafeCollector {};

// How a collector's validity is joined to that of the collector after it in a list; the last one's
// value has no effect.
enum class LogicalCondition : std::int32_t { And = 0, Or = 1 };

// Follows one unique entity and says whether its condition holds.
class ISingleEntityCollector : public ISafeCollector {
public:
    virtual bool IsValid() const = 0;
    virtual LogicalCondition Condition() const = 0;
    virtual void Condition(LogicalCondition condition) = 0;
};

namespace detail {
// Splits the triggers into two parallel lists: entry i of both comes from trigger i, so the two
// pushes must stay in step.
template <class TEntity>
std::pair<std::vector<GroupBase*>, std::vector<GroupEvent>> GroupsOf(
    Context<TEntity>& context, std::initializer_list<TriggerOnEvent<TEntity>> triggers) {
    std::pair<std::vector<GroupBase*>, std::vector<GroupEvent>> out;
    for (const auto& trigger : triggers) {
        out.first.push_back(&context.GetGroup(trigger.matcher));
        out.second.push_back(trigger.groupEvent);
    }
    return out;
}
}  // namespace detail

// Collects and retains entities; MergeEntities moves them into the snapshot SafeEntities, which
// holds them without retaining them until the next merge.
template <class TEntity>
class SafeCollector : public BaseCollector, public ISafeCollector {
public:
    SafeCollector(GroupBase& group, GroupEvent groupEvent) : BaseCollector({&group}, {groupEvent}) {
        ReserveIfReserved();
    }
    SafeCollector(Context<TEntity>& context, std::initializer_list<TriggerOnEvent<TEntity>> triggers)
        : SafeCollector(detail::GroupsOf(context, triggers)) {}
    // Sizes the live set and the snapshot alike, so that merging up to the reserved number of
    // entities needs no growth of the vector.
    void ReserveFor(const ContextBase& context) override {
        _collected.ReserveFor(context);
        _entities.reserve(static_cast<std::size_t>(context.reservedEntities()));
    }
    // Unsubscribes while _collected still exists; by the time the base destructor runs, the
    // members that addEntity writes to are gone.
    ~SafeCollector() override { Deactivate(); }

    void Activate() override { BaseCollector::Activate(); }
    void Deactivate() override { BaseCollector::Deactivate(); }
    int count() const noexcept { return _collected.count(); }
    bool Changed() const override { return count() > 0; }
    // Copies before clearing, since the clear empties the source. The old snapshot is dropped even
    // when nothing new came in: with 3 entities collected, the first merge leaves 3 in
    // SafeEntities and a count of 0, and a second merge right after leaves SafeEntities empty.
    void MergeEntities() override {
        _entities.clear();
        for (Entity* e : _collected.set()) _entities.push_back(static_cast<TEntity*>(e));
        ClearCollectedEntities();
    }
    // Leaves the snapshot of the last merge untouched.
    void ClearCollectedEntities() override { _collected.Clear(); }
    // Refers to the live vector, so a loop over it must not call MergeEntities.
    const std::vector<TEntity*>& SafeEntities() const noexcept { return _entities; }

protected:
    void addEntity(GroupBase*, Entity* entity, int, IComponent*) override { _collected.Add(entity); }

private:
    // Takes the pair by value so that GroupsOf runs once and both halves can be moved into the
    // base.
    explicit SafeCollector(std::pair<std::vector<GroupBase*>, std::vector<GroupEvent>> groups)
        : BaseCollector(std::move(groups.first), std::move(groups.second)) {
        ReserveIfReserved();
    }
    // Made after its context reserved: room now, as the others have.
    void ReserveIfReserved() {
        // Without a context or a reservation the storage grows on demand. Being called from a
        // constructor, ReserveFor resolves to this class's version, whose members already exist.
        if (ContextBase* owner = context(); owner && owner->reservedEntities() > 0) ReserveFor(*owner);
    }

    std::vector<TEntity*> _entities;
    RetainedEntities _collected{*this};
};

// A safe collector that ignores the entities its filter rejects.
template <class TEntity>
class FilterableSafeCollector final : public SafeCollector<TEntity> {
public:
    using Filter = std::function<bool(TEntity*)>;
    FilterableSafeCollector(GroupBase& group, GroupEvent groupEvent, Filter filter)
        : SafeCollector<TEntity>(group, groupEvent), filter(std::move(filter)) {
        // The parameter hides the member and has been moved from, so the check must go through
        // this->filter.
        if (!this->filter) throw std::invalid_argument("A filterable collector needs a filter");
    }
    // Can be replaced at any time; entities already collected are not tested again.
    Filter filter;

protected:
    // Filters when the event arrives, not at the merge: an entity accepted now stays collected
    // even if it would be rejected by the time of the merge.
    void addEntity(GroupBase* group, Entity* entity, int index, IComponent* component) override {
        if (filter(static_cast<TEntity*>(entity))) SafeCollector<TEntity>::addEntity(group, entity, index, component);
    }
};

// Remembers only that something was collected; holds no entity.
template <class TEntity>
class TriggerCollector final : public BaseCollector, public ITriggerCollector {
public:
    TriggerCollector(GroupBase& group, GroupEvent groupEvent) : BaseCollector({&group}, {groupEvent}) {}
    ~TriggerCollector() override { Deactivate(); }

    void Activate() override { BaseCollector::Activate(); }
    void Deactivate() override { BaseCollector::Deactivate(); }
    bool Changed() const override { return hasChanged; }
    // There is no snapshot to take, so merging only resets the mark.
    void MergeEntities() override { ClearCollectedEntities(); }
    void ClearCollectedEntities() override { hasChanged = false; }

    // A mark, not a count: five events before a merge look the same as one.
    bool hasChanged = false;

protected:
    void addEntity(GroupBase*, Entity*, int, IComponent*) override { hasChanged = true; }
};

// Factories of collectors on a context; a bare matcher means its Added trigger.

template <class TEntity>
std::unique_ptr<TriggerCollector<TEntity>> CreateTriggerCollector(Context<TEntity>& context,
                                                                  const TriggerOnEvent<TEntity>& trigger) {
    return std::make_unique<TriggerCollector<TEntity>>(context.GetGroup(trigger.matcher), trigger.groupEvent);
}
template <class TEntity>
std::unique_ptr<TriggerCollector<TEntity>> CreateTriggerCollector(Context<TEntity>& context,
                                                                  const Matcher<TEntity>& matcher) {
    return CreateTriggerCollector(context, Added(matcher));
}

template <class TEntity>
std::unique_ptr<SafeCollector<TEntity>> CreateSafeCollector(Context<TEntity>& context,
                                                            const TriggerOnEvent<TEntity>& trigger) {
    return std::make_unique<SafeCollector<TEntity>>(context.GetGroup(trigger.matcher), trigger.groupEvent);
}
template <class TEntity>
std::unique_ptr<SafeCollector<TEntity>> CreateSafeCollector(Context<TEntity>& context,
                                                            const Matcher<TEntity>& matcher) {
    return CreateSafeCollector(context, Added(matcher));
}
// One set over all the listed groups.
template <class TEntity>
std::unique_ptr<SafeCollector<TEntity>> CreateSafeCollector(Context<TEntity>& context,
                                                            std::initializer_list<TriggerOnEvent<TEntity>> triggers) {
    return std::make_unique<SafeCollector<TEntity>>(context, triggers);
}

template <class TEntity>
std::unique_ptr<FilterableSafeCollector<TEntity>> CreateFilterableSafeCollector(
    Context<TEntity>& context, typename FilterableSafeCollector<TEntity>::Filter filter,
    const TriggerOnEvent<TEntity>& trigger) {
    return std::make_unique<FilterableSafeCollector<TEntity>>(context.GetGroup(trigger.matcher), trigger.groupEvent,
                                                              std::move(filter));
}
template <class TEntity>
std::unique_ptr<FilterableSafeCollector<TEntity>> CreateFilterableSafeCollector(
    Context<TEntity>& context, const Matcher<TEntity>& matcher,
    typename FilterableSafeCollector<TEntity>::Filter filter) {
    // The arguments change places here: this overload takes the filter last, the trigger overload
    // takes it before the trigger.
    return CreateFilterableSafeCollector(context, std::move(filter), Added(matcher));
}

namespace CollectorContextExtension {
using ::bix::CreateFilterableSafeCollector;
using ::bix::CreateSafeCollector;
using ::bix::CreateTriggerCollector;
}  // namespace CollectorContextExtension

}  // namespace bix
