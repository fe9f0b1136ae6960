#pragma once

#include <deque>
#include <stdexcept>

#include "framework/extensions/RandomSource.h"

namespace bix::testing {

// A random source that replays scripted draws and records the ranges it was asked for; installed for the
// lifetime of the object.
class ScriptedRandom final : public IRandomSource {
public:
    ScriptedRandom() : _previous(ExtensionRandom::SetSource(this)) {}
    ~ScriptedRandom() override { ExtensionRandom::SetSource(_previous); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    std::deque<int> ints;
    std::deque<float> floats;  // used by both Range(float, float) and Value()
    int intDraws = 0;
    int floatDraws = 0;
    struct IntRange {
        int min, max;
    };
    std::deque<IntRange> intRanges;

    int Range(int min, int max) override {
        ++intDraws;
        intRanges.push_back({min, max});
        if (ints.empty()) throw std::logic_error("no scripted integer draw left");
        const int v = ints.front();
        ints.pop_front();
        return v;
    }
    float Range(float, float) override { return nextFloat(); }
    float Value() override { return nextFloat(); }

private:
    float nextFloat() {
        ++floatDraws;
        if (floats.empty()) throw std::logic_error("no scripted float draw left");
        const float v = floats.front();
        floats.pop_front();
        return v;
    }
    IRandomSource* _previous;
};

}  // namespace bix::testing
