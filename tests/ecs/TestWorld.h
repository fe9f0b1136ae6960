#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ecs/Context.h"

namespace bix::testing {

// A data component with one number and one text, so pooled reuse and copies show.
struct ValueComponent : IComponent {
    int value = 0;
    std::string label;
    std::string ToString() const override { return "Value(" + std::to_string(value) + ")"; }
};

struct FlagComponent : IComponent {};

inline const ComponentType kValueType = ComponentType::Of<ValueComponent>("Value");
inline const ComponentType kFlagType = ComponentType::Of<FlagComponent>("Flag");

class TestEntity : public Entity {};

// A context of `data` value components named D0.. and `flags` flag components named F0..
struct TestWorld {
    explicit TestWorld(int data, int flags, bool safeCounters = true, std::string name = "Test") {
        std::vector<std::string> names;
        std::vector<const ComponentType*> types;
        for (int i = 0; i < data; ++i) {
            names.push_back("D" + std::to_string(i));
            types.push_back(&kValueType);
        }
        for (int k = 0; k < flags; ++k) {
            names.push_back("F" + std::to_string(k));
            types.push_back(&kFlagType);
            flagObjects.push_back(std::make_unique<FlagComponent>());
            flagPointers.push_back(flagObjects.back().get());
        }
        info = std::make_shared<ContextInfo>(name, names, types);
        ContextBase::AercFactory counters;
        if (!safeCounters) counters = [](Entity*) { return std::make_unique<UnsafeAERC>(); };
        context = std::make_unique<Context<TestEntity>>(data + flags, flagPointers, 0, info, counters);
    }

    TestEntity* Create() { return context->CreateEntity(); }

    // Attaches a pooled (or new) value component through the typed-layer path.
    static ValueComponent* AddValue(Entity& e, int index, int value) {
        auto* c = e.CreateNonFlagComponent<ValueComponent>(index, kValueType);
        c->value = value;
        e.AddNonFlagComponent(index, c);
        return c;
    }
    static ValueComponent* ReplaceValue(Entity& e, int index, int value) {
        auto* c = e.CreateNonFlagComponent<ValueComponent>(index, kValueType);
        c->value = value;
        e.ReplaceComponent(index, c);
        return c;
    }

    std::vector<std::unique_ptr<FlagComponent>> flagObjects;
    std::vector<IComponent*> flagPointers;
    std::shared_ptr<ContextInfo> info;
    std::unique_ptr<Context<TestEntity>> context;
};

// Records entity events as short lines ("added 3", "removed 5", "replaced 2").
struct EventLog {
    std::vector<std::string> lines;
    void Watch(Entity& e) {
        e.OnComponentAdded().Add(
            [this](Entity*, int i, IComponent*) { lines.push_back("added " + std::to_string(i)); });
        e.OnComponentRemoved().Add(
            [this](Entity*, int i, IComponent*) { lines.push_back("removed " + std::to_string(i)); });
        e.OnComponentReplaced().Add(
            [this](Entity*, int i, IComponent*, IComponent*) { lines.push_back("replaced " + std::to_string(i)); });
    }
};

// An owner with a fixed text, for retain and release.
struct NamedOwner : Object {
    explicit NamedOwner(std::string n) : name(std::move(n)) {}
    std::string ToString() const override { return name; }
    std::string name;
};

}  // namespace bix::testing
