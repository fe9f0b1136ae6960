#pragma once

// The lines a world has logged about its content. A template spawned at every shot or a scene
// loaded again at every death would repeat what is wrong in it each time: each line is logged once
// per world. So is a failure that a pass of the frame meets at every frame (a hook that throws
// each time it runs): its repeats are counted, and their count is written when the world ends.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {

class ContentReports final : public WorldModule {
public:
    explicit ContentReports(World&) {}
    ~ContentReports() override;
    static ContentReports& of(World& world) { return world.module<ContentReports>(); }

    // Whether the line is new to this world; it is remembered.
    bool first(const std::string& line);
    // The line as a warning or an error, when it is new to this world.
    void warning(const std::string& line, const EngineObject* context = nullptr);
    void error(const std::string& line, const EngineObject* context = nullptr);
    // Forgets the lines logged: each is logged again when next met.
    void forget() { _lines.clear(); }

    // A failure of the frame's passes: written whole the first time it is met (with that context);
    // each later one is only counted.
    void repeating(LogLevel level, std::string_view message, const EngineObject* context = nullptr);
    // For each failure met again since it was written, one line with its first line and the count
    // of its repeats; the counts start again from 0. Called when the world ends.
    void writeRepeats();

private:
    struct Repeated {
        LogLevel level = LogLevel::Error;
        std::string summary;  // the message's first line and the object it concerned
        std::size_t repeats = 0;
    };
    std::set<std::string, std::less<>> _lines;
    std::map<std::string, Repeated, std::less<>> _failures;  // by message and object
};

}  // namespace engine
