#pragma once

#include "platform/com/OwnerThreadDispatcher.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace qorvel::converter {

// What a timer steps: an object that lives on its owner's thread and may be released while a
// step is queued.
class TimerTarget {
public:
    // Takes a reference for one step; false when the object is already being destroyed.
    virtual bool PinForStep() = 0;
    virtual void UnpinAfterStep() = 0;
    virtual void TimerStep() = 0;

protected:
    ~TimerTarget() = default;
};

// A thread that asks the owner thread to step its target every interval. The thread only
// posts to the owner's dispatcher and never waits for it, so the owner may stop the timer at
// any time, from anywhere, without deadlock. A step is posted only when the previous one has
// run: an owner that stops pumping gets one queued step, not a growing queue, and a step never
// runs inside another.
class CTimer {
public:
    CTimer() = default;
    ~CTimer();
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;

    // Starts stepping `target` through `dispatcher`; false when already running or when there
    // is no dispatcher.
    bool StartTimer(int intervalMs, std::shared_ptr<com::OwnerThreadDispatcher> dispatcher, TimerTarget* target);
    // Stops the thread and waits for it (it never waits for anything but its interval). No
    // step starts afterwards; queued ones find the target gone.
    void StopTimer();

    bool IsRunning() const { return Thread.joinable(); }

private:
    // Shared with the queued steps, which may outlive the timer.
    struct Link {
        std::mutex Mutex;
        TimerTarget* Target = nullptr;
        bool Pending = false;
    };

    void TimerLoop();
    static void RunStep(const std::shared_ptr<Link>& link);

    int Interval = 40;
    std::shared_ptr<com::OwnerThreadDispatcher> Dispatcher;
    std::shared_ptr<Link> Shared;
    std::thread Thread;
    std::mutex WaitMutex;
    std::condition_variable Wake;
    bool Stopping = false;
};

}  // namespace qorvel::converter
