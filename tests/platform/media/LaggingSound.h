#pragma once

#include "platform/media/preview/PreviewAudioOutput.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace testsupport {

// A sound device as the preview meets one, without a sound card: it takes what it is given into
// a buffer of `latencyMs` and plays from its far end in real time, a period at a time, so what
// has been heard (the player's clock) trails what was written by the buffer and more, and stops
// where the writing stopped.
class LaggingSound final : public qorvel::media::PreviewAudioOutput {
public:
    explicit LaggingSound(double latencyMs, double periodMs = 20.0) : latencyMs_(latencyMs), periodMs_(periodMs) {}

    bool Start(int rate, int channels) override
    {
        std::lock_guard lock(mutex_);
        valuesPerMs_ = rate * channels / 1000.0;
        written_ = played_ = 0.0;
        // The buffer fills before the first sound comes out of it.
        due_ = -latencyMs_;
        last_ = Clock::now();
        return true;
    }
    void Stop() override
    {
        std::lock_guard lock(mutex_);
        valuesPerMs_ = 0.0;
        written_ = played_ = 0.0;
    }
    void SetPaused(bool) override {}
    void Write(const int16_t*, size_t count) override
    {
        std::lock_guard lock(mutex_);
        if (valuesPerMs_ > 0.0) written_ += double(count) / valuesPerMs_;
    }
    double PlayedMs() const override
    {
        std::lock_guard lock(mutex_);
        return playedLocked();
    }
    double QueuedMs() const override
    {
        std::lock_guard lock(mutex_);
        return written_ - playedLocked();
    }

private:
    using Clock = std::chrono::steady_clock;

    double playedLocked() const
    {
        if (valuesPerMs_ <= 0.0) return 0.0;
        const auto now = Clock::now();
        due_ += std::chrono::duration<double, std::milli>(now - last_).count();
        last_ = now;
        // What the buffer holds is the latency behind what was written; starved, the device
        // waits, and the time it waited is not made up afterwards.
        while (due_ >= periodMs_ && played_ + periodMs_ <= written_ - latencyMs_) {
            played_ += periodMs_;
            due_ -= periodMs_;
        }
        due_ = std::min(due_, periodMs_);
        return played_;
    }

    const double latencyMs_;
    const double periodMs_;
    mutable std::mutex mutex_;
    double valuesPerMs_ = 0.0;
    double written_ = 0.0;
    mutable double played_ = 0.0;
    mutable double due_ = 0.0;
    mutable Clock::time_point last_;
};

}  // namespace testsupport
