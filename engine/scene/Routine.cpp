#include "engine/scene/Routine.h"

#include "engine/core/Log.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool RoutineHandle::running() const { return scheduler_ != nullptr && scheduler_->running(*this); }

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
    if (!target.running()) return false;
    r.scheduler->waitRoutine(r, target);
    return true;
}

bool NestedRoutineAwaiter::await_suspend(Routine::Handle h) {
    RoutineRecord& r = *h.promise().record;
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
    for (auto& r : records_)
        if (r->coroutine) r->coroutine.destroy();
}

RoutineRecord* RoutineScheduler::find(RoutineHandle h) const {
    if (h.scheduler_ != this || h.slot_ >= records_.size()) return nullptr;
    RoutineRecord* r = records_[h.slot_].get();
    if (r->generation != h.generation_ || r->wait == RoutineWait::Ended || r->stopRequested) return nullptr;
    return r;
}

RoutineHandle RoutineScheduler::start(Script& host, Routine routine) {
    if (!routine) return {};
    if (!host.sceneObject().activeInTree()) {
        Log::warning("A routine cannot start on an inactive object", &host);
        return {};
    }
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(records_.size());
        records_.push_back(std::make_unique<RoutineRecord>());
        records_.back()->generation = 1;
    }
    RoutineRecord& r = *records_[slot];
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
    ++active_;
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
    const RoutineHandle self = handleOf(r);
    release(r);
    // Routines waiting for this one go on now, in the order they started waiting.
    const std::size_t first = waiters_.size();
    for (auto& other : records_)
        if (other->wait == RoutineWait::Routine && other->waitingFor == self) waiters_.push_back(other->slot);
    const std::size_t last = waiters_.size();
    for (std::size_t i = first; i < last; ++i) {
        RoutineRecord& w = *records_[waiters_[i]];
        if (w.wait == RoutineWait::Routine && w.waitingFor == self && !w.stopRequested) resume(w);
    }
    waiters_.resize(first);
}

void RoutineScheduler::release(RoutineRecord& r) {
    if (r.coroutine) r.coroutine.destroy();
    r.coroutine = {};
    r.wait = RoutineWait::Ended;
    r.keepWaitable.reset();
    r.waitable = nullptr;
    ++r.generation;
    ++r.waitSerial;
    r.stopRequested = false;
    free_.push_back(r.slot);
    --active_;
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
    for (auto& r : records_)
        if (r->wait != RoutineWait::Ended && r->host == id) r->stopRequested = true;
    for (auto& r : records_)
        if (r->wait != RoutineWait::Ended && r->host == id && !r->resuming) finish(*r);
}

int RoutineScheduler::countFor(const Script& host) const {
    int n = 0;
    for (const auto& r : records_)
        if (r->wait != RoutineWait::Ended && !r->stopRequested && r->host == host.id()) ++n;
    return n;
}

void RoutineScheduler::waitNextFrame(RoutineRecord& r) {
    r.wait = RoutineWait::NextFrame;
    r.waitStamp = clock_->frame();
    nextFrame_.push_back({r.slot, ++r.waitSerial});
}

void RoutineScheduler::waitEndOfFrame(RoutineRecord& r) {
    r.wait = RoutineWait::EndOfFrame;
    endOfFrame_.push_back({r.slot, ++r.waitSerial});
}

void RoutineScheduler::waitRoutine(RoutineRecord& r, RoutineHandle target) {
    r.wait = RoutineWait::Routine;
    r.waitingFor = target;
    ++r.waitSerial;
}

void RoutineScheduler::waitWaitable(RoutineRecord& r, const Waitable* target, std::shared_ptr<const Waitable> keep) {
    r.wait = RoutineWait::Waitable;
    r.waitable = target;
    r.keepWaitable = std::move(keep);
    waitables_.push_back({r.slot, ++r.waitSerial});
}

RoutineRecord* RoutineScheduler::entryRecord(const Entry& e, RoutineWait wait) const {
    RoutineRecord* r = records_[e.slot].get();
    if (r->wait != wait || r->waitSerial != e.serial || r->stopRequested) return nullptr;
    return r;
}

void RoutineScheduler::runFramePass() {
    const std::uint64_t frame = clock_->frame();
    processing_.swap(nextFrame_);
    nextFrame_.clear();
    for (const Entry& e : processing_) {
        RoutineRecord* r = entryRecord(e, RoutineWait::NextFrame);
        if (!r) continue;
        if (r->waitStamp < frame)
            resume(*r);
        else
            nextFrame_.push_back(e);
    }
    processing_.clear();
    processing_.swap(waitables_);
    waitables_.clear();
    for (const Entry& e : processing_) {
        RoutineRecord* r = entryRecord(e, RoutineWait::Waitable);
        if (!r) continue;
        if (r->waitable->done()) {
            r->keepWaitable.reset();
            resume(*r);
        } else {
            waitables_.push_back(e);
        }
    }
    processing_.clear();
}

void RoutineScheduler::runEndOfFramePass() {
    processing_.swap(endOfFrame_);
    endOfFrame_.clear();
    for (const Entry& e : processing_)
        if (RoutineRecord* r = entryRecord(e, RoutineWait::EndOfFrame)) resume(*r);
    processing_.clear();
}

}  // namespace engine
