// Any bytes as the player's entity template in an in-memory copy of the shipped content: level 0
// starts with it and is played for a second with scripted touches (the stick walks, flies and
// is let go; the right half of the screen is tapped to shoot). Whatever the template holds, the
// game neither crashes nor breaks a sanitizer's rule; what it says about the template is its own
// business. The seeds are the shipped templates (tools/make_fuzz_seeds.py copies them).
//
// The game boots once, headless, into level 0 with the shipped templates, as `--level 0` does.
// For each input the templates are read again from the copy, the input in the player's place,
// and level 0 is asked for anew (tests/fuzz/FuzzedLevel.h).

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "tests/fuzz/FuzzedLevel.h"

namespace {
// Frames played: a second, so that an input takes a fifth of a second in the fuzz build.
constexpr int kPlayFrames = 60;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setStderrEnabled(false);
    static fuzzing::FuzzedLevel game("level0", 0);
    game.Replace("Generated/Database/Player.json", "Generated/Database/Player",
                 std::string(reinterpret_cast<const char*>(data), size));
    game.ReadTemplatesAgain();
    game.Play(0, kPlayFrames);
    return 0;
}
