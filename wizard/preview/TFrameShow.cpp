/*
 * Runs a named worker thread that counts a pass every 5 ms until stopped, and sleeps on a
 * condition variable while paused. Every flag is read and written under one mutex.
 */
#include "wizard/preview/TFrameShow.h"

#include <pthread.h>

#include <chrono>

TFrameShow::TFrameShow(bool createSuspended) : paused_(createSuspended)
{
    // The thread starts once every member is initialized, and it waits at once if created
    // suspended.
    thread_ = std::thread([this] { Execute(); });
}

TFrameShow::~TFrameShow() { Stop(); }

void TFrameShow::Execute()
{
    pthread_setname_np(pthread_self(), "FrameShow");
    std::unique_lock lock(mutex_);
    while (!FStopRequested) {
        if (paused_) {
            wake_.wait(lock, [this] { return FStopRequested || !paused_; });
            continue;
        }
        ++passes_;
        // Waits up to 5 ms, waking early on a pause or a stop request.
        wake_.wait_for(lock, std::chrono::milliseconds(5), [this] { return FStopRequested || paused_; });
    }
    FFinished = true;
}

void TFrameShow::Suspend()
{
    std::lock_guard lock(mutex_);
    paused_ = true;
    wake_.notify_all();
}

void TFrameShow::Resume()
{
    std::lock_guard lock(mutex_);
    paused_ = false;
    wake_.notify_all();
}

void TFrameShow::Stop()
{
    {
        std::lock_guard lock(mutex_);
        FStopRequested = true;
        wake_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

bool TFrameShow::Suspended() const
{
    std::lock_guard lock(mutex_);
    return paused_;
}

bool TFrameShow::Finished() const
{
    std::lock_guard lock(mutex_);
    return FFinished;
}

unsigned long TFrameShow::Passes() const
{
    std::lock_guard lock(mutex_);
    return passes_;
}
