/*
 * Sorts memory readings into a warm-up peak and a later peak, switching over once the memory
 * settles or the latest end is reached.
 */
#include "app/SoakMemory.h"

#include <algorithm>

namespace bix {

// For 100 frames, 100 - 600 is negative, so the outer max makes both ends 20.
SoakMemory::SoakMemory(int frames)
    : _frames(frames),
      _earliest(frames / kWarmUpShare),
      _latest(std::max(_earliest, std::min(kLatestWarmUpEnd, frames - kSettledFrames))) {}

bool SoakMemory::readsAt(int frame) const {
    return frame % kReadEvery == 0 || frame == _earliest || frame == _latest || frame == _frames;
}

void SoakMemory::reading(int frame, std::size_t resident) {
    if (_end != 0) {
        _laterPeak = std::max(_laterPeak, resident);
        return;
    }
    if (resident > _warmPeak) {
        _warmPeak = resident;
        _risenAt = frame;
    }
    // Only a higher reading restarts the count: with the last rise at 1400, the warm-up can end at
    // 2000.
    if (frame >= _earliest && (frame - _risenAt >= kSettledFrames || frame >= _latest)) _end = frame;
}

}  // namespace bix
