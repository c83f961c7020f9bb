#pragma once

// Waiting for a condition instead of for a time. The limit is no expectation of speed: it only
// turns a hang into a failure, so it is generous enough for a slow machine under heavy load.

#include <chrono>
#include <thread>

namespace testsupport {

inline constexpr std::chrono::milliseconds kHangLimit{std::chrono::minutes(2)};
// The same in the milliseconds Qt's waits take.
inline constexpr int kHangMs = int(kHangLimit.count());

// Polls `done` until it holds; false when `limit` passed first.
template <class Condition>
bool waitFor(Condition&& done, std::chrono::milliseconds limit = kHangLimit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testsupport
