/*
 * Tests how the simple converter turns a worker's progress into events on the thread that pumps
 * its dispatcher. A scripted converter's worker takes the steps the test plays, and a manual
 * dispatcher runs one timer step at a time, so the events of each step can be checked in order.
 * Values are raised only when they rise, OnError comes just before OnStop, and a Stop, restart or
 * release from inside a handler ends the step cleanly. The last test repeats the stop with the
 * real converter over fake media.
 */
#include "ConverterTestSupport.h"
#include "FakeMedia.h"

#include <gtest/gtest.h>

namespace {

using namespace convertertest;
using qorvel::converter::CQorvelSimpleConverter;

class ConverterEvents : public ::testing::Test {
protected:
    // The settings describe a two-file conversion on one thread; the sink is advised before Start,
    // so it hears every event from the first step on.
    ConverterEvents()
    {
        converter = com::ComPtr<ScriptedConverter>(new ScriptedConverter(dispatcher, script));
        converter->put_SourceFile(AnsiToBstr("in.mpg"));
        converter->put_DestinationFile(AnsiToBstr("a.mp4|b.mp4"));
        converter->put_DestinationFileType(5);
        converter->put_VideoFormat(makeVideoFormat().get());
        converter->put_AudioFormat(makeAudioFormat().get());
        converter->put_OneThread(VARIANT_TRUE);
        advise(converter->unknown(), sink->unknown());
    }

    bool start()
    {
        VARIANT_BOOL started = VARIANT_FALSE;
        converter->Start(&started);
        return started == VARIANT_TRUE;
    }
    // One timer step after the worker took `step` on; the events it raised.
    std::vector<Event> stepWith(const ScriptStep& step)
    {
        // The worker takes the step before the timer step is pumped, so the events returned are
        // the ones that step produced.
        script->play(step);
        EXPECT_TRUE(pumpOneStep(*dispatcher));
        return sink->take();
    }
    int32_t status()
    {
        int32_t s = -1;
        converter->get_Status(&s);
        return s;
    }
    bool saveBegun()
    {
        VARIANT_BOOL b = VARIANT_FALSE;
        converter->get_FileSaveBegined(&b);
        return b == VARIANT_TRUE;
    }
    int workersAlive()
    {
        // workersAlive is shared with the worker thread, so it is read under the script's mutex.
        std::lock_guard lock(script->mutex);
        return script->workersAlive;
    }

    // Declared before the apartment, which is built from it.
    std::shared_ptr<com::ManualDispatcher> dispatcher = std::make_shared<com::ManualDispatcher>();
    com::ScopedApartment apartment{dispatcher};
    std::shared_ptr<Script> script = std::make_shared<Script>();
    com::ComPtr<ScriptedConverter> converter;
    com::ComPtr<RecordingSink> sink{new RecordingSink};
};

TEST_F(ConverterEvents, EachValueIsReportedWhenItRisesAndOnlyThen)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(pumpOneStep(*dispatcher));
    EXPECT_EQ(sink->take(), (std::vector<Event>{OnProcess(0), OnFileSave(0), OnNewDestinationFile(0)}))
        << "the first step reports every value of 0 or more";
    // File saving counts as begun only once its value is above 0.
    EXPECT_FALSE(saveBegun());

    EXPECT_EQ(stepWith({2500, 1000, 0}), (std::vector<Event>{OnProcess(2500), OnFileSave(1000)}));
    EXPECT_TRUE(saveBegun());
    EXPECT_EQ(stepWith({2500, 1000, 0}), std::vector<Event>{}) << "nothing changed";
    EXPECT_EQ(stepWith({2400, 900, 0}), std::vector<Event>{}) << "falling values are not reported";
    // Only the progress and the destination index rose; the file-save value stayed at 1000 and is
    // not reported.
    EXPECT_EQ(stepWith({6000, 1000, 1}), (std::vector<Event>{OnProcess(6000), OnNewDestinationFile(1)}));
    EXPECT_EQ(status(), 1);

