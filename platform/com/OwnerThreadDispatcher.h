#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace com {

// Runs work on the thread that owns an object (its apartment): worker threads post, the
// owner thread runs. Posting never blocks and never runs the task on the caller's thread.
class OwnerThreadDispatcher {
public:
    virtual ~OwnerThreadDispatcher() = default;
    virtual void post(std::function<void()> task) = 0;
    virtual bool onOwnerThread() const = 0;
};

// The dispatcher of a test or a tool: tasks wait in a queue until the owner pumps them.
class ManualDispatcher final : public OwnerThreadDispatcher {
public:
    ManualDispatcher();
    void post(std::function<void()> task) override;
    bool onOwnerThread() const override;

    // Runs what is queued now (not what those tasks post); returns how many ran.
    size_t pump();
    // Waits up to `timeout` for a task, then pumps; returns how many ran.
    size_t waitAndPump(std::chrono::milliseconds timeout);
    size_t pending() const;

private:
    std::thread::id owner_;
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};

// The dispatcher of the calling thread, as set by the thread's apartment (nullptr when the
// thread never entered one). Objects that fire events take it at creation.
std::shared_ptr<OwnerThreadDispatcher> currentDispatcher();

// Makes `dispatcher` the calling thread's dispatcher while the object lives.
class ScopedApartment {
public:
    explicit ScopedApartment(std::shared_ptr<OwnerThreadDispatcher> dispatcher);
    ~ScopedApartment();
    ScopedApartment(const ScopedApartment&) = delete;
    ScopedApartment& operator=(const ScopedApartment&) = delete;

private:
    std::shared_ptr<OwnerThreadDispatcher> previous_;
};

}  // namespace com
