#pragma once
// Snapshots of View groups in pooled lists, so that a walk may change the group it came from.

#include "framework/pools/DisposableListPool.h"
#include "generated/contexts/view/ViewContext.h"

namespace bix {

struct ViewGroupExtension {
    // The group's current members in a list from the pool; the caller disposes of it once.
    static DisposableList<ViewEntity*>* GetEntitiesPooled(Group<ViewEntity>& group) {
        DisposableList<ViewEntity*>* list = DisposableListPool<ViewEntity*>::Get();
        group.GetEntities(*list);
        return list;
    }
};

}  // namespace bix
