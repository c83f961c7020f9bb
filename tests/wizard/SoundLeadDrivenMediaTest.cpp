// A source whose sound starts seconds before its first decodable picture, played and paused in
// the window by clicks and keys with a sound device that holds its sound as a real one does:
// over the lead the time goes on with the sound while the preview holds that picture, and a
// pause there stays there, for the time shown, the marks, F3, the output and playing on.
#include "controls/TNCTMultyTrim.h"
#include "platform/media/preview/PreviewPlayer.h"
#include "tests/platform/media/LaggingSound.h"
#include "tests/support/FreshUserHome.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"
#include "tests/support/Programmes.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/ToneHoles.h"
#include "tests/support/WaitFor.h"
#include "tests/wizard/ShownPictures.h"
#include "tools/wizarddriver/WizardDriver.h"
#include "wizard/preview/PreviewRules.h"
#include "wizard/run/ConversionClock.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace sound_lead_driven_media_test {

namespace fs = std::filesystem;
using testsupport::kHangMs;
using wizardtest::likestPicture;
using wizardtest::pictureShown;

const fs::path kExecutable = fs::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner";
constexpr double kAspect = 320.0 / 240.0;
constexpr double kSoundLatencyMs = 300.0;

// The time of `stream`'s first packet, or with `keyOnly` its first key frame's, in seconds, by ffprobe.
double firstPacketSeconds(const fs::path& file, const std::string& stream, bool keyOnly)
{
    const auto r = testsupport::runProcess("ffprobe", {"-v", "quiet", "-select_streams", stream, "-show_entries",
                                                       "packet=pts_time,flags", "-of", "csv=p=0", file.string()});
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos || (keyOnly && line.find('K', comma) == std::string::npos)) continue;
        return std::stod(line.substr(0, comma));
    }
    return -1.0;
}

class SoundLead : public ::testing::Test {
protected:
    testsupport::TempRegistry registry_;
    testsupport::FreshUserHome root_;
};

TEST_F(SoundLead, PausedInsideItTheTimeTheMarksTheOutputAndPlayingOnStayThere)
{
    const fs::path clip = testsupport::soundLedRecording();
    const auto pictures = testsupport::decodePictures(clip.string(), 80, 60);
    ASSERT_GT(pictures.pictures.size(), 100u);
    // The source's time runs from its earliest sound; its first decodable picture comes at the
    // lead's end.
    const double leadMs = (firstPacketSeconds(clip, "v:0", true) - firstPacketSeconds(clip, "a:0", false)) * 1000.0;
    ASSERT_GT(leadMs, 4000.0);

    wizarddriver::WizardProgram program(kExecutable);
    TfrmMain& w = program.window();
    wizarddriver::WizardDriver user(w);
    qorvel::media::PreviewPlayer& player = w.State().Preview.FPlayer->Player()->Engine();
    const auto& preview = w.Pages().Preview;
    auto* bar = preview.slPlayFile;
    try {
        user.start();
        player.SetAudioOutput(std::make_shared<testsupport::LaggingSound>(kSoundLatencyMs));
        user.openSource(clip);
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }
    EXPECT_EQ(pictureShown(w, pictures, kAspect), 0u);

    const auto shownTime = [&] { return preview.lblFilePlayTime->text().toStdString(); };
    const auto markTime = [&](int mark) { return preview::UnitsToTime(mark, bar->MaxValue(), w.SourceDuration()); };

    // Played two seconds into the lead, the cursor and the time shown going on with the sound,
    // paused with the play button.
    user.click(preview.btnPlay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.GetCursorTime() >= 2000.0; }, kHangMs));
    EXPECT_TRUE(player.AudioClockLeads()) << "the sound device does not pace the play";
    const double playedTo = player.Position();
    ASSERT_LT(playedTo, leadMs - 1000.0) << "the time stood still over the lead, then jumped";
    EXPECT_NE(shownTime(), preview::PositionText(0.0)) << "the time shown stands still";
    user.click(preview.btnPlay);
    ASSERT_EQ(w.State().Preview.FPlayState, PlayState::Paused);
    const double paused = w.GetCursorTime();
    EXPECT_GE(paused, playedTo) << "the pause went back";
    EXPECT_LT(paused, playedTo + 500.0);
    EXPECT_EQ(shownTime(), preview::PositionText(paused));
    EXPECT_EQ(pictureShown(w, pictures, kAspect), 0u) << "the lead shows another picture than the first";

    // The begin set there with its button, then shown with F3.
    const auto* selection = bar->Selections().GetSelection(0);
    ASSERT_NE(selection, nullptr);
    user.click(preview.btnBeginSelectionToCursor);
    EXPECT_EQ(selection->Begin(), bar->Value());
    const double beginMs = markTime(selection->Begin());
    EXPECT_NEAR(beginMs, paused, 0.01);
    bar->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar, Qt::Key_Right, Qt::ControlModifier);
    ASSERT_GT(bar->Value(), selection->Begin());
    QTest::keyClick(bar, Qt::Key_F3);
    EXPECT_EQ(bar->Value(), selection->Begin());
    EXPECT_EQ(shownTime(), preview::PositionText(beginMs));
    EXPECT_EQ(pictureShown(w, pictures, kAspect), 0u);

    // Playing on goes on from there, over the rest of the lead to the pictures after it.
    user.click(preview.btnPlay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.Position() >= beginMs + 500.0; }, kHangMs));
    EXPECT_LT(player.Position(), beginMs + 1500.0) << "playing on starts elsewhere";
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.Position() >= leadMs + 500.0; }, kHangMs));
    user.click(preview.btnPlay);
    const size_t after = pictureShown(w, pictures, kAspect);
    EXPECT_GT(after, 5u);
    EXPECT_EQ(wizardtest::pictureOnScreenAt(pictures, w.GetCursorTime() - leadMs), after)
        << "past the lead, the time shown names another picture";

    try {
        user.next(WizardStep::Parameters);
        user.pickDevice(QStringLiteral("Apple iPod Classic"));
        user.convertAs(QStringLiteral("lead"), 300000);
    } catch (const std::exception& error) {
        FAIL() << error.what() << program.messagesShown();
    }
    EXPECT_NEAR(w.State().Range.FSelectionBegin, beginMs, 1.0) << "the range begins elsewhere";
    ASSERT_EQ(w.State().Run.FOutputFiles.size(), 1u);
    const std::string outputFile = w.State().Run.FOutputFiles.front();
    const auto output = testsupport::decodePictures(outputFile, 80, 60);
    ASSERT_FALSE(output.pictures.empty());
    EXPECT_EQ(likestPicture(pictures, output.pictures.front()), 0u) << "the output starts elsewhere";
    // The first decodable picture lasts over the rest of the lead, as in the preview.
    size_t next = 0;
    while (next < output.pictures.size() && likestPicture(pictures, output.pictures[next]) == 0) ++next;
    ASSERT_LT(next, output.pictures.size());
    EXPECT_NEAR(output.times[next] * 1000.0, leadMs - beginMs, 80.0) << "the output's pictures are out of step";
    const auto sound = testsupport::toneCourse(outputFile);
    EXPECT_TRUE(sound.holes.empty()) << "the output's sound has " << sound.holes.size() << " holes";
    EXPECT_LT(sound.startSeconds, 0.05) << "the output's sound starts late";
}

}  // namespace sound_lead_driven_media_test
