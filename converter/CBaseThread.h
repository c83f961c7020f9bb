#pragma once

#include "converter/ProcessorMask.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace qorvel::converter {

// Thread priorities, as steps above or below the process's own.
namespace ThreadPriority {
constexpr int Normal = 0;
constexpr int Highest = 2;
}  // namespace ThreadPriority

// One worker thread of the converter. The owner polls three published values (whether the
// thread still runs, its progress and its error code) and stops it cooperatively: Stop clears
// the running flag and joins, so Run must test IsRunning() at least once per frame.
//
// A class that overrides Run must call Stop() in its own destructor: by the time this base's
// destructor runs, the derived members Run uses are gone.
class CBaseThread {
public:
    // Workers run on the processors of `mask`; an empty mask means those of the process.
    explicit CBaseThread(ProcessorMask mask = {});
    virtual ~CBaseThread();
    CBaseThread(const CBaseThread&) = delete;
    CBaseThread& operator=(const CBaseThread&) = delete;

    // Starts the thread with `priority` (ThreadPriority); 0 when it already runs or cannot
    // start, else non-zero. Resets the error to 0; the progress keeps its value.
    virtual int Start(int priority);
    virtual void Pause();
    virtual void Resume();
    // Asks the thread to end and waits for it. Harmless when no thread runs.
    virtual void Stop();
    // Ends a WaitForWake of the thread: something it waits for has happened.
    void Wake();
    // Waits until the thread has ended by itself (its running flag is clear) or `timeout`
    // passed; whether it has ended. Does not ask it to end.
    bool WaitForEnd(std::chrono::milliseconds timeout);
    // `owner` is woken whenever this thread ends or calls WakeOwner; set before Start.
    void SetOwner(CBaseThread* owner) { Owner = owner; }

    // Changes the priority of the running thread (or of the next Start); false when the
    // system refuses, as it does when an unprivileged process asks for more than it had.
    bool SetPriority(int priority);

    bool IsRunning() const { return Running.load(std::memory_order_acquire); }
    // Stop was called since the last Start.
    bool IsStopRequested() const { return StopRequested.load(std::memory_order_acquire); }
    bool IsPaused() const { return Paused.load(std::memory_order_relaxed); }
    // 0..10000, hundredths of a percent; kept after the thread ended for the owner's last poll.
    int32_t GetProgress() const { return Progress.load(std::memory_order_relaxed); }
    // The error code (ConverterErrors.h); final once IsRunning() is false.
    int32_t GetError() const { return Error.load(std::memory_order_acquire); }
    int GetPriority() const;
    // What the converter object reports while this thread is its worker: the saving progress
    // and the index of the destination file being written.
    virtual int32_t GetSavingProgress() const { return GetProgress(); }
    virtual int32_t GetDestinationFileIndex() const { return 0; }
    const ProcessorMask& GetAffinityMask() const { return AffinityMask; }

    // The worker whose Run the calling thread is executing; null on any other thread. A
    // component a worker drives can learn from it that its worker is asked to end.
    static const CBaseThread* Current();

protected:
    // The worker's body. Clears Running as its last step on every way out, after its files
    // are closed, so an owner that sees the flag clear may read the final error and join at once.
    virtual int Run() = 0;
    // The error a worker ends with when its body lets an exception out (memory ran short, a
    // thread could not be made): the thread records it and ends, it never takes the process down.
    virtual int32_t FailureError() const;

    void SetProgress(int32_t value) { Progress.store(value, std::memory_order_relaxed); }
    void SetError(int32_t value) { Error.store(value, std::memory_order_relaxed); }
    // The last action of Run: publishes the error and progress written before it.
    void Finish()
    {
        Running.store(false, std::memory_order_release);
        Wake();
        WakeOwner();
    }
    // Sleeps until Wake, Stop or `timeout`; false once the thread is asked to end. Wakes
    // that came since the last wait are not lost.
    bool WaitForWake(std::chrono::milliseconds timeout);
    void WakeOwner()
    {
        if (Owner) Owner->Wake();
    }

    std::atomic<bool> Running{false};
    std::atomic<bool> StopRequested{false};
    std::atomic<bool> Paused{false};
    std::atomic<int32_t> Progress{0};
    std::atomic<int32_t> Error{0};
    ProcessorMask AffinityMask;

private:
    void Entry();
    bool ApplyPriority();

    std::thread Handle;
    CBaseThread* Owner = nullptr;
    std::mutex WakeLock;
    std::condition_variable WakeSignal;
    bool Woken = false;
    mutable std::mutex PriorityLock;
    int Priority = ThreadPriority::Normal;
    pid_t ThreadId = 0;  // the running thread's id, 0 before it started
    int BaseNice = 0;    // the thread's nice value when it started
};

}  // namespace qorvel::converter
