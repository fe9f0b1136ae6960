/*
 * Runs the coroutines of scripts and recycles their frames. start() moves a routine into a record
 * and resumes it at once; when the body awaits, its awaiter finds the record through the promise
 * and files it under one kind of wait. A pass of the frame, or finish() of the routine waited for,
 * resumes it later, until it returns, throws or is stopped and its slot is freed. Handles and
 * queue entries left over from an ended routine are not hunted down: generation and waitSerial
 * show that they are out of date.
 */
#include "engine/scene/Routine.h"

#include <atomic>
#include <new>

#include "engine/core/Log.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// Freed routine frames by size class (multiples of 64 bytes up to 2 KiB), each class a list linked
// through the blocks themselves. Blocks are kept for reuse, never given back: their number is the
// most routines of a size alive at once. Larger frames go to the heap. The pool has static storage
// and a trivial destructor, so frames freed while the program ends still find it.
class FramePool {
public:
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kClasses = 32;

    void* take(std::size_t size) {
        const std::size_t c = classOf(size);
        if (c >= kClasses) return ::operator new(size);
        Lock lock(_busy);
        if (Block* b = _free[c]) {
            _free[c] = b->next;
            return b;
        }
        // The whole class size is allocated, not the size asked for, so that the block fits each
        // later frame of its class: a 200-byte frame falls in class 3 and gets 256 bytes.
        return ::operator new((c + 1) * kGrain);
    }
    void give(void* frame, std::size_t size) noexcept {
        const std::size_t c = classOf(size);
        if (c >= kClasses) {
            ::operator delete(frame);
            return;
        }
        Lock lock(_busy);
        Block* b = static_cast<Block*>(frame);
        b->next = _free[c];
        _free[c] = b;
    }

private:
    struct Block {
        Block* next;
    };
    // Routines run on the main thread; the lock only keeps a stray worker thread from breaking a list.
    struct Lock {
        explicit Lock(std::atomic_flag& f) : flag(f) {
            while (flag.test_and_set(std::memory_order_acquire)) {}
        }
        ~Lock() { flag.clear(std::memory_order_release); }
        std::atomic_flag& flag;
    };
    // Sizes 1 to 64 give class 0, 65 gives 1, 2048 gives 31, and 2049 gives 32, the first that
    // bypasses the pool.
    static constexpr std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

    Block* _free[kClasses] = {};
    std::atomic_flag _busy;
};

constinit FramePool g_frames;

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return g_frames.take(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { g_frames.give(frame, size); }

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = other._handle;
        other._handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

bool RoutineHandle::running() const { return _scheduler != nullptr && _scheduler->running(*this); }

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineRecord& r = *h.promise().record;
    r.scheduler->waitNextFrame(r);
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineRecord& r = *h.promise().record;
    r.scheduler->waitEndOfFrame(r);
}

bool RoutineAwaiter::await_suspend(Routine::Handle h) const {
    RoutineRecord& r = *h.promise().record;
    // Only the target's finish() looks for its waiters, so waiting on one that has already ended
    // would last forever; returning false lets the routine go on at once.
    if (!target.running()) return false;
    r.scheduler->waitRoutine(r, target);
    return true;
}

bool NestedRoutineAwaiter::await_suspend(Routine::Handle h) {
    RoutineRecord& r = *h.promise().record;
    // The nested routine runs its first step inside this call. An empty handle also comes back
    // when the host is gone or inactive, and the outer routine then simply goes on.
    started = r.scheduler->startNested(r, std::move(routine));
    if (!started.running()) return false;  // the nested routine ended in its first step
    r.scheduler->waitRoutine(r, started);
    return true;
}

void WaitableAwaiter::await_suspend(Routine::Handle h) const {
    RoutineRecord& r = *h.promise().record;
    r.scheduler->waitWaitable(r, target, keep);
}

// --- scheduler ---

RoutineScheduler::~RoutineScheduler() {
    for (auto& r : _records)
        if (r->coroutine) r->coroutine.destroy();
}

