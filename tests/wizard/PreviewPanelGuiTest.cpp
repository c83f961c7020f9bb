/*
 * Drives a CVFPlayerWP panel inside a bare host widget against real media: a short generated clip,
 * or a generated DVD folder with two titles. Each test opens an IVideoFile3 source, hands it to
 * the panel with OpenSource, then issues Seek, Play, Pause, Stop and CloseSource. It checks the
 * FOpened, FPlaying, FAtStart and FPaused flags, the reported position and duration, and the inner
 * player widget's geometry. Seeks and playback finish asynchronously, so the tests wait on the
 * player's WaitIdleQueue or on QTest::qWaitFor, bounded by the testsupport hang limits, before
 * reading results.
 */
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/media/components/CVideoFile3.h"
#include "tests/support/DvdFixtures.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/WaitFor.h"
#include "wizard/preview/CVFPlayerWP.h"
#include "wizard/preview/VideoPlayerWidget.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace preview_panel_gui_test {

using qorvel::media::CVideoFile3;

// A two-second clip; the extra arguments are passed to makeClip as they stand.
std::string clip()
{
    testsupport::ClipSpec spec;
    spec.seconds = 2.0;
    spec.extraArgs = {"-g", "12"};
    return testsupport::makeClip(spec).string();
}

com::ComPtr<IVideoFile3> openSource(const std::string& path)
{
    com::ComPtr<IVideoFile3> file(new CVideoFile3());
    // EXPECT rather than ASSERT, so a failed open is recorded but the file is still returned to
    // the caller.
    EXPECT_EQ(file->OpenFile(AnsiToBstr(path)), S_OK);
    return file;
}

// Samples every third pixel in each direction and treats a gray level above 24 as not black; an
// empty image counts as all black.
bool allBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (qGray(image.pixel(x, y)) > 24) return false;
    return true;
}

struct Flags {
    bool playing, atStart, paused;
};
Flags flagsOf(const CVFPlayerWP& p) { return {p.FPlaying, p.FAtStart, p.FPaused}; }

TEST(PreviewPanel, WithoutASourceCommandsOnlyClearTheFlags)
{
    QWidget host;
    CVFPlayerWP panel(&host);
    // Every flag starts true, so the check below shows that Pause without a source clears all
    // three.
    panel.FPlaying = panel.FAtStart = panel.FPaused = true;
    panel.Pause();
    EXPECT_FALSE(panel.FPlaying || panel.FAtStart || panel.FPaused);
    panel.Play();
    EXPECT_FALSE(panel.FPlaying);
    panel.Stop();
    panel.CloseSource();
    EXPECT_FALSE(panel.FOpened);
    EXPECT_EQ(panel.GetPosition(), 0.0);
    EXPECT_EQ(panel.GetDuration(), 0.0);
    // With no source this only has to return without effect.
    panel.SetAudioStream(-1);  // nothing to switch to
}

TEST(PreviewPanel, ASourceThatWillNotOpenIsReportedAsNotOpened)
{
    QWidget host;
    CVFPlayerWP panel(&host);
    auto source = openSource(clip());
    // The source itself opened, but the panel is given a path that does not exist; it must report
    // not opened, and Play must then leave FPlaying false.
    panel.OpenSource(source.get(), "/nonexistent/preview.mp4");
    EXPECT_FALSE(panel.FOpened);
    panel.Play();
    EXPECT_FALSE(panel.FPlaying);
}

