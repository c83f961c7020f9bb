// A Matroska file cut by stream copy with its pre-roll kept before time 0, played and paused in
// the window by clicks with a sound device that holds its sound as a real one does: the preview
// shows the pictures the conversion gives, the cut's from its time 0 on; the picture paused on is
// the one the time shown names and the one its output shows then, and playing on goes on from it.
#include "platform/media/preview/PreviewPlayer.h"
#include "tests/platform/media/LaggingSound.h"
#include "tests/support/FreshUserHome.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/WaitFor.h"
#include "tests/wizard/ShownPictures.h"
#include "tools/wizarddriver/WizardDriver.h"
#include "wizard/preview/PreviewRules.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pre_roll_cut_driven_media_test {

namespace fs = std::filesystem;
using testsupport::kHangMs;
using wizardtest::likestPicture;
using wizardtest::pictureOnScreenAt;
using wizardtest::pictureShown;

const fs::path kExecutable = fs::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner";
constexpr double kAspect = 320.0 / 240.0;
constexpr double kSoundLatencyMs = 300.0;
// Picture 32 of the source, whose key frames are every 100th; the window converts 5 s or more.
constexpr double kCutAtMs = 1280.0;

class PreRollCut : public ::testing::Test {
protected:
    testsupport::TempRegistry registry_;
    testsupport::FreshUserHome root_;
};

TEST_F(PreRollCut, PlayedAndPausedInTheWindowItShowsThePicturesItsConversionGives)
{
    testsupport::ClipSpec spec;
    spec.seconds = 8.0;
    spec.videoCodec = "libx264";
    spec.sampleRate = 48000;
    spec.container = "mkv";
    spec.extraArgs = {"-g", "100", "-bf", "2"};
    const fs::path whole = testsupport::makeClip(spec);
    const fs::path cut = testsupport::preRollCut(whole, kCutAtMs / 1000.0, 6.0);
    const auto pictures = testsupport::decodePictures(whole.string(), 80, 60);
    ASSERT_EQ(pictures.times.size(), 200u);
    // The source's picture on screen at `ms` of the cut's clock.
    const auto onScreenAt = [&](double ms) { return pictureOnScreenAt(pictures, kCutAtMs + ms); };

    wizarddriver::WizardProgram program(kExecutable);
    TfrmMain& w = program.window();
    wizarddriver::WizardDriver user(w);
    qorvel::media::PreviewPlayer& player = w.State().Preview.FPlayer->Player()->Engine();
    const auto& preview = w.Pages().Preview;
    try {
        user.start();
        player.SetAudioOutput(std::make_shared<testsupport::LaggingSound>(kSoundLatencyMs));
        user.openSource(cut);
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }
    EXPECT_EQ(pictureShown(w, pictures, kAspect), onScreenAt(0.0)) << "the cut opens on another picture";

    // Once the playing player passes `ms`, pauses with the play button: the picture on show is the
    // one on screen at the time shown.
    const auto pauseAfter = [&](double ms) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.Position() >= ms; }, kHangMs));
        EXPECT_TRUE(player.AudioClockLeads()) << "the sound device does not pace the play";
        user.click(preview.btnPlay);
        ASSERT_EQ(w.State().Preview.FPlayState, PlayState::Paused);
        EXPECT_EQ(preview.lblFilePlayTime->text().toStdString(), preview::PositionText(w.GetCursorTime()));
        EXPECT_EQ(pictureShown(w, pictures, kAspect), onScreenAt(w.GetCursorTime()))
            << "paused at " << w.GetCursorTime() << " ms on another picture";
    };
    user.click(preview.btnPlay);
    pauseAfter(1200.0);
    const double paused = w.GetCursorTime();
    user.click(preview.btnPlay);
    pauseAfter(paused + 600.0);

    // Converted whole (it offers no marks: it is read front to back), the output shows at the time
    // paused at the picture paused on.
    const double pausedMs = w.GetCursorTime();
    try {
        user.next(WizardStep::Parameters);
        user.pickDevice(QStringLiteral("Apple iPod Classic"));
        user.convertAs(QStringLiteral("pre-roll"), 300000);
    } catch (const std::exception& error) {
        FAIL() << error.what() << program.messagesShown();
    }
    ASSERT_EQ(w.State().Run.FOutputFiles.size(), 1u);
    const auto output = testsupport::decodePictures(w.State().Run.FOutputFiles.front(), 80, 60);
    ASSERT_FALSE(output.pictures.empty());
    EXPECT_EQ(likestPicture(pictures, output.pictures.front()), onScreenAt(0.0)) << "the output starts elsewhere";
    EXPECT_EQ(likestPicture(pictures, output.pictures[pictureOnScreenAt(output, pausedMs)]), onScreenAt(pausedMs))
        << "the output shows another picture at " << pausedMs << " ms";
}

}  // namespace pre_roll_cut_driven_media_test
