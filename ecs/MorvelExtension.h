#pragma once

#include "ecs/Context.h"
#include "ecs/Group.h"
#include "ecs/Systems.h"

namespace bix {

// Actions subscribed to a group's announcements; Unregister removes them again, which a subscriber
// must do before it is destroyed.
struct GroupAction {
    GroupBase& group;
    HandlerId onAdded;
    HandlerId onRemoved;
    void Unregister() const {
        group.OnEntityAdded.Remove(onAdded);
        group.OnEntityRemoved.Remove(onRemoved);
    }
};

struct MorvelExtension {
    // Subscribes each given action to the context's group of the matcher. Entities already in the
    // group are not announced.
    static GroupAction RegisterGroupAction(ContextBase& context, const MatcherBase& matcher, GroupChanged::Fn onAdded,
                                           GroupChanged::Fn onRemoved);
    // The first entity of the group's array, or nullptr when the group is empty.
    static Entity* FirstOrDefault(GroupBase& group);
    template <class TEntity>
    static TEntity* FirstOrDefault(Group<TEntity>& group) {
        return static_cast<TEntity*>(FirstOrDefault(static_cast<GroupBase&>(group)));
    }
};

struct SystemExtensions {
    // Tears the group down, then deactivates and clears its reactive systems; nothing for none.
    static void Destroy(Systems* systems);
    // Destroys the entity; nothing for none.
    static void SafeDestroy(Entity* entity);
};

}  // namespace bix
