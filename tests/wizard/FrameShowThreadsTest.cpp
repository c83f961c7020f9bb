#include "wizard/TFrameShow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(FrameShow, PollsWhileRunningAndRestsWhileSuspended)
{
    TFrameShow thread;
    std::this_thread::sleep_for(60ms);
    EXPECT_GT(thread.Passes(), 2u);

    thread.Suspend();
    std::this_thread::sleep_for(20ms);
    auto resting = thread.Passes();
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(thread.Passes(), resting);
    EXPECT_TRUE(thread.Suspended());

    thread.Resume();
    std::this_thread::sleep_for(60ms);
    EXPECT_GT(thread.Passes(), resting);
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
