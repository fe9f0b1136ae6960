#include "framework/extensions/RandomSource.h"

#include "engine/core/Random.h"

namespace bix {
namespace {

// The engine's one global generator, which tests may replace with a word source of their own.
class EngineRandomSource final : public IRandomSource {
public:
    float Range(float min, float max) override { return engine::Random::range(min, max); }
    int Range(int min, int max) override { return engine::Random::range(min, max); }
    float Value() override { return engine::Random::value(); }
};

IRandomSource*& installed() {
    static IRandomSource* source = nullptr;
    return source;
}

IRandomSource& current() {
    static EngineRandomSource engineSource;
    IRandomSource* s = installed();
    return s != nullptr ? *s : engineSource;
}

}  // namespace

namespace ExtensionRandom {
float Range(float min, float max) { return current().Range(min, max); }
int Range(int min, int max) { return current().Range(min, max); }
float Value() { return current().Value(); }
IRandomSource* SetSource(IRandomSource* source) noexcept {
    IRandomSource* previous = installed();
    installed() = source;
    return previous;
}
}  // namespace ExtensionRandom

}  // namespace bix
