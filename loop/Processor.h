#pragma once

#include <memory>
#include <vector>

#include "ecs/SingleEntityCollector.h"
#include "ecs/Systems.h"

namespace bix {

class Contexts;

// The single-entity collectors that decide whether a processor may run; an empty list means
// always valid (bounded only by the parent).
using ProcessorCollectors = std::vector<std::shared_ptr<ISingleEntityCollector>>;

// A group of systems that switches itself on and off. It is enabled while its collectors hold and
// its parent processor is enabled. Enabling activates its reactive systems; disabling clears and
// deactivates them and tears its systems down, so the next enabling initialises them afresh and
// nothing that happened while it was off is seen.
//
// A concrete kind passes its collectors to the constructor (made from the contexts only), then
// adds its systems and child processors in the order they are to run.
class Processor : public Feature {
public:
    // Adds a child processor to the tree (it is validated after this one) and, like any system,
    // to the lists of the group.
    Systems& Add(std::shared_ptr<ISystem> system) override;

    // Initialises this processor when enabled and not yet initialised, then each child processor.
    void Initialize() override;
    // Only while enabled.
    void Execute() override;
    void Cleanup() override;
    // Disables the processor.
    void TearDown() override;

    // One frame of the subtree: validate, initialise where needed, execute. Cleanup is the
    // caller's separate call.
    virtual void Step();

    // Decides this processor, then each child processor depth first (a parent before its children).
    void Validate();
    // Refreshes the collectors and switches the processor on or off by them and by its parent.
    void InternalValidate();
    // Activates the reactive systems of an enabled processor; a disabled child processor is
    // skipped with its whole subtree, a plain nested group is activated entirely.
    void ActivateReactiveSystems();

    void SetParent(Processor* parent) noexcept { _parent = parent; }
    Processor* parent() const noexcept { return _parent; }
    bool enabled() const noexcept { return _enabled; }
    bool initialized() const noexcept { return _initialized; }
    // The child processors, in the order they were added.
    const std::vector<Processor*>& Processors() const noexcept { return _processors; }
    // The collectors given at construction (empty for none).
    const ProcessorCollectors& GetCollector() const noexcept { return _singleCollector.collectors(); }
    Contexts& contexts() const noexcept { return _contexts; }

protected:
    explicit Processor(Contexts& contexts, ProcessorCollectors collectors = {});

    void Enable();
    void Disable();

private:
    Processor* _parent = nullptr;
    Contexts& _contexts;
    bool _enabled = true;
    bool _initialized = false;
    SingleEntityCollectorArrayIterator _singleCollector;
    std::vector<Processor*> _processors;
};

// Drives a processor tree.
class Executor {
public:
    virtual ~Executor() = default;
    virtual void Update(Contexts& contexts, Processor& systems) = 0;
};

// Steps the tree once per update; the contexts are not used.
class PlayModeExecutor final : public Executor {
public:
    void Update(Contexts& contexts, Processor& systems) override;
};

}  // namespace bix
