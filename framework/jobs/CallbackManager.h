#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "framework/pools/BufferedList.h"

namespace bix {

// A receiver of scheduled callbacks. What time means depends on the job kind: the frame time for
// per-frame jobs, a progress value for periodic ones, 0 or 1 for the final calls.
// Convention: one MID_ constant per routine, numbered from 0, one token field per routine, a
// FreeTokens() that cancels them all. A receiver must cancel its tokens before it is destroyed: the
// scheduler keeps a plain pointer to it.
class ICallbackReceiver {
public:
    virtual ~ICallbackReceiver() = default;
    virtual void OnCallback(int methodID, float time) = 0;
};

// A receiver that tells, at a level's warm-up, how many jobs it may have scheduled at once, so
// that the scheduler makes their records ahead.
class ICallbackJobsUser {
public:
    virtual int CallbackJobsNeeded() const = 0;

protected:
    ~ICallbackJobsUser() = default;
};

// Told by a job when it ends.
class IJobFinish {
public:
    virtual ~IJobFinish() = default;
    virtual void OnJobFinish() = 0;
};

// The frame clock the scheduler reads: the engine's frame number (live) and frame times.
class IFrameClock {
public:
    virtual ~IFrameClock() = default;
    virtual int FrameCount() const = 0;
    virtual float DeltaTime() const = 0;
    virtual float UnscaledDeltaTime() const = 0;
};

// One pooled job record. Version moves at every reuse, before the last callback of a finishing job
// and at every cancel; tokens compare against it.
class BaseJob {
public:
    static constexpr std::uint8_t WORKER_TYPE_UPDATE = 0;
    static constexpr std::uint8_t WORKER_TYPE_DELAYED_CALL = 1;
    static constexpr std::uint8_t WORKER_TYPE_REPEAT_CALL = 2;
    static constexpr std::uint8_t WORKER_TYPE_PERIODIC_CALL = 3;
    static constexpr std::uint8_t WORKER_TYPE_ONCE_CALL = 4;
    static constexpr std::uint8_t WORKER_TYPE_PERIODIC_CALL_WITH_CALLBACK = 5;
    static constexpr std::uint8_t WORKER_TYPE_PERIODIC_CALL_INVERSE = 6;
    static constexpr std::uint8_t WORKER_TYPE_PERIODIC_CALL_WITH_CALLBACK_INVERSE = 7;
    static constexpr std::uint8_t WORKER_TYPE_NEXT_FRAME_CALL = 8;

    int Version = 0;
    int Frame = 0;
    IJobFinish* worker = nullptr;
    ICallbackReceiver* CallbackHandler = nullptr;
    int MethodID = 0;
    int EndMethodID = 0;
    float Delay = 0.0f;
    float CurrentDelay = 0.0f;  // elapsed time; remaining time for the inverse kinds
    std::uint8_t WorkerType = 0;
    std::uint8_t RunnerType = 0;
    bool IsUnscaled = false;
    bool IsActive = false;
    bool IsPaused = false;
    bool IsPersistent = false;

    void Reset();
    void SetFinishedState() { ++Version; }
    void Cancel();
    // Periodic kinds turn into their inverse and back; the elapsed time stays.
    void Reverse();
    // One step with the frame times cached by the scheduler's update pass.
    void MoveNext();
    void MoveNext(float delta, float unscaledDelta);
    // Ends a finite job now with its last callbacks; per-frame and repeating jobs go on.
    void ForceFinish();

private:
    void Finish(int methodID, float value);
    void FinishWithEnd(float value);
};

// A value that controls one use of a job record; every operation does nothing once that use is over.
struct JobCancellationToken {
    int cancellationVersion = 0;
    BaseJob* runningJob = nullptr;

    JobCancellationToken() = default;
    JobCancellationToken(BaseJob* job, int version) noexcept : cancellationVersion(version), runningJob(job) {}

    bool IsRunning() const noexcept { return runningJob != nullptr && runningJob->Version == cancellationVersion; }

    void Pause();
    void Restart();
    // Keeps the progress fraction; a job without a duration restarts from no progress.
    void SetDelay(float newDelay);
    void SetPercentage(float normalizedValue);
    void Reverse();
    void SetMethodID(int methodID);
    void SetMethodIDs(int methodID, int endMethodID);
    // Steps the job by time on both clocks, also while it is paused.
    void MoveNext(float time = 0.033f);
    void ForceFinish();
    void Cancel();
};

// The frame-driven job scheduler. Three runners step the jobs: the per-frame update (0), the late
// update (1) and the fixed-step update (3). Every scheduling call returns a token for the job.
class CallbackManager {
public:
    static constexpr std::uint8_t RUNNER_TYPE_UPDATE = 0;
    static constexpr std::uint8_t RUNNER_TYPE_LATE_UPDATE = 1;
    static constexpr std::uint8_t RUNNER_TYPE_FIXED_UPDATE = 3;

