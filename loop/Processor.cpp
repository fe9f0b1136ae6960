/*
 * Runs a tree of system groups that switch on and off as their collectors and parents allow. A
 * step first settles the enabled flags from the parent down, because a child reads its parent's
 * flag. It then initialises the groups that have become enabled and executes them.
 */
#include "loop/Processor.h"

namespace bix {

Processor::Processor(Contexts& contexts, ProcessorCollectors collectors)
    : _contexts(contexts), _singleCollector(std::move(collectors)) {}

Systems& Processor::Add(std::shared_ptr<ISystem> system) {
    // The child pointer is taken before the move empties the shared pointer; _processors keeps it
    // without owning it.
    if (auto* child = dynamic_cast<Processor*>(system.get())) {
        _processors.push_back(child);
        child->_parent = this;
    }
    return Systems::Add(std::move(system));
}

void Processor::Initialize() {
    if (_enabled && !_initialized) {
        _initialized = true;
        Systems::Initialize();
    }
    // Walked even when this group was initialised earlier, so a child enabled later still gets its
    // turn; _initialized makes repeated calls harmless.
    for (std::size_t i = 0; i < _processors.size(); ++i) _processors[i]->Initialize();
}

void Processor::Execute() {
    if (_enabled) Systems::Execute();
}

void Processor::Cleanup() {
    if (_enabled) Systems::Cleanup();
}

void Processor::TearDown() { Disable(); }

void Processor::Step() {
    Validate();
    Initialize();
    Execute();
}

void Processor::Validate() {
    InternalValidate();
    for (std::size_t i = 0; i < _processors.size(); ++i) _processors[i]->Validate();
}

void Processor::InternalValidate() {
    _singleCollector.Execute();
    const bool valid = _singleCollector.IsValid() && (_parent == nullptr || _parent->_enabled);
    _singleCollector.Changed(false);
    if (valid && !_enabled) {
        _enabled = true;
        ActivateReactiveSystems();
    } else if (!valid && _enabled) {
        Disable();
    }
}

void Processor::ActivateReactiveSystems() {
    if (!_enabled) return;
    const auto& systems = executeSystems();
    for (std::size_t i = 0; i < systems.size(); ++i) {
        IExecuteSystem* system = systems[i];
        if (auto* reactive = dynamic_cast<IReactiveSystem*>(system)) reactive->Activate();
        // Tested before Systems, because a Processor is one too and would otherwise be activated
        // even while disabled.
        if (auto* child = dynamic_cast<Processor*>(system)) {
            child->ActivateReactiveSystems();
        } else if (auto* group = dynamic_cast<Systems*>(system)) {
            group->Systems::ActivateReactiveSystems();
        }
    }
}

void Processor::Enable() {
    _enabled = true;
    ActivateReactiveSystems();
}

void Processor::Disable() {
    _enabled = false;
    Systems::ClearReactiveSystems();
    Systems::DeactivateReactiveSystems();
    // A group disabled before its first initialisation has nothing to tear down.
    if (_initialized) {
        Systems::TearDown();
        _initialized = false;
    }
}

void PlayModeExecutor::Update(Contexts&, Processor& systems) { systems.Step(); }

}  // namespace bix
