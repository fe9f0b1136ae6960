#pragma once

// The lines a world has logged about its content. A template spawned at every shot or a scene
// loaded again at every death would repeat what is wrong in it each time: each line is logged once
// per world.

#include <set>
#include <string>

#include "engine/scene/World.h"

namespace engine {

class ContentReports final : public WorldModule {
public:
    explicit ContentReports(World&) {}
    static ContentReports& of(World& world) { return world.module<ContentReports>(); }

    // Whether the line is new to this world; it is remembered.
    bool first(const std::string& line);
    // The line as a warning or an error, when it is new to this world.
    void warning(const std::string& line, const EngineObject* context = nullptr);
    void error(const std::string& line, const EngineObject* context = nullptr);
    // Forgets the lines logged: each is logged again when next met.
    void forget() { _lines.clear(); }

private:
    std::set<std::string, std::less<>> _lines;
};

}  // namespace engine
