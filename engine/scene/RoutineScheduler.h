#pragma once

// Keeps the started routines, resumes them in the frame's routine and end-of-frame passes and
// stops them with their host. Warm passes allocate nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/FrameClock.h"
#include "engine/core/Object.h"
#include "engine/scene/Routine.h"

namespace engine {

class Script;

enum class RoutineWait : std::uint8_t { Running, NextFrame, EndOfFrame, Routine, Waitable, Ended };

struct RoutineRecord {
    RoutineScheduler* scheduler = nullptr;
    Routine::Handle coroutine;
    ObjectId host;
    std::uint32_t slot = 0;
    std::uint32_t generation = 1;
    RoutineWait wait = RoutineWait::Ended;
    std::uint64_t waitStamp = 0;   // frame of a NextFrame wait
    std::uint32_t waitSerial = 0;  // tells a queue entry from a later wait of the same record
    RoutineHandle waitingFor;
    const Waitable* waitable = nullptr;
    std::shared_ptr<const Waitable> keepWaitable;
    bool resuming = false;
    bool stopRequested = false;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(const FrameClock& clock) : _clock(&clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step at once; the handle is empty when the routine ended in that step.
    RoutineHandle start(Script& host, Routine routine);
    void stop(RoutineHandle handle);
    void stopAll(const Script& host);
    bool running(RoutineHandle handle) const { return find(handle) != nullptr; }
    int activeCount() const { return _active; }
    // Room for `routines` routines at once: records made ahead and every queue sized, so that
    // starting, waiting and ending them allocates nothing (their frames come from Routine's pool).
    void reserve(int routines);
    int countFor(const Script& host) const;

    // Routine pass: NextFrame waits from earlier frames, finished waitables.
    void runFramePass();
    // End-of-frame pass: every EndOfFrame wait made before it.
    void runEndOfFramePass();

    // Awaiter side.
    void waitNextFrame(RoutineRecord& r);
    void waitEndOfFrame(RoutineRecord& r);
    void waitRoutine(RoutineRecord& r, RoutineHandle target);
    void waitWaitable(RoutineRecord& r, const Waitable* target, std::shared_ptr<const Waitable> keep);
    RoutineHandle startNested(RoutineRecord& parent, Routine routine);

private:
    struct Entry {
        std::uint32_t slot;
        std::uint32_t serial;
    };
    RoutineRecord* find(RoutineHandle h) const;
    RoutineRecord* entryRecord(const Entry& e, RoutineWait wait) const;
    void resume(RoutineRecord& r);
    void finish(RoutineRecord& r);
    void release(RoutineRecord& r);
    RoutineHandle handleOf(const RoutineRecord& r) { return {this, r.slot, r.generation}; }

    const FrameClock* _clock;
    std::vector<std::unique_ptr<RoutineRecord>> _records;
    std::vector<std::uint32_t> _free;
    std::vector<Entry> _nextFrame;
    std::vector<Entry> _endOfFrame;
    std::vector<Entry> _waitables;
    std::vector<Entry> _processing;
    std::vector<std::uint32_t> _waiters;
    int _active = 0;
};

}  // namespace engine
