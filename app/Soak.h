#pragma once

// A long headless run of a level with scripted touches that watches the process's resident memory.

namespace engine {
class Engine;
class HeadlessBackend;
}  // namespace engine

namespace bix {

// Plays `frames` frames of the level started (`level`): the stick walks right and left and flies,
// the right half of the screen is tapped to attack, the fingers are let go; deaths and reloads are
// played through, and the last level's end message brings the game back to `level`. A line
// reports the resident memory at intervals. The warm-up lasts until the memory has settled, within
// the bounds of SoakMemory. Returns the exit code: 0, or 1 when the memory grew
// beyond the bound after the warm-up, the level never started, or the run ended early for another
// reason than a stop signal (SIGTERM, SIGINT), after which what was measured so far is reported.
int RunSoak(engine::Engine& engine, engine::HeadlessBackend& backend, int frames, int level);

}  // namespace bix
