// Played and paused in the window by clicks and keys, with a sound device that holds its sound
// as a real one does: the picture on show, the time shown, the marks the buttons and F3/F4 take
// there and the output cut at them are one picture, and playing on goes on from it. The output
// starts with the begin mark's picture and ends with the end mark's, at the source's rate and
// at another, and is as long as the pictures from the one to the other.
#include "controls/TNCTMultyTrim.h"
#include "platform/media/preview/PreviewPlayer.h"
#include "tests/platform/media/GatedVideoSource.h"
#include "tests/platform/media/LaggingSound.h"
#include "tests/support/FreshUserHome.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/OffscreenApplication.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/WaitFor.h"
#include "tests/wizard/ShownPictures.h"
#include "tools/wizarddriver/WizardDriver.h"
#include "wizard/preview/PreviewRules.h"
#include "wizard/run/ConversionClock.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace paused_picture_driven_media_test {

namespace fs = std::filesystem;
using testsupport::kHangMs;
using wizardtest::pictureOnScreenAt;
using wizardtest::pictureShown;

const fs::path kExecutable = fs::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner";
constexpr double kAspect = 320.0 / 240.0;
// A device's buffer as long as a real one's: the clock trails the sound written by this much.
constexpr double kSoundLatencyMs = 300.0;

struct Rate {
    const char* name;
    const char* frameRate;
    double outputRate;  // 0: the iPod Classic's own 29.97 fps; else set in custom mode
    bool endByKey;      // the end mark set with F6 rather than its button
};
void PrintTo(const Rate& rate, std::ostream* os) { *os << rate.name; }

class PausedPicture : public ::testing::TestWithParam<Rate> {
protected:
    testsupport::TempRegistry registry_;
    testsupport::FreshUserHome root_;
};