    // The final values come before OnStop; a success raises no OnError.
    EXPECT_EQ(stepWith({10000, 10000, 1, true, 0}),
              (std::vector<Event>{OnProcess(10000), OnFileSave(10000), OnStop(0)}));
    // Once OnStop is raised, the status is idle and the worker is joined.
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(workersAlive(), 0);
    dispatcher->waitAndPump(100ms);
    EXPECT_TRUE(sink->take().empty()) << "nothing after OnStop";
    // Every handler ran on the test thread, the one that pumps the dispatcher.
    for (auto thread : sink->threads) EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(ConverterEvents, AFailureRaisesOnErrorJustBeforeOnStop)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(pumpOneStep(*dispatcher));
    sink->take();
    // Error code 11 is reported twice, in OnError and as the value of OnStop, and the status still
    // returns to idle.
    EXPECT_EQ(stepWith({3000, 3000, 0, true, 11}),
              (std::vector<Event>{OnProcess(3000), OnFileSave(3000), OnError(11), OnStop(11)}));
    EXPECT_EQ(status(), 0);
}

TEST_F(ConverterEvents, StopInsideOnProcessEndsTheStepAndEverythingAfter)
{
    // The first step reports a progress of 0, so the stop happens only in the scripted step.
    sink->handler = [&](const Event& e) {
        if (e.id == EventId::OnProcess && e.value > 0) {
            EXPECT_EQ(converter->Stop(), S_OK);
        }
    };
    // A second sink hears nothing once the first has stopped the conversion.
    com::ComPtr<RecordingSink> second(new RecordingSink);
    advise(converter->unknown(), second->unknown());

    ASSERT_TRUE(start());
    ASSERT_TRUE(pumpOneStep(*dispatcher));
    sink->take();
    second->take();
    // Stopping inside OnProcess drops the rest of the step: there is no OnFileSave,
    // OnNewDestinationFile or OnStop, and the second sink gets no event at all.
    EXPECT_EQ(stepWith({4000, 4000, 1}), std::vector<Event>{OnProcess(4000)});
    EXPECT_TRUE(second->take().empty());
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(workersAlive(), 0) << "Stop joined the worker";
    // Several later pumps stay silent, so no timer step outlived the Stop.
    for (int i = 0; i < 3; ++i) dispatcher->waitAndPump(60ms);
    EXPECT_TRUE(sink->take().empty());
    EXPECT_TRUE(second->take().empty());

    sink->handler = nullptr;
    // A restart begins from scratch and reports every value again.
    ASSERT_TRUE(start()) << "a stopped converter starts again";
    ASSERT_TRUE(pumpOneStep(*dispatcher));
    EXPECT_EQ(sink->take(), (std::vector<Event>{OnProcess(0), OnFileSave(0), OnNewDestinationFile(0)}));
    converter->Stop();
}

TEST_F(ConverterEvents, AHandlerMayPumpTheDispatcherWithoutANestedStep)
{
    int depth = 0, deepest = 0;
    // Each handler pumps the dispatcher again, and depth counts the handlers running at once, so a
    // step run from inside a handler would raise deepest to 2.
    sink->handler = [&](const Event&) {
        ++depth;
        deepest = std::max(deepest, depth);
        dispatcher->waitAndPump(100ms);  // the program processes its messages here
        --depth;
    };
    ASSERT_TRUE(start());
    for (int32_t p = 1000; p <= 3000; p += 1000) {
        script->play({p, p, 0});
        ASSERT_TRUE(pumpOneStep(*dispatcher));
    }
    EXPECT_EQ(deepest, 1) << "a step never runs inside another";
    const auto events = sink->take();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), OnFileSave(3000));
    converter->Stop();
}

TEST_F(ConverterEvents, AnOnStopHandlerMayStartTheNextConversion)
{
    int stops = 0;
    sink->handler = [&](const Event& e) {
        // The restart happens only once, from the first OnStop.
        if (e.id == EventId::OnStop && ++stops == 1) {
            EXPECT_EQ(status(), 0) << "idle when OnStop arrives";
            EXPECT_TRUE(start());
        }
    };
    ASSERT_TRUE(start());
    script->play({10000, 10000, 0, true, 0});
    ASSERT_TRUE(pumpOneStep(*dispatcher));
    // The restart from inside the handler left the converter running.
    EXPECT_EQ(status(), 1);
    ASSERT_TRUE(pumpOneStep(*dispatcher));
    auto events = sink->take();
    // The next step belongs to the new run and ends with its first report of destination 0.
    EXPECT_EQ(events.back(), OnNewDestinationFile(0)) << "the new run reports from the start";
    converter->Stop();
}

