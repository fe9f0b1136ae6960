/*
 * Walks entities of the Scena context on each execution, running trigger actions first and driving
 * reactive objects after them. Both systems share one walk: the group is copied and retained, the
 * enabled entities are visited, and the copy is released even if a visit throws. Components are
 * checked again at each visit, because an earlier one may have removed them.
 */
#include "loop/ScenaUIFeature.h"

#include <memory>

#include "generated/Contexts.h"

namespace bix {

namespace detail {
void ScenaGroupWalker::Retain() {
    _group.GetEntities(_buffer);
    for (ScenaEntity* entity : _buffer) entity->Retain(this);
}

void ScenaGroupWalker::Release() noexcept {
    for (ScenaEntity* entity : _buffer) entity->Release(this);
    _buffer.clear();
}
}  // namespace detail

EventTriggerInvokerSystem::EventTriggerInvokerSystem(Contexts& contexts)
    : detail::ScenaGroupWalker(contexts.scena(), ScenaMatcher::EventCollector()) {}

void EventTriggerInvokerSystem::Execute() {
    Walk([](ScenaEntity& entity) {
        if (!entity.hasEventCollector()) return;
        ISafeCollector* collector = entity.eventCollector()->Collector;
        if (collector == nullptr || !collector->Changed()) return;
        // Merging comes first, so the action runs against the merged collector.
        collector->MergeEntities();
        if (entity.hasOnTriggerAction()) entity.onTriggerAction()->OnTriggerAction();
    });
}

ReactiveUIInvokerSystem::ReactiveUIInvokerSystem(Contexts& contexts)
    : detail::ScenaGroupWalker(contexts.scena(), ScenaMatcher::Reactive()) {}

void ReactiveUIInvokerSystem::Execute() {
    Walk([](ScenaEntity& entity) {
        if (!entity.hasReactive()) return;
        if (IReactiveUI* reactive = entity.reactive()->Value) reactive->ManageLifecycle();
    });
}

ScenaUIFeature::ScenaUIFeature(Contexts& contexts) {
    Add(std::make_shared<EventTriggerInvokerSystem>(contexts));
    Add(std::make_shared<ReactiveUIInvokerSystem>(contexts));
}

}  // namespace bix