// Records already made count towards the total: with 5 present and 8 asked for, slots 5, 6 and 7
// are added. _processing is sized like the queues because it swaps buffers with them.
void RoutineScheduler::reserve(int routines) {
    if (routines <= 0) return;
    const auto n = static_cast<std::size_t>(routines);
    _records.reserve(n);
    _free.reserve(n);
    while (_records.size() < n) {
        _free.push_back(static_cast<std::uint32_t>(_records.size()));
        _records.push_back(std::make_unique<RoutineRecord>());
        _records.back()->generation = 1;
    }
    // A routine stopped and started again before the next pass waits there twice: its old entry
    // is only skipped by the pass.
    for (auto* queue : {&_nextFrame, &_endOfFrame, &_waitables, &_processing}) queue->reserve(2 * n);
    _waiters.reserve(n);
}

RoutineRecord* RoutineScheduler::find(RoutineHandle h) const {
    if (h._scheduler != this || h._slot >= _records.size()) return nullptr;
    RoutineRecord* r = _records[h._slot].get();
    if (r->generation != h._generation || r->wait == RoutineWait::Ended || r->stopRequested) return nullptr;
    return r;
}

RoutineHandle RoutineScheduler::start(Script& host, Routine routine) {
    if (!routine) return {};
    if (!host.sceneObject().activeInTree()) {
        Log::warning("A routine cannot start on an inactive object", &host);
        return {};
    }
    std::uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_records.size());
        _records.push_back(std::make_unique<RoutineRecord>());
        _records.back()->generation = 1;
    }
    RoutineRecord& r = *_records[slot];
    r.scheduler = this;
    r.slot = slot;
    r.coroutine = routine.release();
    r.coroutine.promise().record = &r;
    r.host = host.id();
    r.wait = RoutineWait::Running;
    r.stopRequested = false;
    r.waitable = nullptr;
    r.keepWaitable.reset();
    r.waitingFor = {};
    ++_active;
    // Taken before the first step, since a routine that ends in it raises the generation of its
    // record, and the slot may already serve another routine.
    const RoutineHandle handle = handleOf(r);
    resume(r);
    return running(handle) ? handle : RoutineHandle{};
}

RoutineHandle RoutineScheduler::startNested(RoutineRecord& parent, Routine routine) {
    auto* host = dynamic_cast<Script*>(EngineObject::lookup(parent.host));
    if (!host) return {};
    return start(*host, std::move(routine));
}

void RoutineScheduler::resume(RoutineRecord& r) {
    r.wait = RoutineWait::Running;
    // While this is set, stop() only leaves a request: a frame must not be destroyed under its own
    // running code, so the request is honoured after the step returns.
    r.resuming = true;
    r.coroutine.resume();
    r.resuming = false;
    if (r.coroutine.done() || r.stopRequested) finish(r);
}

void RoutineScheduler::finish(RoutineRecord& r) {
    if (std::exception_ptr error = r.coroutine.promise().error) {
        const EngineObject* host = EngineObject::lookup(r.host);
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::exception(e, host);
        } catch (...) {
            Log::error("A routine ended with an unknown exception", host);
        }
    }
    // Waiters hold the handle with the current generation, which release() raises, so it is copied
    // first. The error is read above for a like reason: it lives in the frame that release()
    // destroys.
    const RoutineHandle self = handleOf(r);
    release(r);
    // Routines waiting for this one go on now, in the order they started waiting.
    const std::size_t first = _waiters.size();
    for (auto& other : _records)
        if (other->wait == RoutineWait::Routine && other->waitingFor == self) _waiters.push_back(other->slot);
    // _waiters is a stack shared by nested calls, since a resumed waiter may end and call finish()
    // itself. With two waiters here the range is 0 to 2; a nested call starts at 2 and cuts the
    // list back to 2.
    const std::size_t last = _waiters.size();
    for (std::size_t i = first; i < last; ++i) {
        RoutineRecord& w = *_records[_waiters[i]];
        if (w.wait == RoutineWait::Routine && w.waitingFor == self && !w.stopRequested) resume(w);
    }
    _waiters.resize(first);
}

