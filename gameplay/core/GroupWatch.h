#pragma once

// Handlers on a group's added and removed events that are taken off again when the watch ends,
// so a system that goes away leaves nothing behind on a group that outlives it.

#include <utility>

#include "ecs/Group.h"

namespace bix {

class GroupWatch {
public:
    template <class Added, class Removed>
    GroupWatch(GroupBase& group, Added&& added, Removed&& removed)
        : _group(group),
          _added(group.OnEntityAdded.Add(std::forward<Added>(added))),
          _removed(group.OnEntityRemoved.Add(std::forward<Removed>(removed))) {}
    GroupWatch(const GroupWatch&) = delete;
    GroupWatch& operator=(const GroupWatch&) = delete;
    ~GroupWatch() {
        _group.OnEntityAdded.Remove(_added);
        _group.OnEntityRemoved.Remove(_removed);
    }

private:
    GroupBase& _group;
    HandlerId _added;
    HandlerId _removed;
};

}  // namespace bix
