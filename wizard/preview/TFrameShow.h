#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// The preview's worker thread: it polls every 5 ms from the main window's creation to its
// closing and is paused while the preview is not in use. The owner joins it (Stop, or the
// destructor); it never frees itself, and pausing never stops it while it holds a lock.
class TFrameShow {
public:
    explicit TFrameShow(bool createSuspended = false);
    ~TFrameShow();
    TFrameShow(const TFrameShow&) = delete;
    TFrameShow& operator=(const TFrameShow&) = delete;

    void Suspend();
    void Resume();
    // Ends the loop and joins the thread; later calls do nothing.
    void Stop();

    bool Suspended() const;
    bool Finished() const;
    // Passes of the loop so far, for tests.
    unsigned long Passes() const;

private:
    void Execute();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool FStopRequested = false;
    bool FFinished = false;
    bool paused_ = false;
    unsigned long passes_ = 0;
    std::thread thread_;
};