void RoutineScheduler::release(RoutineRecord& r) {
    if (r.coroutine) r.coroutine.destroy();
    r.coroutine = {};
    r.wait = RoutineWait::Ended;
    r.keepWaitable.reset();
    r.waitable = nullptr;
    // A handle to slot 3 with generation 1 no longer matches once this makes it 2; the raised
    // serial does the same for entries still queued.
    ++r.generation;
    ++r.waitSerial;
    r.stopRequested = false;
    _free.push_back(r.slot);
    --_active;
}

void RoutineScheduler::stop(RoutineHandle handle) {
    RoutineRecord* r = find(handle);
    if (!r) return;
    if (r->resuming) {
        r->stopRequested = true;  // ends when its current step returns control
        return;
    }
    finish(*r);
}

void RoutineScheduler::stopAll(const Script& host) {
    const ObjectId id = host.id();
    // All are marked before one is finished, so that finish() does not resume a routine of this
    // host that was waiting for another of them.
    for (auto& r : _records)
        if (r->wait != RoutineWait::Ended && r->host == id) r->stopRequested = true;
    for (auto& r : _records)
        if (r->wait != RoutineWait::Ended && r->host == id && !r->resuming) finish(*r);
}

int RoutineScheduler::countFor(const Script& host) const {
    int n = 0;
    for (const auto& r : _records)
        if (r->wait != RoutineWait::Ended && !r->stopRequested && r->host == host.id()) ++n;
    return n;
}

void RoutineScheduler::waitNextFrame(RoutineRecord& r) {
    r.wait = RoutineWait::NextFrame;
    r.waitStamp = _clock->frame();
    _nextFrame.push_back({r.slot, ++r.waitSerial});
}

void RoutineScheduler::waitEndOfFrame(RoutineRecord& r) {
    r.wait = RoutineWait::EndOfFrame;
    _endOfFrame.push_back({r.slot, ++r.waitSerial});
}

void RoutineScheduler::waitRoutine(RoutineRecord& r, RoutineHandle target) {
    r.wait = RoutineWait::Routine;
    r.waitingFor = target;
    ++r.waitSerial;
}

void RoutineScheduler::waitWaitable(RoutineRecord& r, const Waitable* target, std::shared_ptr<const Waitable> keep) {
    r.wait = RoutineWait::Waitable;
    r.waitable = target;
    // Without an owner in keep, the waitable must outlive the wait, because each frame pass asks
    // it through the raw pointer.
    r.keepWaitable = std::move(keep);
    _waitables.push_back({r.slot, ++r.waitSerial});
}

RoutineRecord* RoutineScheduler::entryRecord(const Entry& e, RoutineWait wait) const {
    RoutineRecord* r = _records[e.slot].get();
    // A record waiting with serial 5 goes to 6 when it is stopped and to 7 at its next wait: the
    // entry with 5 is skipped and the one with 7 counts.
    if (r->wait != wait || r->waitSerial != e.serial || r->stopRequested) return nullptr;
    return r;
}

void RoutineScheduler::runFramePass() {
    const std::uint64_t frame = _clock->frame();
    _processing.swap(_nextFrame);
    _nextFrame.clear();
    for (const Entry& e : _processing) {
        RoutineRecord* r = entryRecord(e, RoutineWait::NextFrame);
        if (!r) continue;
        // A wait made in frame 10 ahead of that frame's pass is put back, as 10 is not below 10,
        // and resumed in frame 11.
        if (r->waitStamp < frame)
            resume(*r);
        else
            _nextFrame.push_back(e);
    }
    _processing.clear();
    _processing.swap(_waitables);
    _waitables.clear();
    for (const Entry& e : _processing) {
        RoutineRecord* r = entryRecord(e, RoutineWait::Waitable);
        if (!r) continue;
        if (r->waitable->done()) {
            // Dropped before the step, because in it the routine may wait on another waitable and
            // store a new owner here.
            r->keepWaitable.reset();
            resume(*r);
        } else {
            _waitables.push_back(e);
        }
    }
    _processing.clear();
}

void RoutineScheduler::runEndOfFramePass() {
    _processing.swap(_endOfFrame);
    _endOfFrame.clear();
    for (const Entry& e : _processing)
        if (RoutineRecord* r = entryRecord(e, RoutineWait::EndOfFrame)) resume(*r);
    _processing.clear();
}

}  // namespace engine
