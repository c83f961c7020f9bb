/*
 * Implements the queue-backed dispatcher and the per-thread current dispatcher. ManualDispatcher's
 * post appends under a mutex and wakes waiters, while pump runs the queued tasks on whatever
 * thread calls it. Each thread's current dispatcher lives in a thread_local slot that
 * ScopedApartment swaps in and restores.
 */
#include "platform/com/OwnerThreadDispatcher.h"

#include <utility>

namespace com {

namespace {
thread_local std::shared_ptr<OwnerThreadDispatcher> tCurrent;
}

// The constructing thread becomes the owner, so a ManualDispatcher should be made on the thread
// that will pump it.
ManualDispatcher::ManualDispatcher() : owner_(std::this_thread::get_id()) {}

void ManualDispatcher::post(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    posted_.notify_all();
}

bool ManualDispatcher::onOwnerThread() const { return std::this_thread::get_id() == owner_; }

size_t ManualDispatcher::pump()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // The whole queue is taken under the lock and run outside it, so tasks may post without
        // deadlocking; whatever they post waits for the next pump.
        batch.swap(queue_);
    }
    for (auto& task : batch) task();
    return batch.size();
}

size_t ManualDispatcher::waitAndPump(std::chrono::milliseconds timeout)
{
    {
        std::unique_lock lock(mutex_);
        // The predicate covers spurious wake-ups and a task posted before the wait began; on
        // timeout it simply moves on to an empty pump.
        posted_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
    }
    return pump();
}

size_t ManualDispatcher::pending() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::shared_ptr<OwnerThreadDispatcher> currentDispatcher() { return tCurrent; }

// Nested apartments on one thread must end in reverse order, since each destructor restores the
// dispatcher its constructor replaced.
ScopedApartment::ScopedApartment(std::shared_ptr<OwnerThreadDispatcher> dispatcher)
    : previous_(std::exchange(tCurrent, std::move(dispatcher)))
{
}

ScopedApartment::~ScopedApartment() { tCurrent = std::move(previous_); }

}  // namespace com
