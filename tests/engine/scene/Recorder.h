#pragma once

// A script that writes each hook it receives into a shared journal.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace engine::test {

struct Journal {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    // Lines since the last call, joined by spaces.
    std::string take() {
        std::string out;
        for (const auto& l : lines) out += (out.empty() ? "" : " ") + l;
        lines.clear();
        return out;
    }
};

class Recorder : public Script {
public:
    Recorder(Journal& journal, std::string tag) : _journal(journal), _tag(std::move(tag)) {}
    std::function<void(Recorder&)> duringFrame;  // optional action inside onFrame
    std::function<void(Recorder&)> duringWake;
    std::function<void(Recorder&)> duringRemoved;

protected:
    void onWake() override {
        note("wake");
        if (auto f = duringWake) f(*this);
    }
    void onSwitchOn() override { note("on"); }
    void onSwitchOff() override { note("off"); }
    void onBegin() override { note("begin"); }
    void onFrame() override {
        note("frame");
        if (auto f = duringFrame) f(*this);  // a copy: the action may replace itself
    }
    void onLateFrame() override { note("late"); }
    void onFixedStep() override { note("fixed"); }
    void onRemoved() override {
        note("removed");
        if (auto f = duringRemoved) f(*this);
    }
    void onAppPause(bool paused) override { note(paused ? "pause" : "resume"); }
    void onAppQuit() override { note("quit"); }

private:
    void note(const char* hook) { _journal.add(_tag.empty() ? std::string(hook) : _tag + "." + hook); }
    Journal& _journal;
    std::string _tag;
};

}  // namespace engine::test
