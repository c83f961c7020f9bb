#include "wizard/TFrameShow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Polls `done` until it holds; false after a time no loaded machine needs.
template <typename Done>
bool waitFor(Done done)
{
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(FrameShow, PollsWhileRunningAndRestsWhileSuspended)
{
    TFrameShow thread;
    EXPECT_TRUE(waitFor([&] { return thread.Passes() > 2u; }));

    thread.Suspend();
    std::this_thread::sleep_for(20ms);
    auto resting = thread.Passes();
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(thread.Passes(), resting);
    EXPECT_TRUE(thread.Suspended());

    thread.Resume();
    EXPECT_TRUE(waitFor([&] { return thread.Passes() > resting; }));
}

TEST(FrameShow, StopJoinsEvenWhenSuspendedMoreOftenThanResumed)
{
    TFrameShow thread(true);
    thread.Suspend();
    thread.Suspend();
    thread.Resume();
    thread.Suspend();
    auto start = std::chrono::steady_clock::now();
    thread.Stop();
    EXPECT_TRUE(thread.Finished());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    thread.Stop();  // a second stop is harmless
}

TEST(FrameShow, DestructionJoinsARunningThread)
{
    auto thread = std::make_unique<TFrameShow>();
    std::this_thread::sleep_for(10ms);
    thread.reset();  // returns only once the thread has ended
    SUCCEED();
}

}  // namespace
