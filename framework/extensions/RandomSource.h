#pragma once

namespace bix {

// The uniform generator every random helper of the extension library draws from. Both float bounds can be
// drawn; the integer range is half-open and gives min when it is empty.
class IRandomSource {
public:
    virtual ~IRandomSource() = default;
    virtual float Range(float min, float max) = 0;
    virtual int Range(int min, int max) = 0;
    virtual float Value() = 0;
};

namespace ExtensionRandom {

// Draws go to the installed source, or to the engine's global generator when none is installed.
float Range(float min, float max);
int Range(int min, int max);
float Value();

// Installs a source (nullptr restores the default) and returns the previous one.
IRandomSource* SetSource(IRandomSource* source) noexcept;

}  // namespace ExtensionRandom

}  // namespace bix