TEST(PreviewPanel, OpensSeeksPlaysPausesAndStops)
{
    QWidget host;
    host.resize(272, 200);
    CVFPlayerWP panel(&host);
    panel.setGeometry(8, 4, 256, 192);
    // In mode -1 the 256x192 panel's player fills it exactly, as checked below, whatever the
    // 320-wide video's size.
    panel.SetSizeMode(-1);
    host.show();

    auto path = clip();
    auto source = openSource(path);
    panel.OpenSource(source.get(), path);
    ASSERT_TRUE(panel.FOpened);
    EXPECT_TRUE(panel.FAtStart);
    EXPECT_EQ(panel.VideoWidth(), 320);
    EXPECT_EQ(panel.Player()->geometry(), QRect(0, 0, 256, 192));
    EXPECT_NEAR(panel.GetDuration(), 2000.0, 50.0);

    panel.Seek(1000);
    // The seek completes on the player's queue, so the position is read only once that queue is
    // idle; 40 ms of tolerance allows for landing on a nearby frame.
    ASSERT_TRUE(panel.Player()->WaitIdleQueue(testsupport::kHangLimit));
    EXPECT_NEAR(panel.GetPosition(), 1000.0, 40.0);

    panel.Play();
    EXPECT_TRUE(panel.FPlaying);
    // Waiting until playback has moved past 1100 ms proves it advanced before the panel is grabbed
    // and checked for a visible picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.GetPosition() > 1100.0; }, testsupport::kHangMs));
    QImage shot = panel.grab().toImage();
    EXPECT_FALSE(allBlack(shot));

    panel.Pause();
    auto f = flagsOf(panel);
    EXPECT_FALSE(f.playing);
    EXPECT_TRUE(f.paused);
    // The player reports state 2 while paused and, below, state 0 once the source is closed.
    EXPECT_EQ(panel.Player()->GetState(), 2);

    panel.Stop();
    EXPECT_TRUE(panel.FAtStart);
    EXPECT_FALSE(panel.FPaused);
    EXPECT_NEAR(panel.GetPosition(), 0.0, 1.0);

    panel.CloseSource();
    EXPECT_FALSE(panel.FOpened);
    EXPECT_EQ(panel.Player()->GetState(), 0);
}

TEST(PreviewPanel, SizeModeOnlyLaysOutOnAChange)
{
    QWidget host;
    CVFPlayerWP panel(&host);
    panel.setGeometry(0, 0, 256, 192);
    panel.SetSizeMode(-1);
    // Moving the player by hand shows whether a later SetSizeMode lays it out again: the same mode
    // leaves it in place, a different mode restores the full panel.
    panel.Player()->setGeometry(1, 2, 3, 4);
    panel.SetSizeMode(-1);  // already set: nothing moves
    EXPECT_EQ(panel.Player()->geometry(), QRect(1, 2, 3, 4));
    panel.SetSizeMode(1);
    EXPECT_EQ(panel.Player()->geometry(), QRect(0, 0, 256, 192));
}

TEST(PreviewPanel, PlayStopReachesTheHandlerOnTheGuiThread)
{
    QWidget host;
    host.resize(100, 80);
    CVFPlayerWP panel(&host);
    panel.setGeometry(0, 0, 64, 48);
    auto path = clip();
    auto source = openSource(path);
    panel.OpenSource(source.get(), path);
    ASSERT_TRUE(panel.FOpened);
    int stops = 0;
    // The stop notice must reach the handler on the GUI thread, not on the player's own thread.
    panel.SetOnPlayStop([&](QObject*) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        ++stops;
    });
    // Seeking to 1700 ms of the 2000 ms clip lets playback reach the end quickly and so produce
    // the stop notice.
    panel.Seek(1700);
    panel.Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stops > 0; }, testsupport::kHangMs));
    // Once the player has nothing left to do and its events are delivered, no second stop came.
    ASSERT_TRUE(panel.Player()->WaitIdleQueue(testsupport::kHangLimit));
    QCoreApplication::processEvents();
    EXPECT_EQ(stops, 1);
}

}  // namespace preview_panel_gui_test

namespace preview_panel_gui_test {

TEST(PreviewPanel, FollowsATitleChosenOnTheSourceAfterTheOpen)
{
    QWidget host;
    CVFPlayerWP panel(&host);
    panel.setGeometry(0, 0, 64, 48);
    const std::string dvd = testsupport::makeDvdFolder().string();
    auto source = openSource(dvd);
    // Title 1 is chosen before the open, so the panel's duration must first match that title.
    ASSERT_EQ(source->set_videoTrackNumber(1), S_OK);
    double first = 0, second = 0;
    source->get_videoDuration(&first);
    panel.OpenSource(source.get(), dvd);
    ASSERT_TRUE(panel.FOpened);
    EXPECT_NEAR(panel.GetDuration(), first, 1.0);

    ASSERT_EQ(source->set_videoTrackNumber(2), S_OK);
    source->get_videoDuration(&second);
    // The second title must be over a second longer, so a duration that followed it cannot be
    // mistaken for the first one.
    ASSERT_GT(second, first + 1000);
    EXPECT_NEAR(panel.GetDuration(), second, 1.0);
    // Seeking near the end of the longer title reaches past the first title's length, so it only
    // succeeds if the panel now plays the second title.
    panel.Seek(second - 500);
    ASSERT_TRUE(panel.Player()->WaitIdleQueue(testsupport::kHangLimit));
    EXPECT_NEAR(panel.GetPosition(), second - 500, 40.0);
}

}  // namespace preview_panel_gui_test
