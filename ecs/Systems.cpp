/*
 * Sorts each added system into one list per phase and replays those lists on request. The phase
 * lists hold raw pointers, kept valid by the shared pointers in _held. A group implements the
 * phase interfaces itself, so a nested group is run like any other entry.
 */
#include "ecs/Systems.h"

namespace bix {

Systems& Systems::Add(std::shared_ptr<ISystem> system) {
    if (!system) return *this;
    // The tests are independent: a system with Execute and Cleanup lands in both lists, and one
    // added twice runs twice per pass.
    if (auto* s = dynamic_cast<IInitializeSystem*>(system.get())) _initializeSystems.push_back(s);
    if (auto* s = dynamic_cast<IExecuteSystem*>(system.get())) _executeSystems.push_back(s);
    if (auto* s = dynamic_cast<ICleanupSystem*>(system.get())) _cleanupSystems.push_back(s);
    if (auto* s = dynamic_cast<ITearDownSystem*>(system.get())) _tearDownSystems.push_back(s);
    // Comes last because the move empties the pointer that the casts read.
    _held.push_back(std::move(system));
    return *this;
}

void Systems::Initialize() {
    for (std::size_t i = 0; i < _initializeSystems.size(); ++i) _initializeSystems[i]->Initialize();
}

void Systems::Execute() {
    for (std::size_t i = 0; i < _executeSystems.size(); ++i) _executeSystems[i]->Execute();
}

void Systems::Cleanup() {
    for (std::size_t i = 0; i < _cleanupSystems.size(); ++i) _cleanupSystems[i]->Cleanup();
}

void Systems::TearDown() {
    for (std::size_t i = 0; i < _tearDownSystems.size(); ++i) _tearDownSystems[i]->TearDown();
}

// Applies one switch to every reactive system among the execute systems and, in place, to nested groups.
void Systems::ForEachReactive(void (IReactiveSystem::*op)(), void (Systems::*recurse)()) {
    for (std::size_t i = 0; i < _executeSystems.size(); ++i) {
        if (auto* reactive = dynamic_cast<IReactiveSystem*>(_executeSystems[i])) (reactive->*op)();
        // A plain group is not an IReactiveSystem, so it needs its own test to pass the switch
        // down.
        if (auto* nested = dynamic_cast<Systems*>(_executeSystems[i])) (nested->*recurse)();
    }
}

void Systems::ActivateReactiveSystems() {
    ForEachReactive(&IReactiveSystem::Activate, &Systems::ActivateReactiveSystems);
}

void Systems::DeactivateReactiveSystems() {
    ForEachReactive(&IReactiveSystem::Deactivate, &Systems::DeactivateReactiveSystems);
}

void Systems::ClearReactiveSystems() { ForEachReactive(&IReactiveSystem::Clear, &Systems::ClearReactiveSystems); }

}  // namespace bix