    // The job list: pooled records, of which the first lastActiveIndex slots are visited by the runners.
    class Worker : public BufferedList<BaseJob*>, public IJobFinish {
    public:
        static constexpr int DEFAULT_INDEX = -1;

        int firstAvailableIndex = DEFAULT_INDEX;
        int lastActiveIndex = 0;
        bool needCheckConsistency = false;
        bool isActive = false;

        std::vector<BaseJob*>* Data() noexcept { return ToArray(); }

        // A reset record for a new job: the first known free one, or a new one.
        BaseJob* GetJob();
        // Free records for `jobs` jobs beyond the active ones: scheduling that many allocates nothing.
        void Reserve(int jobs);
        // One pass of a runner, then the compaction. A receiver that throws does not stop the pass:
        // each failure goes to the error reporter, or, without one, the first is thrown again once
        // the pass is complete.
        void Invoke(std::uint8_t runnerType);
        // Moves the active records to the front in their order; runs only after a job ended.
        void Sort();
        // Cancels every active job that is not persistent.
        void CancelAll();
        void OnJobFinish() override { needCheckConsistency = true; }

    private:
        std::vector<std::unique_ptr<BaseJob>> _records;
    };

    static inline float deltaTime = 0.0f;
    static inline float unscaledDeltaTime = 0.0f;
    static inline int frameCount = 0;

    static Worker& BaseWorker();
    // Records for `jobs` more jobs than are active, made ahead (a level's warm-up).
    static void Reserve(int jobs) { BaseWorker().Reserve(jobs); }

    // Where failures of receivers go; none means the first failure of a pass is thrown after it.
    using ErrorReporter = void (*)(std::exception_ptr error);
    static void SetErrorReporter(ErrorReporter reporter) noexcept { _reporter = reporter; }
    static ErrorReporter GetErrorReporter() noexcept { return _reporter; }

    // The clock of the engine's frame loop; none means frame 0 and no time passing.
    static void SetClock(const IFrameClock* clock) noexcept { _clock = clock; }
    static int CurrentFrame() { return _clock != nullptr ? _clock->FrameCount() : 0; }

    static JobCancellationToken OnUpdate(ICallbackReceiver* callbackHandler, int methodID, bool unscaled = true,
                                         bool persistent = false, std::uint8_t runnerType = RUNNER_TYPE_UPDATE);
    static JobCancellationToken OnLateUpdate(ICallbackReceiver* callbackHandler, int methodID, bool unscaled = true,
                                             bool persistent = false,
                                             std::uint8_t runnerType = RUNNER_TYPE_LATE_UPDATE);
    static JobCancellationToken OnFixedUpdate(ICallbackReceiver* callbackHandler, int methodID, bool unscaled = true,
                                              bool persistent = false,
                                              std::uint8_t runnerType = RUNNER_TYPE_FIXED_UPDATE);
    static JobCancellationToken DelayedCallback(ICallbackReceiver* callbackHandler, int methodID, float delay,
                                                bool unscaled = true, bool persistent = false,
                                                std::uint8_t runnerType = RUNNER_TYPE_UPDATE);
    static JobCancellationToken RepeatCallback(ICallbackReceiver* callbackHandler, int methodID, float delay,
                                               bool unscaled = true, bool persistent = false,
                                               std::uint8_t runnerType = RUNNER_TYPE_UPDATE);
    static JobCancellationToken PeriodicCallback(ICallbackReceiver* callbackHandler, int methodID, float delay,
                                                 bool unscaled = true, bool persistent = false,
                                                 std::uint8_t runnerType = RUNNER_TYPE_UPDATE);
    static JobCancellationToken PeriodicCallback(ICallbackReceiver* callbackHandler, int methodID, int endMethodID,
                                                 float delay, bool unscaled = true, bool persistent = false,
                                                 std::uint8_t runnerType = RUNNER_TYPE_UPDATE);
    static JobCancellationToken PeriodicCallbackInverse(ICallbackReceiver* callbackHandler, int methodID, float delay,
                                                        bool unscaled = true, bool persistent = false,
                                                        std::uint8_t runnerType = RUNNER_TYPE_UPDATE);
    static JobCancellationToken PeriodicCallbackInverse(ICallbackReceiver* callbackHandler, int methodID,
                                                        int endMethodID, float delay, bool unscaled = true,
                                                        bool persistent = false,
                                                        std::uint8_t runnerType = RUNNER_TYPE_UPDATE);
    static JobCancellationToken CallOnce(ICallbackReceiver* callbackHandler, int methodID, bool unscaled = true,
                                         bool persistent = false, std::uint8_t runnerType = RUNNER_TYPE_LATE_UPDATE);
    static JobCancellationToken CallNextFrame(ICallbackReceiver* callbackHandler, int methodID, int frameDelay,
                                              bool unscaled = true, bool persistent = false,
                                              std::uint8_t runnerType = RUNNER_TYPE_UPDATE);
    static JobCancellationToken CallNextFrame(ICallbackReceiver* callbackHandler, int methodID, bool unscaled = true,
                                              bool persistent = false, std::uint8_t runnerType = RUNNER_TYPE_UPDATE);

