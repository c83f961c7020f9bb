/*
 * Runs real conversions through the wizard window with actual media. A clip is generated and
 * opened as the source, a profile is chosen, and the job runs to completion before its output is
 * probed. One test builds a custom PSP profile by hand, then checks the written MP4, its
 * thumbnail, and the progress and remaining-time displays along the way. The other picks the PSP
 * entry from the device tree and checks the rates and sizes that PrepareConversion derives from
 * the catalogue. Both rely on WizardRunFixture for the window, the captured messages and the
 * per-test directory dir_.
 */
#include "tests/wizard/WizardRunFixture.h"
#include "tests/wizard/WizardStateSetup.h"
#include "tests/wizard/FileSource.h"

#include "platform/media/components/MediaClasses.h"
#include "settings/CVideoSettings.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/OffscreenApplication.h"
#include "tests/support/Process.h"
#include "tests/support/WaitFor.h"
#include "wizard/run/TCQorvelSimpleConverter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>

// The window's texts by the names it gives them.
using enum WizardTexts::Id;

namespace {

using testsupport::ClipSpec;

class WizardRunMedia : public testsupport::WizardRunFixture {
protected:
    WizardRunMedia() : WizardRunFixture(false) {}

    // Opens `clip` as the source step would leave it.
    void openSource(const std::filesystem::path& clip) { wizardtest::openFileSource(window(), clip, 640, 360); }
};

// The PSP profile as a custom entry: H.264 at 320 x 240 in the PSP's MP4.
void pspProfile(TfrmMain& w)
{
    WizardStateSetup::Of(w).Catalogue.FSimpleMode = false;
    {
        // As the panel leaves them; its own handlers would rebuild the custom settings.
        const QSignalBlocker blockSize(w.Pages().Custom.udFileSize2), blockFrame(w.Pages().Custom.cmbFrameSize),
            blockCount(w.Pages().Custom.cmbAdvFilesCount);
        w.Pages().Custom.cmbFrameSize->addItem(QStringLiteral("320*240"));
        w.Pages().Custom.cmbFrameSize->setCurrentIndex(w.Pages().Custom.cmbFrameSize->count() - 1);
        w.Pages().Custom.cmbAdvFilesCount->setCurrentIndex(0);
        w.Pages().Custom.udFileSize2->setValue(100);
    }
    // The custom preset entry with data 255 is added only if it is missing, so repeated calls do
    // not duplicate it.
    if (w.Pages().Custom.cmbVideoPreset->findData(255) < 0)
        w.Pages().Custom.cmbVideoPreset->addItem(QStringLiteral("Custom"), 255);
    w.SetComboIndexSilently(w.Pages().Custom.cmbVideoPreset->findData(255), w.Pages().Custom.cmbVideoPreset);
    // A fresh settings object replaces any previous one, and the fields below are written through
    // a reference into the object the state now owns.
    WizardStateSetup::Of(w).Catalogue.FCustomSettings = std::make_unique<CVideoSettings>();
    CVideoSettings& p = *w.State().Catalogue.FCustomSettings;
    p.Device = 1;
    p.CodecNum = 5;
    p.Preset.CodecType = 8;
    p.Preset.Plugin = 1;
    p.FrameSize = "320*240";
    p.FrameRate = 29.97;
    p.VideoBitrate = 500;
    p.AudioType = 2;
    p.Frequency = 48000;
    p.Channels = 2;
    p.AudioBitrate = 128;
}

TEST_F(WizardRunMedia, PspJobWritesItsVideoAndThumbnail)
{
    ClipSpec spec;
    spec.width = 640;
    spec.height = 360;
    spec.seconds = 12;
    spec.frameRate = "30000/1001";
    openSource(testsupport::makeClip(spec));
    TfrmMain& w = window();
    pspProfile(w);
    WizardStateSetup::Of(w).Range.FSelectionDuration = 12;
    WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Destination;
    ASSERT_TRUE(w.PrepareConversion()) << (messages.empty() ? "" : messages[0].text);
    const auto output = dir_ / "out" / "clip.mp4";
    std::filesystem::create_directories(output.parent_path());
    WizardStateSetup::Of(w).Run.FOutputFiles = {output.string()};

    // highest keeps the largest gauge value seen; 495 is the full position, as
    // GaugePosition(10000) gives it.
    int highest = 0;
    QObject::connect(w.Pages().Progress.slProgress, &QProgressBar::valueChanged,
                     [&](int v) { highest = std::max(highest, v); });
    // What the clock showed while the job ran.
    std::vector<QString> remaining;
    QTimer watch;
    // Sampled every 20 ms while converting, and a text is appended only when it differs from the
    // last one, so the list holds each distinct remaining-time text in order.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (w.State().Run.FConverting &&
            (remaining.empty() || remaining.back() != w.Pages().Progress.lblRemaining->text()))
            remaining.push_back(w.Pages().Progress.lblRemaining->text());
    });
    watch.start(20);
    std::filesystem::create_directories(dir_ / "tmp");
    // Temporary files go to the test's own tmp folder, passed with a trailing slash.
    w.SimpleConverter->Converter()->put_TemporaryFolder(AnsiToBstr((dir_ / "tmp").string() + "/"));
    // The single-thread path takes long enough here for the clock to show.
    WizardStateSetup::Of(w).Output.FForceOneThread = true;
    WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Progress;
    w.StartConversionStep();
    ASSERT_TRUE(w.State().Run.FConverting) << (messages.empty() ? "" : messages[0].text);
    // Done means the run has stopped and the completion has brought the wizard back to Source.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !w.State().Run.FConverting && w.State().Window.FCurrentStep == WizardStep::Source; },
        testsupport::kHangMs));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.rfind(w.Texts[FIds192], 0), 0u);
    EXPECT_EQ(highest, 495);
    watch.stop();
    // The first text that is neither zero nor the no-estimate text is the first real estimate, and
    // the last text must not exceed it.
    const auto counting = std::find_if(remaining.begin(), remaining.end(), [](const QString& t) {
        return t != "0:00:00" && t != QLatin1String(preview::kNoEstimateText);
    });
    ASSERT_NE(counting, remaining.end()) << "no remaining time was shown";
    // Near the end the estimate is below what it first said ("h:nn:ss" texts compare as times).
    EXPECT_LE(remaining.back(), *counting);

    using testsupport::probeValue;
    const std::string out = output.string();
    EXPECT_EQ(probeValue(out, "v:0", "codec_name"), "h264");
    EXPECT_EQ(probeValue(out, "v:0", "width"), "320");
    EXPECT_EQ(probeValue(out, "v:0", "height"), "240");
    EXPECT_EQ(probeValue(out, "a:0", "codec_name"), "aac");
    EXPECT_EQ(probeValue(out, "a:0", "sample_rate"), "48000");
    EXPECT_NEAR(std::stod(probeValue(out, "", "duration")), 12.0, 0.3);
    // A 320*240 frame size gives a .thm thumbnail beside the output, as thumbnails::PathFor shows,
    // written at 160 x 120.
    const auto thumbnail = dir_ / "out" / "clip.thm";
    ASSERT_TRUE(std::filesystem::exists(thumbnail));
    EXPECT_EQ(probeValue(thumbnail.string(), "v:0", "codec_name"), "mjpeg");
    EXPECT_EQ(probeValue(thumbnail.string(), "v:0", "width"), "160");
    EXPECT_EQ(probeValue(thumbnail.string(), "v:0", "height"), "120");
    // The source's own format is left as the rest of the window knows it.
    int32_t width = 0;
    w.State().Source.FSourceVideoFormat->get_Width(&width);
    EXPECT_EQ(width, 640);
}

