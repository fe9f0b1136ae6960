/*
 * Convenience calls over groups, systems and entities that bundle subscription, first-member
 * lookup and teardown, with null checks on the pointers to destroy.
 */
#include "ecs/MorvelExtension.h"

namespace bix {

GroupAction MorvelExtension::RegisterGroupAction(ContextBase& context, const MatcherBase& matcher,
                                                 GroupChanged::Fn onAdded, GroupChanged::Fn onRemoved) {
    GroupBase& group = context.GetGroup(matcher);
    // The action holds a reference to the group, so it must not be used after the group is gone.
    // An empty callback leaves its id default-constructed.
    GroupAction action{group, {}, {}};
    if (onAdded) action.onAdded = group.OnEntityAdded.Add(std::move(onAdded));
    if (onRemoved) action.onRemoved = group.OnEntityRemoved.Add(std::move(onRemoved));
    return action;
}

Entity* MorvelExtension::FirstOrDefault(GroupBase& group) {
    if (group.count() <= 0) return nullptr;
    return group.GetEntities()[0];
}

void SystemExtensions::Destroy(Systems* systems) {
    if (!systems) return;
    systems->TearDown();
    systems->DeactivateReactiveSystems();
    systems->ClearReactiveSystems();
}

void SystemExtensions::SafeDestroy(Entity* entity) {
    if (entity) entity->Destroy();
}

}  // namespace bix