    // The same calls for jobs that survive CancelJobs.
    static JobCancellationToken OnUpdatePersistent(ICallbackReceiver* callbackHandler, int methodID,
                                                   bool unscaled = true, std::uint8_t runnerType = RUNNER_TYPE_UPDATE);
    static JobCancellationToken OnLateUpdatePersistent(ICallbackReceiver* callbackHandler, int methodID,
                                                       bool unscaled = true,
                                                       std::uint8_t runnerType = RUNNER_TYPE_LATE_UPDATE);
    static JobCancellationToken OnFixedUpdatePersistent(ICallbackReceiver* callbackHandler, int methodID,
                                                        bool unscaled = true,
                                                        std::uint8_t runnerType = RUNNER_TYPE_FIXED_UPDATE);
    static JobCancellationToken DelayedCallbackPersistent(ICallbackReceiver* callbackHandler, int methodID, float delay,
                                                          bool unscaled = true,
                                                          std::uint8_t runnerType = RUNNER_TYPE_UPDATE);
    static JobCancellationToken RepeatCallbackPersistent(ICallbackReceiver* callbackHandler, int methodID, float delay,
                                                         bool unscaled = true,
                                                         std::uint8_t runnerType = RUNNER_TYPE_UPDATE);
    static JobCancellationToken PeriodicCallbackPersistent(ICallbackReceiver* callbackHandler, int methodID,
                                                           float delay, bool unscaled = true,
                                                           std::uint8_t runnerType = RUNNER_TYPE_UPDATE);
    static JobCancellationToken PeriodicCallbackPersistent(ICallbackReceiver* callbackHandler, int methodID,
                                                           int endMethodID, float delay, bool unscaled = true,
                                                           std::uint8_t runnerType = RUNNER_TYPE_UPDATE);
    static JobCancellationToken PeriodicCallbackInversePersistent(ICallbackReceiver* callbackHandler, int methodID,
                                                                  float delay, bool unscaled = true,
                                                                  std::uint8_t runnerType = RUNNER_TYPE_UPDATE);
    static JobCancellationToken PeriodicCallbackInversePersistent(ICallbackReceiver* callbackHandler, int methodID,
                                                                  int endMethodID, float delay, bool unscaled = true,
                                                                  std::uint8_t runnerType = RUNNER_TYPE_UPDATE);
    static JobCancellationToken CallOncePersistent(ICallbackReceiver* callbackHandler, int methodID,
                                                   bool unscaled = true,
                                                   std::uint8_t runnerType = RUNNER_TYPE_LATE_UPDATE);
    static JobCancellationToken CallNextFramePersistent(ICallbackReceiver* callbackHandler, int methodID,
                                                        int frameDelay, bool unscaled = true,
                                                        std::uint8_t runnerType = RUNNER_TYPE_UPDATE);
    static JobCancellationToken CallNextFramePersistent(ICallbackReceiver* callbackHandler, int methodID,
                                                        bool unscaled = true,
                                                        std::uint8_t runnerType = RUNNER_TYPE_UPDATE);

    // Cancels every active job that is not persistent.
    static void CancelJobs();

    // The three pass entry points, one per engine phase. The update pass caches the frame number and
    // times first; the other two use what the last update pass cached.
    static void Update();
    static void LateUpdate();
    static void FixedUpdate();

    // Starts over with an empty job list and no cached times (for tests); the old list is kept alive.
    static void ResetForTests();

private:
    struct JobRequest {
        std::uint8_t kind;
        bool unscaled;
        bool persistent;
        std::uint8_t runnerType;
    };
    // Takes a record and sets the fields every kind sets; the caller sets the kind's own.
    static BaseJob& Prepare(ICallbackReceiver* callbackHandler, int methodID, const JobRequest& request);
    static JobCancellationToken TokenFor(BaseJob& job) noexcept { return JobCancellationToken(&job, job.Version); }

    static inline const IFrameClock* _clock = nullptr;
    static inline ErrorReporter _reporter = nullptr;
};

}  // namespace bix
