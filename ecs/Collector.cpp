/*
 * Gathers the entities that groups announce as added, removed or both, until whoever drains the
 * collector clears them. Groups and events are parallel lists: entry i of one belongs to entry i
 * of the other. Construction subscribes, then registers with the first group's context as a
 * reserver. An announcement goes through the stored handler, which in Collector puts the entity
 * into a retaining set.
 */
#include "ecs/Collector.h"

#include "ecs/MorvelException.h"

namespace bix {

void RetainedEntities::Clear() {
    // Emptying the set even after an exception keeps the next Clear from releasing an entity a
    // second time.
    struct Empty {
        EntitySet& set;
        ~Empty() { set.Clear(); }
    } empty{_set};
    _set.ForEach([this](Entity* e) { e->Release(&_owner); });
}

BaseCollector::BaseCollector(std::vector<GroupBase*> groups, std::vector<GroupEvent> groupEvents)
    : BaseCollector(std::move(groups), std::move(groupEvents), &BaseCollector::CallAddEntity) {}

BaseCollector::BaseCollector(std::vector<GroupBase*> groups, std::vector<GroupEvent> groupEvents,
                             GroupChanged::Call handler)
    : _handler(handler), _groups(std::move(groups)), _groupEvents(std::move(groupEvents)) {
    if (_groups.size() != _groupEvents.size())
        throw CollectorException("Unbalanced count with groups (" + std::to_string(_groups.size()) +
                                     ") and group events (" + std::to_string(_groupEvents.size()) + ").",
                                 "Group and group events count must be equal.");
    Activate();
    if (ContextBase* owner = context()) owner->AddReserver(this);
}

BaseCollector::~BaseCollector() {
    Unsubscribe();
    if (ContextBase* owner = context()) owner->RemoveReserver(this);
}

void BaseCollector::Subscribe(GroupChanged& event) {
    // Removing the same id first makes a repeated Activate leave one entry, not two.
    event.Remove(Id());
    // The pointer is passed as a BaseCollector because the handlers cast their void pointer back
    // to that type; with several bases, a Collector's own address may differ.
    event.Add(Id(), _handler, static_cast<BaseCollector*>(this));
}

void BaseCollector::Activate() {
    for (std::size_t i = 0; i < _groups.size(); ++i) {
        GroupBase& g = *_groups[i];
        const GroupEvent e = _groupEvents[i];
        if (e == GroupEvent::Added || e == GroupEvent::AddedOrRemoved) Subscribe(g.OnEntityAdded);
        if (e == GroupEvent::Removed || e == GroupEvent::AddedOrRemoved) Subscribe(g.OnEntityRemoved);
    }
}

void BaseCollector::Unsubscribe() noexcept {
    for (GroupBase* g : _groups) {
        g->OnEntityAdded.Remove(Id());
        g->OnEntityRemoved.Remove(Id());
    }
}

void BaseCollector::Deactivate() {
    Unsubscribe();
    ClearCollectedEntities();
}

std::vector<Entity*>& BaseCollector::GetGroupEntities(std::vector<Entity*>& buffer) const {
    if (_groups.empty()) {
        buffer.clear();
        return buffer;
    }
    return _groups.front()->GetEntities(buffer);
}

Collector::Collector(std::vector<GroupBase*> groups, std::vector<GroupEvent> groupEvents)
    : BaseCollector(std::move(groups), std::move(groupEvents), &Collector::Collect) {
    // Made after its context reserved: room now, as the others have.
    if (ContextBase* owner = context(); owner && owner->reservedEntities() > 0) ReserveFor(*owner);
}

// Has to clear here: by the time ~BaseCollector runs, the retained set is gone and
// ClearCollectedEntities is pure virtual.
Collector::~Collector() { Deactivate(); }

std::string Collector::ToString() const {
    if (!_toStringCache) {
        std::string text = "Collector(";
        for (std::size_t i = 0; i < groups().size(); ++i) {
            if (i > 0) text += ", ";
            text += groups()[i]->ToString();
        }
        _toStringCache = text + ")";
    }
    return *_toStringCache;
}

}  // namespace bix
