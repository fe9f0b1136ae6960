/*
 * Schedules timed and per-frame callbacks on pooled job records that the three runners share in
 * one list. A scheduling call takes a record from the worker through Prepare, fills in the fields
 * its kind reads and hands back a token holding the record's current Version. Update, LateUpdate
 * and FixedUpdate walk the list with Invoke, which steps the matching jobs through MoveNext until
 * Finish or Cancel ends them. An ended job just marks the list, and Sort later moves its record
 * behind the active ones for reuse. Update has to run before the other two passes in a frame,
 * since they step with the times it cached.
 */
#include "framework/jobs/CallbackManager.h"

namespace bix {

// ---- BaseJob ----

void BaseJob::Reset() {
    // Delay, EndMethodID and Frame keep the values of the record's previous use, so a scheduling
    // method has to set those of them that its kind reads.
    IsActive = true;
    IsPaused = false;
    CurrentDelay = 0.0f;
    // Tokens from the previous use stop matching here, which is why TokenFor has to read Version
    // after GetJob has returned.
    ++Version;
}

// Ends the job without a callback. The record stays in its slot, inactive, until Sort compacts the
// list, so cancelling during a pass does not shift the jobs still to be visited. The worker
// pointer must be set, as GetJob and Reserve do when they make a record.
void BaseJob::Cancel() {
    IsActive = false;
    ++Version;
    worker->OnJobFinish();
}

// Swaps the direction but leaves CurrentDelay alone, so the reported value continues without a
// jump. With Delay 2 and CurrentDelay 1.5, a forward job has reported 0.75; as an inverse job it
// treats 1.5 as time remaining and counts down from 0.75 to 0. Kinds without an inverse are left
// unchanged.
void BaseJob::Reverse() {
    switch (WorkerType) {
        case WORKER_TYPE_PERIODIC_CALL:
            WorkerType = WORKER_TYPE_PERIODIC_CALL_INVERSE;
            break;
        case WORKER_TYPE_PERIODIC_CALL_INVERSE:
            WorkerType = WORKER_TYPE_PERIODIC_CALL;
            break;
        case WORKER_TYPE_PERIODIC_CALL_WITH_CALLBACK:
            WorkerType = WORKER_TYPE_PERIODIC_CALL_WITH_CALLBACK_INVERSE;
            break;
        case WORKER_TYPE_PERIODIC_CALL_WITH_CALLBACK_INVERSE:
            WorkerType = WORKER_TYPE_PERIODIC_CALL_WITH_CALLBACK;
            break;
        default:
            break;
    }
}

// The last callback of a job: the version moves first, so that its tokens already report the job as
// over inside the call. The job ends also when that callback throws; otherwise it would stay active
// and repeat its last callback on every later pass, with no valid token left to stop it.
void BaseJob::Finish(int methodID, float value) {
    // With a token made at Version 5, the callback already sees 6, Cancel makes it 7 and the next
    // Reset 8, so the old token cannot match again by reuse of the record.
    ++Version;
    try {
        CallbackHandler->OnCallback(methodID, value);
    } catch (...) {
        Cancel();
        throw;
    }
    Cancel();
}

// Sends the final value to MethodID first, then 0 to EndMethodID. If the first call throws, the
// end call is skipped, but the job is still cancelled before the exception goes on.
void BaseJob::FinishWithEnd(float value) {
    ++Version;
    try {
        CallbackHandler->OnCallback(MethodID, value);
        CallbackHandler->OnCallback(EndMethodID, 0.0f);
    } catch (...) {
        Cancel();
        throw;
    }
    Cancel();
}

void BaseJob::MoveNext() { MoveNext(CallbackManager::deltaTime, CallbackManager::unscaledDeltaTime); }

// Advances the job by one step and lets its kind decide whether to call back, go on or finish. It
// does not look at IsActive or IsPaused; Invoke checks those beforehand, and a token can therefore
// step a paused job by hand.
void BaseJob::MoveNext(float delta, float unscaledDelta) {
    const float dt = IsUnscaled ? unscaledDelta : delta;
    switch (WorkerType) {
        case WORKER_TYPE_UPDATE:
            CallbackHandler->OnCallback(MethodID, dt);
            break;
        case WORKER_TYPE_DELAYED_CALL:
            CurrentDelay += dt;
            // The comparison is strict: with Delay 1 and steps of 0.5 the sums are 0.5, 1.0 and
            // 1.5, so the call comes at the third step. A Delay of 0 fires at the first step that
            // has a positive dt.
            if (CurrentDelay > Delay) Finish(MethodID, 0.0f);
            break;
        case WORKER_TYPE_REPEAT_CALL:
            CurrentDelay += dt;
            if (CurrentDelay > Delay) {
                CallbackHandler->OnCallback(MethodID, 0.0f);
                // Starts again from zero and drops the overshoot. With Delay 1 and steps of 0.4
                // the call comes at 1.2, and the next one again three steps later, so the real
                // interval is a whole number of steps.
                CurrentDelay = 0.0f;
            }
            break;
        case WORKER_TYPE_PERIODIC_CALL:
        case WORKER_TYPE_PERIODIC_CALL_WITH_CALLBACK:
            CurrentDelay += dt;
            // With Delay 2 and steps of 0.5 the receiver gets 0.25, 0.5 and 0.75, then exactly 1
            // from the finishing branch, however far the last step overshoots. A Delay of 0 goes
            // straight to the finish and so avoids dividing by zero.
            if (CurrentDelay < Delay) {
                CallbackHandler->OnCallback(MethodID, CurrentDelay / Delay);
            } else if (WorkerType == WORKER_TYPE_PERIODIC_CALL) {
                Finish(MethodID, 1.0f);
            } else {
                FinishWithEnd(1.0f);
            }
            break;
        case WORKER_TYPE_ONCE_CALL:
            Finish(MethodID, dt);
            break;
        case WORKER_TYPE_PERIODIC_CALL_INVERSE:
        case WORKER_TYPE_PERIODIC_CALL_WITH_CALLBACK_INVERSE:
            CurrentDelay -= dt;
            // CurrentDelay is the time remaining here. With Delay 2 and steps of 0.5 the receiver
            // gets 0.75, 0.5 and 0.25, then exactly 0 at the finish.
            if (CurrentDelay > 0.0f) {
                CallbackHandler->OnCallback(MethodID, CurrentDelay / Delay);
            } else if (WorkerType == WORKER_TYPE_PERIODIC_CALL_INVERSE) {
                Finish(MethodID, 0.0f);
            } else {
                FinishWithEnd(0.0f);
            }
            break;
        case WORKER_TYPE_NEXT_FRAME_CALL:
            // Due from the frame after the target frame on; a runner that does not step in exactly
            // that frame still runs the call at its next step instead of keeping the job forever.
            if (CallbackManager::CurrentFrame() >= Frame + 1) Finish(MethodID, dt);
            break;
        default:
            break;
    }
}

// Uses the same last value that a natural end gives: 1 for forward periodic jobs, 0 for inverse
// and delayed ones. Once and next-frame jobs get 0 here, where a normal step would pass them the
// frame time. A receiver's exception reaches the caller of this method, as there is no Invoke
// around it to catch it unless the call comes from inside a pass.
void BaseJob::ForceFinish() {
    switch (WorkerType) {
        case WORKER_TYPE_DELAYED_CALL:
        case WORKER_TYPE_ONCE_CALL:
        case WORKER_TYPE_PERIODIC_CALL_INVERSE:
        case WORKER_TYPE_NEXT_FRAME_CALL:
            Finish(MethodID, 0.0f);
            break;
        case WORKER_TYPE_PERIODIC_CALL:
            Finish(MethodID, 1.0f);
            break;
        case WORKER_TYPE_PERIODIC_CALL_WITH_CALLBACK:
            FinishWithEnd(1.0f);
            break;
        case WORKER_TYPE_PERIODIC_CALL_WITH_CALLBACK_INVERSE:
            FinishWithEnd(0.0f);
            break;
        default:
            break;
    }
}

// ---- JobCancellationToken ----

void JobCancellationToken::Pause() {
    // Invoke skips a paused job, so CurrentDelay stands still. Version does not change, which
    // keeps the token valid for Restart. The target frame of a next-frame job is not moved by the
    // pause.
    if (IsRunning()) runningJob->IsPaused = true;
}

void JobCancellationToken::Restart() {
    if (IsRunning()) runningJob->IsPaused = false;
}

void JobCancellationToken::SetDelay(float newDelay) {
    if (!IsRunning()) return;
    // A job without a duration has no progress fraction to keep (0 / 0 would never fire again).
    runningJob->CurrentDelay =
        runningJob->Delay != 0.0f ? runningJob->CurrentDelay / runningJob->Delay * newDelay : 0.0f;
    // Stored last because the line above needs the old Delay. With CurrentDelay 0.5, Delay 2 and
    // newDelay 4, CurrentDelay becomes 1 and the fraction stays 0.25.
    runningJob->Delay = newDelay;
}

void JobCancellationToken::SetPercentage(float normalizedValue) {
    // For inverse kinds this sets the share remaining, which matches the value they report. The
    // input is not clamped: 1 or more makes the next step of a forward periodic job its last.
    if (IsRunning()) runningJob->CurrentDelay = runningJob->Delay * normalizedValue;
}

void JobCancellationToken::Reverse() {
    if (IsRunning()) runningJob->Reverse();
}

void JobCancellationToken::SetMethodID(int methodID) {
    if (IsRunning()) runningJob->MethodID = methodID;
}

void JobCancellationToken::SetMethodIDs(int methodID, int endMethodID) {
    if (!IsRunning()) return;
    runningJob->MethodID = methodID;
    runningJob->EndMethodID = endMethodID;
}

void JobCancellationToken::MoveNext(float time) {
    // The same time is passed for both clocks, so IsUnscaled makes no difference to a manual step.
    if (IsRunning()) runningJob->MoveNext(time, time);
}

void JobCancellationToken::ForceFinish() {
    if (IsRunning()) runningJob->ForceFinish();
}

// Does nothing inside the job's own last callback, because Version has already moved there and
// Finish does the cancelling itself.
void JobCancellationToken::Cancel() {
    if (!IsRunning()) return;
    runningJob->Cancel();
    // Clears this copy of the token alone; other copies keep the pointer but fail the Version
    // comparison in IsRunning.
    runningJob = nullptr;
}

// ---- Worker ----

BaseJob* CallbackManager::Worker::GetJob() {
    // A usable firstAvailableIndex equals lastActiveIndex, so the record handed out sits directly
    // behind the visited slots and the increment below brings it into the runners' range. When the
    // index is unset or has reached Length, no free record is known and a new one is appended.
    const int index = firstAvailableIndex;
    BaseJob* job;
    if (index < 0 || index >= Length) {
        // The worker owns the records through _records, while Buffer holds plain pointers to them.
        // Growth of either container leaves a record's address unchanged, so tokens can keep
        // pointing at it.
        _records.push_back(std::make_unique<BaseJob>());
        job = _records.back().get();
        job->worker = this;
        Add(job);
        firstAvailableIndex = DEFAULT_INDEX;
    } else {
        job = (*Buffer)[static_cast<std::size_t>(index)];
        firstAvailableIndex = index + 1;
    }
    ++lastActiveIndex;
    job->Reset();
    isActive = true;
    return job;
}

// Counts from the visited slots, not from Length, so records that are already free are used
// towards the request. With 3 active jobs and 4 records, asking for 5 gives a need of 8 and makes
// 4 more.
void CallbackManager::Worker::Reserve(int jobs) {
    if (jobs <= 0) return;
    // The records past the visited ones are free (the compaction keeps the active ones first).
    const int needed = lastActiveIndex + jobs;
    _records.reserve(static_cast<std::size_t>(needed));
    while (Length < needed) {
        _records.push_back(std::make_unique<BaseJob>());
        _records.back()->worker = this;
        Add(_records.back().get());
    }
    // Without this, GetJob would see no free record and append new ones instead of using those
    // just made.
    if (firstAvailableIndex == DEFAULT_INDEX) firstAvailableIndex = lastActiveIndex;
}

void CallbackManager::Worker::Invoke(std::uint8_t runnerType) {
    if (!isActive) return;
    // One failing receiver must not hold back the jobs behind it: a per-frame job that throws every
    // frame would otherwise stop every later job for good.
    std::exception_ptr firstError;
    // The bound and the buffer are read afresh at every step: jobs scheduled by a callback of this
    // pass are stepped in the same pass, and growth may replace the buffer.
    for (int i = 0; i < lastActiveIndex; ++i) {
        BaseJob* job = (*Buffer)[static_cast<std::size_t>(i)];
        // The three runners share one list, so a pass has to pass over jobs that belong to the
        // others. Ended jobs may still be in the visited range until Sort has run.
        if (!job->IsActive || job->IsPaused || job->RunnerType != runnerType) continue;
        try {
            job->MoveNext();
        } catch (...) {
            if (_reporter != nullptr) {
                _reporter(std::current_exception());
            } else if (!firstError) {
                firstError = std::current_exception();
            }
        }
    }
    // Runs before the stored exception is thrown again, so a failing receiver does not keep the
    // list from being compacted.
    Sort();
    if (firstError) std::rethrow_exception(firstError);
}

// Compacts the pointers in Buffer after a job has ended and sets firstAvailableIndex,
// lastActiveIndex and isActive to match. With isActive false, Invoke returns at once until GetJob
// sets it again.
void CallbackManager::Worker::Sort() {
    if (!needCheckConsistency) return;
    needCheckConsistency = false;
    if (Length == 0) {
        isActive = false;
        firstAvailableIndex = DEFAULT_INDEX;
        return;
    }
    BaseJob** data = Buffer->data();
    if (Length == 1) {
        isActive = data[0]->IsActive;
        firstAvailableIndex = isActive ? DEFAULT_INDEX : 0;
        lastActiveIndex = isActive ? 1 : 0;
        return;
    }
    int first = 0;
    while (first < Length && data[first]->IsActive) ++first;
    if (first == Length) {
        firstAvailableIndex = DEFAULT_INDEX;
        isActive = true;
        return;
    }
    firstAvailableIndex = first;
    bool swapped;
    do {
        swapped = false;
        for (int i = firstAvailableIndex; i < lastActiveIndex - 1;) {
            ++i;
            if (data[i]->IsActive) {
                // The slots from firstAvailableIndex up to i are inactive at this point, so the
                // swap fills the first gap and keeps the active jobs in order. For A, free, B,
                // free, C the steps give A, B, free, free, C and then A, B, C, free, free, with
                // firstAvailableIndex 3. The following round finds nothing to swap and ends the
                // loop.
                std::swap(data[i], data[firstAvailableIndex]);
                ++firstAvailableIndex;
                swapped = true;
            }
        }
    } while (swapped);
    lastActiveIndex = firstAvailableIndex;
    isActive = firstAvailableIndex != 0;
}

// Cancelled jobs get no last callback here. Cancel merely marks the records, so the loop can walk
// the buffer while ending them, and the Sort afterwards frees them without waiting for the next
// pass.
void CallbackManager::Worker::CancelAll() {
    for (int i = 0; i < Length; ++i) {
        BaseJob* job = (*Buffer)[static_cast<std::size_t>(i)];
        if (job->IsActive && !job->IsPersistent) job->Cancel();
    }
    Sort();
}

// ---- CallbackManager ----

namespace {
std::unique_ptr<CallbackManager::Worker>& WorkerSlot() {
    // Made at first use, so scheduling does not depend on the initialization order of other
    // statics. The slot itself is returned, not the worker, so that ResetForTests can replace its
    // content.
    static std::unique_ptr<CallbackManager::Worker> worker = std::make_unique<CallbackManager::Worker>();
    return worker;
}
}  // namespace

CallbackManager::Worker& CallbackManager::BaseWorker() { return *WorkerSlot(); }

// The record is already active and has its new Version when GetJob returns. The handler is kept as
// a plain pointer, and the caller must still set Delay, EndMethodID, Frame or a starting
// CurrentDelay where the kind needs them.
BaseJob& CallbackManager::Prepare(ICallbackReceiver* callbackHandler, int methodID, const JobRequest& request) {
    BaseJob& job = *BaseWorker().GetJob();
    job.CallbackHandler = callbackHandler;
    job.MethodID = methodID;
    job.IsUnscaled = request.unscaled;
    job.RunnerType = request.runnerType;
    job.WorkerType = request.kind;
    job.IsPersistent = request.persistent;
    return job;
}

JobCancellationToken CallbackManager::OnUpdate(ICallbackReceiver* h, int id, bool unscaled, bool persistent,
                                               std::uint8_t runner) {
    return TokenFor(Prepare(h, id, {BaseJob::WORKER_TYPE_UPDATE, unscaled, persistent, runner}));
}

JobCancellationToken CallbackManager::OnLateUpdate(ICallbackReceiver* h, int id, bool unscaled, bool persistent,
                                                   std::uint8_t runner) {
    // A late-update job is an ordinary per-frame job; just the runner, which the declaration
    // defaults to the late pass, sets it apart. OnFixedUpdate works the same way with the fixed
    // runner.
    return OnUpdate(h, id, unscaled, persistent, runner);
}

JobCancellationToken CallbackManager::OnFixedUpdate(ICallbackReceiver* h, int id, bool unscaled, bool persistent,
                                                    std::uint8_t runner) {
    return OnUpdate(h, id, unscaled, persistent, runner);
}

JobCancellationToken CallbackManager::DelayedCallback(ICallbackReceiver* h, int id, float delay, bool unscaled,
                                                      bool persistent, std::uint8_t runner) {
    BaseJob& job = Prepare(h, id, {BaseJob::WORKER_TYPE_DELAYED_CALL, unscaled, persistent, runner});
    job.Delay = delay;
    return TokenFor(job);
}

JobCancellationToken CallbackManager::RepeatCallback(ICallbackReceiver* h, int id, float delay, bool unscaled,
                                                     bool persistent, std::uint8_t runner) {
    BaseJob& job = Prepare(h, id, {BaseJob::WORKER_TYPE_REPEAT_CALL, unscaled, persistent, runner});
    job.Delay = delay;
    return TokenFor(job);
}

JobCancellationToken CallbackManager::PeriodicCallback(ICallbackReceiver* h, int id, float delay, bool unscaled,
                                                       bool persistent, std::uint8_t runner) {
    BaseJob& job = Prepare(h, id, {BaseJob::WORKER_TYPE_PERIODIC_CALL, unscaled, persistent, runner});
    job.Delay = delay;
    return TokenFor(job);
}

JobCancellationToken CallbackManager::PeriodicCallback(ICallbackReceiver* h, int id, int endMethodID, float delay,
                                                       bool unscaled, bool persistent, std::uint8_t runner) {
    BaseJob& job = Prepare(h, id, {BaseJob::WORKER_TYPE_PERIODIC_CALL_WITH_CALLBACK, unscaled, persistent, runner});
    job.EndMethodID = endMethodID;
    job.Delay = delay;
    return TokenFor(job);
}

JobCancellationToken CallbackManager::PeriodicCallbackInverse(ICallbackReceiver* h, int id, float delay, bool unscaled,
                                                              bool persistent, std::uint8_t runner) {
    BaseJob& job = Prepare(h, id, {BaseJob::WORKER_TYPE_PERIODIC_CALL_INVERSE, unscaled, persistent, runner});
    job.Delay = delay;
    // Reset left CurrentDelay at 0, which for an inverse job means no time remaining; without this
    // line the first step would finish it. The same holds for the overload with an end method.
    job.CurrentDelay = delay;
    return TokenFor(job);
}

JobCancellationToken CallbackManager::PeriodicCallbackInverse(ICallbackReceiver* h, int id, int endMethodID,
                                                              float delay, bool unscaled, bool persistent,
                                                              std::uint8_t runner) {
    BaseJob& job =
        Prepare(h, id, {BaseJob::WORKER_TYPE_PERIODIC_CALL_WITH_CALLBACK_INVERSE, unscaled, persistent, runner});
    job.EndMethodID = endMethodID;
    job.Delay = delay;
    job.CurrentDelay = delay;
    return TokenFor(job);
}

JobCancellationToken CallbackManager::CallOnce(ICallbackReceiver* h, int id, bool unscaled, bool persistent,
                                               std::uint8_t runner) {
    return TokenFor(Prepare(h, id, {BaseJob::WORKER_TYPE_ONCE_CALL, unscaled, persistent, runner}));
}

JobCancellationToken CallbackManager::CallNextFrame(ICallbackReceiver* h, int id, int frameDelay, bool unscaled,
                                                    bool persistent, std::uint8_t runner) {
    BaseJob& job = Prepare(h, id, {BaseJob::WORKER_TYPE_NEXT_FRAME_CALL, unscaled, persistent, runner});
    // CurrentFrame asks the clock directly and does not use the cached frameCount. Scheduled in
    // frame 10 with frameDelay 1, Frame is 11, and MoveNext makes the call from frame 12 on.
    job.Frame = CurrentFrame() + frameDelay;
    return TokenFor(job);
}

// The type of the third argument selects the overload: an int such as 2 is a frameDelay, while
// true or false is taken as unscaled and the delay becomes 1.
JobCancellationToken CallbackManager::CallNextFrame(ICallbackReceiver* h, int id, bool unscaled, bool persistent,
                                                    std::uint8_t runner) {
    return CallNextFrame(h, id, 1, unscaled, persistent, runner);
}

JobCancellationToken CallbackManager::OnUpdatePersistent(ICallbackReceiver* h, int id, bool unscaled,
                                                         std::uint8_t runner) {
    // The Persistent variants differ from the plain calls just in passing true for persistent,
    // which makes CancelAll skip the job. Their tokens can still cancel it.
    return OnUpdate(h, id, unscaled, true, runner);
}

JobCancellationToken CallbackManager::OnLateUpdatePersistent(ICallbackReceiver* h, int id, bool unscaled,
                                                             std::uint8_t runner) {
    return OnLateUpdate(h, id, unscaled, true, runner);
}

JobCancellationToken CallbackManager::OnFixedUpdatePersistent(ICallbackReceiver* h, int id, bool unscaled,
                                                              std::uint8_t runner) {
    return OnFixedUpdate(h, id, unscaled, true, runner);
}

JobCancellationToken CallbackManager::DelayedCallbackPersistent(ICallbackReceiver* h, int id, float delay,
                                                                bool unscaled, std::uint8_t runner) {
    return DelayedCallback(h, id, delay, unscaled, true, runner);
}

JobCancellationToken CallbackManager::RepeatCallbackPersistent(ICallbackReceiver* h, int id, float delay, bool unscaled,
                                                               std::uint8_t runner) {
    return RepeatCallback(h, id, delay, unscaled, true, runner);
}

JobCancellationToken CallbackManager::PeriodicCallbackPersistent(ICallbackReceiver* h, int id, float delay,
                                                                 bool unscaled, std::uint8_t runner) {
    return PeriodicCallback(h, id, delay, unscaled, true, runner);
}

JobCancellationToken CallbackManager::PeriodicCallbackPersistent(ICallbackReceiver* h, int id, int endMethodID,
                                                                 float delay, bool unscaled, std::uint8_t runner) {
    return PeriodicCallback(h, id, endMethodID, delay, unscaled, true, runner);
}

JobCancellationToken CallbackManager::PeriodicCallbackInversePersistent(ICallbackReceiver* h, int id, float delay,
                                                                        bool unscaled, std::uint8_t runner) {
    return PeriodicCallbackInverse(h, id, delay, unscaled, true, runner);
}

JobCancellationToken CallbackManager::PeriodicCallbackInversePersistent(ICallbackReceiver* h, int id, int endMethodID,
                                                                        float delay, bool unscaled,
                                                                        std::uint8_t runner) {
    return PeriodicCallbackInverse(h, id, endMethodID, delay, unscaled, true, runner);
}

JobCancellationToken CallbackManager::CallOncePersistent(ICallbackReceiver* h, int id, bool unscaled,
                                                         std::uint8_t runner) {
    return CallOnce(h, id, unscaled, true, runner);
}

JobCancellationToken CallbackManager::CallNextFramePersistent(ICallbackReceiver* h, int id, int frameDelay,
                                                              bool unscaled, std::uint8_t runner) {
    return CallNextFrame(h, id, frameDelay, unscaled, true, runner);
}

JobCancellationToken CallbackManager::CallNextFramePersistent(ICallbackReceiver* h, int id, bool unscaled,
                                                              std::uint8_t runner) {
    return CallNextFrame(h, id, 1, unscaled, true, runner);
}

void CallbackManager::CancelJobs() { BaseWorker().CancelAll(); }

void CallbackManager::Update() {
    // Without a clock the cached times keep their present values. They are read once per update
    // pass, so jobs of the late and fixed runners step by this same frame's delta, not by a
    // separate fixed step.
    if (_clock != nullptr) {
        frameCount = _clock->FrameCount();
        deltaTime = _clock->DeltaTime();
        unscaledDeltaTime = _clock->UnscaledDeltaTime();
    }
    BaseWorker().Invoke(RUNNER_TYPE_UPDATE);
}

void CallbackManager::LateUpdate() { BaseWorker().Invoke(RUNNER_TYPE_LATE_UPDATE); }

void CallbackManager::FixedUpdate() { BaseWorker().Invoke(RUNNER_TYPE_FIXED_UPDATE); }

void CallbackManager::ResetForTests() {
    // The old list stays alive: tokens and receivers made before the reset may still cancel into it.
    static std::vector<std::unique_ptr<Worker>> retired;
    // Old records hold a plain pointer to their worker and call it in Cancel, so the worker must
    // outlive them. Its jobs are no longer stepped, because the runners visit the new worker.
    retired.push_back(std::move(WorkerSlot()));
    WorkerSlot() = std::make_unique<Worker>();
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    frameCount = 0;
    // The clock and the error reporter are dropped too, so a test that needs them has to set them
    // again after the reset.
    _clock = nullptr;
    _reporter = nullptr;
}

}  // namespace bix
