#include "generated/contexts/scena/ScenaContext.h"

namespace bix {

ScenaEntity* ScenaContext::CreateEventTriggerEntity(ISafeCollector* collector, const Action& onTriggerAction) {
    ScenaEntity* entity = CreateEntity();
    entity->AddEventCollector(collector);
    entity->AddOnTriggerAction(onTriggerAction);
    return entity;
}

// "Owner.Method" of the bound action; an unbound action reads as an empty text.
std::string OnTriggerActionComponent::ToString() const {
    std::string text;
    AppendText(text);
    return text;
}

void OnTriggerActionComponent::AppendText(std::string& out) const {
    if (OnTriggerAction.ownerType().empty() && OnTriggerAction.method().empty()) return;
    out += OnTriggerAction.ownerType();
    out += '.';
    out += OnTriggerAction.method();
}

}  // namespace bix
