#include "tests/support/WaitFor.h"
#include "wizard/preview/TFrameShow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::waitFor;

TEST(FrameShow, PollsWhileRunningAndRestsWhileSuspended)
{
    TFrameShow thread;
    EXPECT_TRUE(waitFor([&] { return thread.Passes() > 2u; }));

    // A pass counts under the lock that Suspend takes: none can follow it.
    thread.Suspend();
    auto resting = thread.Passes();
    // That none comes can only be watched for a while (a dozen of the 5 ms passes); a slow
    // machine watches fewer, which never fails a sound thread.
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
    auto stopped = std::async(std::launch::async, [&] { thread.Stop(); });
    ASSERT_EQ(stopped.wait_for(testsupport::kHangLimit), std::future_status::ready) << "Stop hangs";
    EXPECT_TRUE(thread.Finished());
    thread.Stop();  // a second stop is harmless
}

TEST(FrameShow, DestructionJoinsARunningThread)
{
    auto thread = std::make_unique<TFrameShow>();
    ASSERT_TRUE(waitFor([&] { return thread->Passes() > 0; }));
    thread.reset();  // returns only once the thread has ended
    SUCCEED();
}

}  // namespace
