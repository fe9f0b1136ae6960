#pragma once

// What a soak makes of its readings of the resident memory: when its warm-up ends and whether the
// memory grew past the bound afterwards.

#include <cstddef>

namespace bix {

class SoakMemory {
public:
    // The warm-up lasts the first fifth of the run at least (20 000 frames of a full run, over five
    // minutes of play, in which the player dies and the level is loaded again): caches, pools and
    // the allocator's arenas reach their working size.
    static constexpr int kWarmUpShare = 5;
    // A level whose memory still rose in the last 600 frames of that fifth has not settled yet (a
    // level of many objects takes a few thousand frames): its warm-up goes on until the memory has
    // not risen for 600 frames, but ends by frame 3 000 at the latest and leaves 600 frames at
    // least to be measured, so that a leak, which never settles, is still measured.
    static constexpr int kSettledFrames = 600;
    static constexpr int kLatestWarmUpEnd = 3000;
    // Afterwards the resident memory may rise this far above its highest warm-up reading, about a
    // tenth of what level 0 holds: room for the allocator's fragmentation and for pages first touched
    // late (a path or a sound played late). A leak of 30 bytes a frame over the 80 000 measured frames
    // of a full run goes past it (a 40-byte leak grows it by 4 MiB), as does a level's scene objects or
    // textures lost at each reload within a few reloads. A short run catches only the large leaks.
    static constexpr std::size_t kBound = 2u << 20;
    static constexpr int kReadEvery = 50;  // frames between readings of the resident memory

    explicit SoakMemory(int frames);

    // The first frame the warm-up may end at, and the last.
    int earliestWarmUpEnd() const { return _earliest; }
    int latestWarmUpEnd() const { return _latest; }

    // Whether the memory is read after that frame of the run: every kReadEvery frames, at the ends
    // the warm-up may have and at the run's last frame.
    bool readsAt(int frame) const;
    // A reading of the resident memory after `frame` (frames in ascending order).
    void reading(int frame, std::size_t resident);
    // The frame the warm-up ended at; 0 while it lasts.
    int warmUpEnd() const { return _end; }
    std::size_t warmPeak() const { return _warmPeak; }
    std::size_t laterPeak() const { return _laterPeak; }
    // Whether the memory rose beyond the bound over the warm-up's highest reading.
    bool grewPastBound() const { return _laterPeak > _warmPeak + kBound; }

private:
    int _frames;
    int _earliest;
    int _latest;
    int _end = 0;
    int _risenAt = 0;  // the frame of the warm-up's highest reading
    std::size_t _warmPeak = 0;
    std::size_t _laterPeak = 0;
};

}  // namespace bix
