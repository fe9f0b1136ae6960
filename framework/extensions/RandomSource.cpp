#include "framework/extensions/RandomSource.h"

#include <random>

namespace bix {
namespace {

class DefaultRandomSource final : public IRandomSource {
public:
    float Range(float min, float max) override {
        if (!(min < max)) return min;
        // Both bounds included: draw over [0, 1] and scale.
        return min + (max - min) * Value();
    }
    int Range(int min, int max) override {
        if (max <= min) return min;
        std::uniform_int_distribution<int> d(min, max - 1);
        return d(engine_);
    }
    float Value() override {
        std::uniform_int_distribution<std::uint32_t> d(0, kSteps);
        return static_cast<float>(d(engine_)) / static_cast<float>(kSteps);
    }

private:
    static constexpr std::uint32_t kSteps = 1u << 24;
    std::mt19937 engine_{std::random_device{}()};
};

IRandomSource*& installed() {
    static IRandomSource* source = nullptr;
    return source;
}

IRandomSource& current() {
    static DefaultRandomSource fallback;
    IRandomSource* s = installed();
    return s != nullptr ? *s : fallback;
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
