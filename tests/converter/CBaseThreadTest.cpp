/*
 * Tests a worker-thread base class through two subclasses. ProbeThread's body counts its runs and
 * copies the processor set of its thread into seen. It then publishes progress 4321 and error 7,
 * and polls WaitForWake every millisecond until endByItself is set or the wait returns false.
 * ThrowingThread's body lets std::bad_alloc escape, optionally after recording an error. The test
 * thread drives Start, Stop and WaitForEnd and reads the published values afterwards, so each
 * subclass calls Stop in its destructor to join the thread before its own members are destroyed.
 */
#include "converter/CBaseThread.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using qorvel::converter::CBaseThread;
using qorvel::converter::ProcessorMask;

// Records the processors it may run on, reports progress and an error, then waits for a stop
// or ends by itself.
class ProbeThread : public CBaseThread {
public:
    using CBaseThread::CBaseThread;
    ~ProbeThread() override { Stop(); }

    std::atomic<bool> endByItself{false};
    std::atomic<int> runs{0};
    ProcessorMask seen;

protected:
    int Run() override
    {
        ++runs;
        cpu_set_t set;
        CPU_ZERO(&set);
        // The affinity is read from inside the running thread, so seen holds the mask the thread
        // really got, not the one that was asked for.
        pthread_getaffinity_np(pthread_self(), sizeof(set), &set);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set)) seen.Add(cpu);
        SetProgress(4321);
        SetError(7);
        while (!endByItself && WaitForWake(1ms)) {
        }
        Finish();
        return 0;
    }
};

// kHangLimit bounds the wait, so a thread that never ends fails the test instead of hanging it.
bool waitUntilEnded(CBaseThread& t) { return t.WaitForEnd(testsupport::kHangLimit); }

TEST(CBaseThread, RunsOnceOnItsProcessorsAndKeepsItsValuesAfterTheEnd)
{
    const ProcessorMask process = ProcessorMask::OfProcess();
    ASSERT_FALSE(process.Empty());
    int first = 0;
    while (!process.Contains(first)) ++first;
    ProcessorMask one;
    one.Add(first);

    ProbeThread t(one);
    EXPECT_NE(t.Start(0), 0);
    EXPECT_EQ(t.Start(0), 0) << "already running: no second thread";
    // Progress turns non-zero only after the body has filled seen, so endByItself is set only once
    // the affinity is recorded.
    ASSERT_TRUE(testsupport::waitFor([&] { return t.GetProgress() != 0; }));
    t.endByItself = true;
    ASSERT_TRUE(waitUntilEnded(t));
    t.Stop();  // the thread has ended: returns at once
    EXPECT_EQ(t.runs, 1);
    EXPECT_EQ(t.seen.Count(), 1);
    EXPECT_TRUE(t.seen.Contains(first));
    EXPECT_EQ(t.GetProgress(), 4321) << "kept for the owner's last poll";
    EXPECT_EQ(t.GetError(), 7);
}

TEST(CBaseThread, AnEmptyMaskMeansTheProcessorsOfTheProcessAndStopJoins)
{
    ProbeThread t;
    EXPECT_EQ(t.GetAffinityMask().Count(), ProcessorMask::OfProcess().Count());
    EXPECT_EQ(ProcessorMask::ForWorkers().Count(), ProcessorMask::OfProcess().Count());
    ASSERT_NE(t.Start(0), 0);
    // A non-zero error means the body has reached its wait loop; endByItself is still false, so
    // Stop itself must wake the body and join it.
    ASSERT_TRUE(testsupport::waitFor([&] { return t.GetError() != 0; }));
    t.Stop();
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.seen.Count(), ProcessorMask::OfProcess().Count());
    // A worker that was stopped starts again.
    t.endByItself = true;
    ASSERT_NE(t.Start(0), 0);
    ASSERT_TRUE(waitUntilEnded(t));
    EXPECT_EQ(t.runs, 2);
}

// A body that lets an exception out, as one whose memory ran short would.
class ThrowingThread : public CBaseThread {
public:
    ~ThrowingThread() override { Stop(); }
    int32_t error = 0;  // set before the throw, or 0

protected:
    int Run() override
    {
        if (error) SetError(error);
        throw std::bad_alloc();
    }
};

TEST(CBaseThread, AnExceptionFromTheBodyEndsTheThreadWithAnErrorCode)
{
    // With nothing recorded before the throw the thread reports error 100; with 31 recorded, the
    // 31 survives the exception.
    for (int32_t before : {0, 31}) {
        ThrowingThread t;
        t.error = before;
        ASSERT_NE(t.Start(0), 0);
        ASSERT_TRUE(waitUntilEnded(t)) << "the running flag is cleared";
        t.Stop();
        EXPECT_EQ(t.GetError(), before ? before : 100) << "an error already recorded is kept";
    }
}

}  // namespace
