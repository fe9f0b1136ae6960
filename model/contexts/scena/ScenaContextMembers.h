// Members of the generated ScenaContext, included inside its class body; defined in
// ScenaContextExtras.cpp.

// A new entity holding the collector and the action that a trigger invoker runs for it.
::bix::ScenaEntity* CreateEventTriggerEntity(::bix::ISafeCollector* collector, const ::bix::Action& onTriggerAction);
