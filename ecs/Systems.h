#pragma once

#include <memory>
#include <string>
#include <vector>

namespace bix {

// System interfaces; a system implements any combination of them.
class ISystem {
public:
    virtual ~ISystem() = default;
};

class IInitializeSystem : public virtual ISystem {
public:
    virtual void Initialize() = 0;
};

class IExecuteSystem : public virtual ISystem {
public:
    virtual void Execute() = 0;
};

class ICleanupSystem : public virtual ISystem {
public:
    virtual void Cleanup() = 0;
};

class ITearDownSystem : public virtual ISystem {
public:
    virtual void TearDown() = 0;
};

class IReactiveSystem : public virtual IExecuteSystem {
public:
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual void Clear() = 0;
};

// An ordered group of systems. Each pass calls its systems in insertion order, walking by position
// and re-reading the length, so a system added during a pass runs in that pass. Tear-down runs in
// insertion order too. The group holds every added system for its own whole life.
class Systems : public IInitializeSystem, public IExecuteSystem, public ICleanupSystem, public ITearDownSystem {
public:
    Systems() = default;
    Systems(const Systems&) = delete;
    Systems& operator=(const Systems&) = delete;

    // Appends the system to the list of every interface it implements; nothing for none.
    virtual Systems& Add(std::shared_ptr<ISystem> system);

    void Initialize() override;
    void Execute() override;
    void Cleanup() override;
    void TearDown() override;

    // For every reactive system among the execute systems, and recursively for nested groups, in
    // the order they were added.
    void ActivateReactiveSystems();
    void DeactivateReactiveSystems();
    void ClearReactiveSystems();

protected:
    const std::vector<IExecuteSystem*>& executeSystems() const noexcept { return _executeSystems; }

private:
    void ForEachReactive(void (IReactiveSystem::*op)(), void (Systems::*recurse)());

    std::vector<std::shared_ptr<ISystem>> _held;
    std::vector<IInitializeSystem*> _initializeSystems;
    std::vector<IExecuteSystem*> _executeSystems;
    std::vector<ICleanupSystem*> _cleanupSystems;
    std::vector<ITearDownSystem*> _tearDownSystems;
};

// A named group of systems; the name only documents the tree.
class Feature : public Systems {
public:
    Feature() = default;
    explicit Feature(const std::string&) {}
};

}  // namespace bix
