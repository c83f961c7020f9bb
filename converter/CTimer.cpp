/*
 * Runs a background thread that, every interval, posts one step of a TimerTarget to the owner's
 * dispatcher. StartTimer makes a Link that the loop and every posted step share. StopTimer clears
 * the Link's target under its mutex before it joins the thread. The Pending flag is set by the
 * loop and cleared by RunStep, so at most one step is queued at a time.
 */
#include "converter/CTimer.h"

#include <chrono>

namespace qorvel::converter {

CTimer::~CTimer() { StopTimer(); }

bool CTimer::StartTimer(int intervalMs, std::shared_ptr<com::OwnerThreadDispatcher> dispatcher, TimerTarget* target)
{
    if (Thread.joinable() || !dispatcher || !target) return false;
    // An interval of 0 or less becomes 1 ms, so the wait's deadline always moves forward.
    Interval = intervalMs > 0 ? intervalMs : 1;
    Dispatcher = std::move(dispatcher);
    // Each start gets a new Link. Steps queued by an earlier run keep their old Link, whose target
    // StopTimer already cleared.
    Shared = std::make_shared<Link>();
    Shared->Target = target;
    {
        std::lock_guard lock(WaitMutex);
        Stopping = false;
    }
    Thread = std::thread(&CTimer::TimerLoop, this);
    return true;
}

void CTimer::StopTimer()
{
    if (Shared) {
        std::lock_guard lock(Shared->Mutex);
        Shared->Target = nullptr;
    }
    {
        std::lock_guard lock(WaitMutex);
        Stopping = true;
    }
    Wake.notify_all();
    if (Thread.joinable()) Thread.join();
}

void CTimer::TimerLoop()
{
    const auto interval = std::chrono::milliseconds(Interval);
    auto next = std::chrono::steady_clock::now() + interval;
    std::unique_lock wait(WaitMutex);
    // The wait answers true only once Stopping is set, and a timeout answers false and runs one
    // tick. With 40 ms the deadlines fall at 40, 80, 120 ms from the start, however long posting
    // takes.
    while (!Wake.wait_until(wait, next, [this] { return Stopping; })) {
        next += interval;
        // After a long sleep (a suspended machine) count on from now rather than catching up.
        if (next < std::chrono::steady_clock::now()) next = std::chrono::steady_clock::now() + interval;
        {
            std::lock_guard lock(Shared->Mutex);
            if (!Shared->Target || Shared->Pending) continue;
            Shared->Pending = true;
        }
        Dispatcher->post([link = Shared] { RunStep(link); });
    }
}

void CTimer::RunStep(const std::shared_ptr<Link>& link)
{
    TimerTarget* target = nullptr;
    {
        std::lock_guard lock(link->Mutex);
        // The pin is taken under the mutex, so StopTimer's clearing cannot slip in between the
        // check and the pin.
        if (link->Target && link->Target->PinForStep()) target = link->Target;
    }
    if (target) {
        target->TimerStep();
        // Pending is cleared before the unpin, because after the unpin the target may be gone.
        link->Mutex.lock();
        link->Pending = false;
        link->Mutex.unlock();
        // May destroy the target, when a handler of the step released the last reference.
        target->UnpinAfterStep();
    } else {
        std::lock_guard lock(link->Mutex);
        link->Pending = false;
    }
}

}  // namespace qorvel::converter