TEST_P(PausedPicture, IsTheOneTheTimeTheMarksAndTheOutputName)
{
    testsupport::ClipSpec spec;
    spec.frameRate = GetParam().frameRate;
    // Room for a range of the least length the window converts, under half the bar: the bar's
    // units are a little longer than the pictures, so a mark's offset into its picture grows
    // along the bar, and over less than half of it the end mark lies less than half a picture
    // further into its picture than the begin mark into its own.
    spec.seconds = 30.0;
    spec.sampleRate = 48000;
    const fs::path clip = testsupport::makeClip(spec);
    const auto pictures = testsupport::decodePictures(clip.string(), 80, 60);

    wizarddriver::WizardProgram program(kExecutable);
    TfrmMain& w = program.window();
    wizarddriver::WizardDriver user(w);
    qorvel::media::PreviewPlayer& player = w.State().Preview.FPlayer->Player()->Engine();
    auto gate = std::make_shared<testsupport::DecoderGate>();
    const auto& preview = w.Pages().Preview;
    auto* bar = preview.slPlayFile;
    try {
        user.start();
        player.SetAudioOutput(std::make_shared<testsupport::LaggingSound>(kSoundLatencyMs));
        player.SetSourceWrapper([gate](std::unique_ptr<qorvel::media::VideoSource> inner) {
            return std::make_unique<testsupport::GatedVideoSource>(std::move(inner), gate);
        });
        user.openSource(clip);
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }

    // Once the playing player passes `ms`, pauses with the play button: the picture on show.
    const auto pauseAfter = [&](double ms) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return player.Position() >= ms; }, kHangMs));
        EXPECT_TRUE(player.AudioClockLeads()) << "the sound device does not pace the play";
        user.click(preview.btnPlay);
        EXPECT_EQ(w.State().Preview.FPlayState, PlayState::Paused);
        return pictureShown(w, pictures, kAspect);
    };
    // The time shown is the cursor's, and the picture there `picture`.
    const auto expectCursorOn = [&](size_t picture) {
        EXPECT_EQ(preview.lblFilePlayTime->text().toStdString(), preview::PositionText(w.GetCursorTime()));
        EXPECT_EQ(pictureOnScreenAt(pictures, w.GetCursorTime()), picture) << "the time shown names another picture";
    };
    const auto markTime = [&](int mark) { return preview::UnitsToTime(mark, bar->MaxValue(), w.SourceDuration()); };
    struct Edge {
        const char* name;
        QToolButton* setButton;
        Qt::Key setKey;  // pressed instead of the button where not 0
        Qt::Key goKey;
        bool begin;
    };
    // The edge set at the paused picture with its button or key, then shown with its key.
    const auto markPausedPicture = [&](const Edge& edge, size_t paused) {
        SCOPED_TRACE(edge.name);
        const auto* selection = bar->Selections().GetSelection(0);
        ASSERT_NE(selection, nullptr);
        const auto mark = [&] { return edge.begin ? selection->Begin() : selection->End(); };
        if (edge.setKey) {
            bar->setFocus(Qt::TabFocusReason);
            QTest::keyClick(bar, edge.setKey);
        } else {
            user.click(edge.setButton);
        }
        EXPECT_EQ(mark(), bar->Value());
        EXPECT_EQ(pictureOnScreenAt(pictures, markTime(mark())), paused) << "the mark names another picture";
        EXPECT_EQ(pictureShown(w, pictures, kAspect), paused);
        bar->setFocus(Qt::TabFocusReason);
        QTest::keyClick(bar, edge.goKey);
        EXPECT_EQ(bar->Value(), mark());
        expectCursorOn(paused);
        EXPECT_EQ(pictureShown(w, pictures, kAspect), paused) << "the key shows another picture";
    };

    user.click(preview.btnPlay);
    const size_t first = pauseAfter(2000.0);
    expectCursorOn(first);
    markPausedPicture({"begin", preview.btnBeginSelectionToCursor, Qt::Key(0), Qt::Key_F3, true}, first);

    // Playing on shows the paused picture again first, then the next: each picture is let
    // through the reader's gate once the one before it showed.
    const int shownBefore = player.GetStats().shown;
    gate->shut();
    gate->let(1);
    user.click(preview.btnPlay);
    ASSERT_TRUE(testsupport::waitFor([&] { return player.GetStats().shown >= shownBefore + 1; }));
    EXPECT_EQ(pictureShown(w, pictures, kAspect), first) << "playing on starts elsewhere";
    gate->let(1);
    ASSERT_TRUE(testsupport::waitFor([&] { return player.GetStats().shown >= shownBefore + 2; }));
    EXPECT_EQ(pictureShown(w, pictures, kAspect), first + 1);
    gate->open();
    expectCursorOn(pauseAfter(pictures.times[first + 1] * 1000.0 + 200.0));

    // On with Ctrl+Right past the least length of a range, and a little played from there.
    const double target = pictures.times[first] * 1000.0 + 5000.0;
    bar->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 20 && w.GetCursorTime() < target; ++step)
        QTest::keyClick(bar, Qt::Key_Right, Qt::ControlModifier);
    ASSERT_GE(w.GetCursorTime(), target);
    user.click(preview.btnPlay);
    const size_t last = pauseAfter(w.GetCursorTime() + 300.0);
    expectCursorOn(last);
    markPausedPicture(
        {"end", preview.btnEndSelectionToCursor, GetParam().endByKey ? Qt::Key_F6 : Qt::Key(0), Qt::Key_F4, false},
        last);

    try {
        user.next(WizardStep::Parameters);
        user.pickDevice(QStringLiteral("Apple iPod Classic"));
        if (const double rate = GetParam().outputRate; rate > 0.0) {
            QTest::mouseClick(w.Pages().Device.AdvancedMode, Qt::LeftButton, {},
                              w.Pages().Device.AdvancedMode->rect().center());
            user.chooseInList(w.Pages().Custom.cmbFrameRate, w.Pages().Custom.cmbFrameRate->findData(rate));
            ASSERT_EQ(w.State().Output.FFrameRate, rate);
        }
        user.convertAs(QStringLiteral("paused"), 300000);
    } catch (const std::exception& error) {
        FAIL() << error.what() << program.messagesShown();
    }
    ASSERT_EQ(w.State().Run.FOutputFiles.size(), 1u);
    const auto output = testsupport::decodePictures(w.State().Run.FOutputFiles.front(), 80, 60);
    ASSERT_FALSE(output.pictures.empty());
    EXPECT_EQ(wizardtest::likestPicture(pictures, output.pictures.front()), first) << "the output starts elsewhere";
    EXPECT_EQ(wizardtest::likestPicture(pictures, output.pictures.back()), last) << "the output ends elsewhere";
    // From the begin mark to the end of the end mark's picture, in whole frames to the nearest.
    const auto* selection = bar->Selections().GetSelection(0);
    ASSERT_NE(selection, nullptr);
    ASSERT_LT(last + 1, pictures.times.size());
    const double begin = markTime(selection->Begin());
    const double end = pictures.times[last + 1] * 1000.0;
    SCOPED_TRACE("marks " + std::to_string(begin - pictures.times[first] * 1000.0) + " ms into picture " +
                 std::to_string(first) + " and " +
                 std::to_string(markTime(selection->End()) - pictures.times[last] * 1000.0) + " ms into " +
                 std::to_string(last));
    EXPECT_NEAR(w.State().Output.FJob.endMs, end, 0.5) << "the range ends elsewhere";
    const double frameMs = 1000.0 / w.State().Output.FFrameRate;
    EXPECT_EQ(output.pictures.size(), size_t(std::floor((end - begin) / frameMs + 0.5))) << "the output's length";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, PausedPicture,
                         ::testing::Values(Rate{"fps25_to_29_97", "25", 0.0, false},
                                           Rate{"fps29_97_to_29_97", "30000/1001", 0.0, false},
                                           Rate{"fps25_to_25", "25", 25.0, true},
                                           Rate{"fps29_97_to_25", "30000/1001", 25.0, true}),
                         [](const ::testing::TestParamInfo<Rate>& rate) { return std::string(rate.param.name); });

}  // namespace paused_picture_driven_media_test
