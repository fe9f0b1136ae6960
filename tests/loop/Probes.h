#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ecs/ReactiveSystem.h"
#include "generated/Contexts.h"
#include "loop/Processor.h"

namespace bix::testing {

// One shared journal of the calls the systems of a test receive, as "name.I", "name.E", ...
struct Journal {
    std::vector<std::string> lines;
    std::string Take() {
        std::string out;
        for (const auto& line : lines) out += (out.empty() ? "" : " ") + line;
        lines.clear();
        return out;
    }
};

// A system of every kind that writes each call into the journal.
class ProbeSystem final : public IInitializeSystem,
                          public IExecuteSystem,
                          public ICleanupSystem,
                          public ITearDownSystem {
public:
    ProbeSystem(Journal& journal, std::string name) : _journal(journal), _name(std::move(name)) {}
    void Initialize() override { _journal.lines.push_back(_name + ".I"); }
    void Execute() override { _journal.lines.push_back(_name + ".E"); }
    void Cleanup() override { _journal.lines.push_back(_name + ".C"); }
    void TearDown() override { _journal.lines.push_back(_name + ".T"); }

private:
    Journal& _journal;
    std::string _name;
};

// Gathers the Game entities that gain Alien, as the processor lets it see them.
class AlienWatcher final : public UnfilteredReactiveSystem<GameEntity> {
public:
    explicit AlienWatcher(Contexts& contexts)
        : UnfilteredReactiveSystem<GameEntity>(CreateCollector(contexts.game(), GameMatcher::Alien())) {}
    std::vector<GameEntity*> seen;

protected:
    void Execute(const std::vector<GameEntity*>& entities) override {
        seen.insert(seen.end(), entities.begin(), entities.end());
    }
};

// A processor built from a list of collectors, holding what the test adds.
class TestProcessor final : public Processor {
public:
    explicit TestProcessor(Contexts& contexts, ProcessorCollectors collectors = {})
        : Processor(contexts, std::move(collectors)) {}
};

// A processor valid while the Meta flag of the matcher exists.
inline std::shared_ptr<TestProcessor> WhileFlag(Contexts& contexts, const Matcher<MetaEntity>& flag) {
    return std::make_shared<TestProcessor>(contexts,
                                           ProcessorCollectors{CreateSingleEntityCollector(contexts.meta(), flag)});
}

}  // namespace bix::testing