TEST_F(WizardRunMedia, CatalogueJobForThePspTakesItsRatesFromTheProfile)
{
    TfrmMain& w = window();
    w.show();
    // The device tree is filled after the window is shown, so the test waits for its first item
    // before searching it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Pages().Device.spDeviceTreeView->topLevelItemCount() > 0; },
                                testsupport::kHangMs));
    ClipSpec spec;
    spec.seconds = 12;
    // A mono 22050 Hz source. The expected rate below follows CatalogueSampleRate's PSP rows,
    // 48000 for codec type 8 and 24000 otherwise, whatever the source's rate; the single source
    // channel is kept.
    spec.sampleRate = 22050;
    spec.channels = 1;
    openSource(testsupport::makeClip(spec));
    const auto found = w.Pages().Device.spDeviceTreeView->findItems(QStringLiteral("Sony PSP Handheld"),
                                                                    Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    w.Pages().Device.spDeviceTreeView->setCurrentItem(found.front());
    w.spDeviceTreeViewClick();
    WizardStateSetup::Of(w).Range.FSelectionDuration = 12;
    WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Destination;
    ASSERT_TRUE(w.PrepareConversion()) << (messages.empty() ? "" : messages[0].text);
    EXPECT_EQ(w.State().Window.FCurrentStep, WizardStep::Destination);
    ASSERT_TRUE(w.JobProfile());
    EXPECT_EQ(w.JobProfile()->Device, 1);
    EXPECT_EQ(w.State().Output.FOutputFormat, 5);
    EXPECT_EQ(w.State().Output.FAudioFrequency, w.State().Output.FVideoCodecType == 8 ? 48000 : 24000);
    EXPECT_EQ(w.State().Output.FAudioChannels, 1);
    EXPECT_GT(w.State().Output.FVideoBitrate, 0);
    EXPECT_GT(w.State().Output.FOutputWidth, 0);
    // The selection spans the whole source.
    EXPECT_EQ(w.State().Range.FSelectionEnd - w.State().Range.FSelectionBegin, w.SourceDuration());
}

}  // namespace