TEST_F(ConverterEvents, ReleasingTheLastReferenceInsideAHandlerIsSafe)
{
    // LiveObjects counts converter instances, so the drop by one shows that this one was
    // destroyed.
    const int before = CQorvelSimpleConverter::LiveObjects();
    sink->handler = [&](const Event& e) {
        // Drops the test's last reference while the converter is raising the event.
        if (e.id == EventId::OnProcess) converter.reset();
    };
    ASSERT_TRUE(start());
    ASSERT_TRUE(pumpOneStep(*dispatcher));
    EXPECT_FALSE(converter);
    EXPECT_EQ(CQorvelSimpleConverter::LiveObjects(), before - 1) << "destroyed once the step returned";
    EXPECT_EQ(workersAlive(), 0);
    sink->take();
    dispatcher->waitAndPump(100ms);
    EXPECT_TRUE(sink->take().empty());
}

TEST_F(ConverterEvents, DestroyingARunningConverterStopsItsWorkerAndQueuedStepsDoNothing)
{
    ASSERT_TRUE(start());
    // Let a step be queued but not run, then release the object.
    ASSERT_TRUE(testsupport::waitFor([&] { return dispatcher->pending() > 0; }));
    ASSERT_EQ(dispatcher->pending(), 1u);
    const int before = CQorvelSimpleConverter::LiveObjects();
    converter.reset();
    EXPECT_EQ(CQorvelSimpleConverter::LiveObjects(), before - 1);
    EXPECT_EQ(workersAlive(), 0);
    // The queued step still runs but raises nothing, since its converter is gone.
    EXPECT_EQ(dispatcher->pump(), 1u);
    EXPECT_TRUE(sink->take().empty());
}

TEST_F(ConverterEvents, AnOwnerThatStopsPumpingGetsOneQueuedStep)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(testsupport::waitFor([&] { return dispatcher->pending() > 0; }));
    // That no more come can only be watched for a while: some seven timer intervals. A slow
    // machine watches fewer of them, which lets a fault through but never fails a sound timer.
    std::this_thread::sleep_for(300ms);
    // While nothing pumps, only one step stays queued; no more pile up behind it.
    EXPECT_EQ(dispatcher->pending(), 1u);
    converter->Stop();
}

TEST_F(ConverterEvents, RealWorkerStoppedFromOnProcessLeavesAClosedFile)
{
    FakeSource slow;
    slow.frameCount = 100000;
    // Holding the video at frame 20 keeps the run from finishing before the Stop.
    slow.holdVideoAt = 20;  // until the stop
    FakeMedia media(slow);
    com::ComPtr<IQorvelSimpleConverter> real;
    ASSERT_EQ(CQorvelSimpleConverter::CreateInstance(IQorvelSimpleConverter::iid, real.putVoid()), S_OK);
    real->put_SourceFile(AnsiToBstr("in.mpg"));
    real->put_DestinationFile(AnsiToBstr("out.avi"));
    real->put_DestinationFileType(1);
    real->put_VideoFormat(makeVideoFormat().get());
    real->put_AudioFormat(makeAudioFormat().get());
    real->put_OneThread(VARIANT_TRUE);
    com::ComPtr<RecordingSink> events(new RecordingSink);
    advise(real.get(), events->unknown());
    events->handler = [&](const Event& e) {
        // The handler pumps the dispatcher before stopping, so a nested pump and a Stop both
        // happen inside the same event.
        if (e.id == EventId::OnProcess && e.value > 0) {
            dispatcher->pump();
            real->Stop();
        }
    };
    VARIANT_BOOL started = VARIANT_FALSE;
    real->Start(&started);
    ASSERT_EQ(started, VARIANT_TRUE);
    ASSERT_TRUE(pumpUntil(*dispatcher, [&] {
        // Starts at 1 so that a failed read does not end the wait.
        int32_t s = 1;
        real->get_Status(&s);
        return s == 0;
    }));
    for (int i = 0; i < 3; ++i) dispatcher->waitAndPump(50ms);
    const auto got = events->take();
    ASSERT_FALSE(got.empty());
    // A Stop from the owner raises no OnStop, unlike a run that ends by itself.
    EXPECT_EQ(got.back().id, EventId::OnProcess) << "nothing after the Stop";
    for (const auto& e : got) EXPECT_NE(e.id, EventId::OnStop);
    // The only writer was closed, and the fake media reports no open files.
    ASSERT_EQ(media.writers().size(), 1u);
    EXPECT_TRUE(media.writers()[0].closed);
    EXPECT_EQ(media.openFiles(), 0);
    EXPECT_EQ(media.holdsGivenUp(), 0);
}

}  // namespace
