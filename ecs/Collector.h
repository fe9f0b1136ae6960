#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ecs/Context.h"
#include "ecs/EntitySet.h"
#include "ecs/Group.h"
#include "ecs/Matcher.h"
#include "ecs/Object.h"

namespace bix {

// A matcher and the announcement of its group to listen to.
template <class TEntity>
struct TriggerOnEvent {
    Matcher<TEntity> matcher;
    GroupEvent groupEvent;
};

template <class TEntity>
TriggerOnEvent<TEntity> Added(const Matcher<TEntity>& matcher) {
    return {matcher, GroupEvent::Added};
}
template <class TEntity>
TriggerOnEvent<TEntity> Removed(const Matcher<TEntity>& matcher) {
    return {matcher, GroupEvent::Removed};
}
template <class TEntity>
TriggerOnEvent<TEntity> AddedOrRemoved(const Matcher<TEntity>& matcher) {
    return {matcher, GroupEvent::AddedOrRemoved};
}

class IBaseCollector {
public:
    virtual ~IBaseCollector() = default;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
};

class ICollector : public virtual IBaseCollector {
public:
    virtual int count() const = 0;
    virtual void ClearCollectedEntities() = 0;
    // The collected entities in first-collected order.
    virtual const EntitySet& collectedEntities() const = 0;
};

// Entities collected by an owner: each is held once, in first-collected order, and retained by the
// owner until the whole set is cleared.
class RetainedEntities {
public:
    explicit RetainedEntities(const Object& owner) : _owner(owner) {}
    RetainedEntities(const RetainedEntities&) = delete;
    RetainedEntities& operator=(const RetainedEntities&) = delete;
    void Add(Entity* entity) {
        if (_set.Add(entity)) entity->Retain(&_owner);
    }
    // Releases every entity, then empties the set (also when a release handler fails).
    void Clear();
    const EntitySet& set() const noexcept { return _set; }
    int count() const noexcept { return _set.count(); }
    // Room for every entity the context has reserved room for.
    void ReserveFor(const ContextBase& context) {
        _set.Reserve(context.keyLimit(), static_cast<std::uint32_t>(context.reservedEntities()));
    }

private:
    const Object& _owner;
    EntitySet _set;
};

// Listens to groups, each by its event, and hands every announced entity to addEntity. Active from
// construction; Activate subscribes again (never twice), Deactivate unsubscribes and clears.
// Collectors must be destroyed before the context of their groups. A collector that keeps entities
// is one of its context's reservers.
class BaseCollector : public Object, public virtual IBaseCollector, public IContextReserver {
public:
    ~BaseCollector() override;
    BaseCollector(const BaseCollector&) = delete;
    BaseCollector& operator=(const BaseCollector&) = delete;

    void Activate() override;
    void Deactivate() override;
    virtual void ClearCollectedEntities() = 0;
    // The entities of the first group.
    std::vector<Entity*>& GetGroupEntities(std::vector<Entity*>& buffer) const;
    const std::vector<GroupBase*>& groups() const noexcept { return _groups; }
    // The context of the groups, or nullptr for groups made by hand.
    ContextBase* context() const noexcept { return _groups.empty() ? nullptr : _groups.front()->context(); }
    void ReserveFor(const ContextBase&) override {}

protected:
    // CollectorException when the two lists differ in length; nothing is subscribed then.
    BaseCollector(std::vector<GroupBase*> groups, std::vector<GroupEvent> groupEvents);
    // The same with the function that hears the groups in place of addEntity (a collector whose
    // class is final hands its own, so that no virtual call sits on the path).
    BaseCollector(std::vector<GroupBase*> groups, std::vector<GroupEvent> groupEvents, GroupChanged::Call handler);
    virtual void addEntity(GroupBase* group, Entity* entity, int index, IComponent* component) = 0;
    void Unsubscribe() noexcept;

private:
    void HandleGroupEntity(GroupBase* group, Entity* entity, int index, IComponent* component) {
        addEntity(group, entity, index, component);
    }
    static void CallAddEntity(void* self, GroupBase* group, Entity* entity, int index, IComponent* component) {
        static_cast<BaseCollector*>(self)->addEntity(group, entity, index, component);
    }
    HandlerId Id() { return GroupChanged::Id<&BaseCollector::HandleGroupEntity>(this); }
    void Subscribe(GroupChanged& event);

    GroupChanged::Call _handler;

    std::vector<GroupBase*> _groups;
    std::vector<GroupEvent> _groupEvents;
};

// The collector that reactive systems drain.
class Collector final : public BaseCollector, public ICollector {
public:
    Collector(std::vector<GroupBase*> groups, std::vector<GroupEvent> groupEvents);
    ~Collector() override;

    void Activate() override { BaseCollector::Activate(); }
    void Deactivate() override { BaseCollector::Deactivate(); }
    int count() const override { return _collected.count(); }
    void ClearCollectedEntities() override { _collected.Clear(); }
    const EntitySet& collectedEntities() const override { return _collected.set(); }
    std::string ToString() const override;

protected:
    void addEntity(GroupBase*, Entity* entity, int, IComponent*) override { _collected.Add(entity); }
    void ReserveFor(const ContextBase& context) override { _collected.ReserveFor(context); }

private:
    static void Collect(void* self, GroupBase*, Entity* entity, int, IComponent*) {
        static_cast<Collector*>(static_cast<BaseCollector*>(self))->_collected.Add(entity);
    }

    RetainedEntities _collected{*this};
    mutable std::optional<std::string> _toStringCache;
};

// Factories of collectors on a context; a bare matcher means its Added trigger.

template <class TEntity>
std::unique_ptr<Collector> CreateCollector(Context<TEntity>& context,
                                           std::initializer_list<TriggerOnEvent<TEntity>> triggers) {
    std::vector<GroupBase*> groups;
    std::vector<GroupEvent> events;
    for (const auto& trigger : triggers) {
        groups.push_back(&context.GetGroup(trigger.matcher));
        events.push_back(trigger.groupEvent);
    }
    return std::make_unique<Collector>(std::move(groups), std::move(events));
}

template <class TEntity>
std::unique_ptr<Collector> CreateCollector(Context<TEntity>& context, const TriggerOnEvent<TEntity>& trigger) {
    return CreateCollector(context, {trigger});
}

// A bare matcher means its Added trigger.
template <class TEntity>
std::unique_ptr<Collector> CreateCollector(Context<TEntity>& context, const Matcher<TEntity>& matcher) {
    return CreateCollector(context, {Added(matcher)});
}

namespace CollectorContextExtension {
using ::bix::CreateCollector;
}  // namespace CollectorContextExtension

}  // namespace bix
