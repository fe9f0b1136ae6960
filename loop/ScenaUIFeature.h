#pragma once

#include <vector>

#include "ecs/Object.h"
#include "ecs/SafeCollector.h"
#include "ecs/Systems.h"
#include "generated/contexts/scena/ScenaContext.h"

namespace bix {

class Contexts;

namespace detail {
// Walks a copy of a Scena group's members, each retained for the walk, so that what is run may
// create or destroy Scena entities: a new one waits for the next walk, a destroyed one is skipped
// (it has lost its components) and cannot be reused while the walk holds it.
class ScenaGroupWalker : public Object {
protected:
    ScenaGroupWalker(ScenaContext& scena, const Matcher<ScenaEntity>& matcher) : _group(scena.GetGroup(matcher)) {}
    template <class Visit>
    void Walk(Visit visit);

private:
    void Retain();
    void Release() noexcept;

    Group<ScenaEntity>& _group;
    std::vector<ScenaEntity*> _buffer;
};

template <class Visit>
void ScenaGroupWalker::Walk(Visit visit) {
    Retain();
    try {
        for (ScenaEntity* entity : _buffer) {
            if (entity->isEnabled()) visit(*entity);
        }
    } catch (...) {
        Release();
        throw;
    }
    Release();
}
}  // namespace detail

// Once per frame, for every event trigger in group order: when its collector changed, merge it,
// then run the trigger's action. Collectors that gathered nothing are left alone.
class EventTriggerInvokerSystem final : public detail::ScenaGroupWalker, public IExecuteSystem {
public:
    explicit EventTriggerInvokerSystem(Contexts& contexts);
    void Execute() override;
};

// Once per frame, drives every reactive object of the Scena context in group order.
class ReactiveUIInvokerSystem final : public detail::ScenaGroupWalker, public IExecuteSystem {
public:
    explicit ReactiveUIInvokerSystem(Contexts& contexts);
    void Execute() override;
};

// The event-trigger invoker, then the reactive-object invoker.
class ScenaUIFeature final : public Feature {
public:
    explicit ScenaUIFeature(Contexts& contexts);
};

}  // namespace bix
