// Members of the generated InputContext, included inside its class body; defined in
// InputContextExtras.cpp.

// The one movement entity: made on first need, kept while it exists.
::bix::InputEntity* getMovementEntity();
