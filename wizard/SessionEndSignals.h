#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

// The signals with which a session ends the program: SIGTERM at log-out or shutdown, SIGHUP when
// its terminal goes, SIGINT for Ctrl+C. Left to their default, they kill the process on the
// spot, a conversion's file half written and the temporary folder left behind. While an object
// lives, each of them instead reaches `onEnd` from the event loop, where the program can close
// as its window's close button closes it.
//
// The handler only writes the signal's number into a pipe, which is all a signal handler may
// safely do; a socket notifier on the pipe's other end wakes the event loop. One object at a time.
class SessionEndSignals {
public:
    using Handler = std::function<void(int signal)>;

    explicit SessionEndSignals(Handler onEnd);
    ~SessionEndSignals();
    SessionEndSignals(const SessionEndSignals&) = delete;
    SessionEndSignals& operator=(const SessionEndSignals&) = delete;

    // Whether the handlers are in place; false when the pipe could not be made.
    bool Installed() const { return installed_; }

private:
    void Drain();

    Handler onEnd_;
    int pipe_[2] = {-1, -1};
    bool installed_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};
