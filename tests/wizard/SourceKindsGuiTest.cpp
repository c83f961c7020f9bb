// Sources that change what the source step offers (one that cannot be positioned, one without
// sound), the source named on the command line, and the device remembered from the last run.
#include "tests/platform/media/MediaTestClips.h"
#include "tests/wizard/WizardStateSetup.h"
#include "tests/support/MediaFixtures.h"
#include "tests/wizard/WizardWindowFixture.h"

#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "controls/TNCTMultyTrim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// The window's texts by the names it gives them.
using enum WizardTexts::Id;

namespace {

namespace fs = std::filesystem;
namespace ts = testsupport;

class SourceKinds : public wizardtest::WizardWindowFixture {
protected:
    // A shown window whose start-up work has run.
    TfrmMain& startedWindow(std::vector<std::string> arguments = {}, int processors = 2)
    {
        TfrmMain& w = makeWindow(std::move(arguments));
        WizardStateSetup::Of(w).Run.FProcessorCount = processors;
        showWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.StartTimer->isActive() && !w.State().Source.FAnalysing; }, 60000));
        return w;
    }

    bool shown(const std::string& text) const
    {
        return std::any_of(messages.begin(), messages.end(), [&](const Message& m) { return m.text == text; });
    }

    static void setLastUsedDevice(const std::string& name)
    {
        QorvelRegistry(QorvelRegistry::Hive::CurrentUser, ProductRegistryKey)
            .WriteString(persisted::value::LastUsedDevice, name);
    }
};

TEST_F(SourceKinds, ASourceThatCannotBePositionedOffersNoPreviewAndNoRange)
{
    TfrmMain& w = startedWindow();
    const fs::path clip = ts::makeClip(mediatest::clip("rm", "rv10", "ac3"));
    messages.clear();
    w.Pages().Progress.chPreview->setChecked(true);
    WizardStateSetup::Of(w).Source.FSourcePath = clip.string();
    ASSERT_TRUE(w.OpenVideoFile(clip.string()));
    EXPECT_FALSE(w.State().Source.FSourceSeekable);
    EXPECT_FALSE(w.Pages().Progress.chPreview->isEnabled());
    EXPECT_FALSE(w.Pages().Progress.chPreview->isChecked());
    EXPECT_FALSE(w.Pages().Preview.slPlayFile->isEnabled());
    EXPECT_EQ(w.Pages().Preview.slPlayFile->Selections().GetCount(), 0);
    for (QToolButton* b : {w.Pages().Preview.btnBeginSelectionToCursor, w.Pages().Preview.btnEndSelectionToCursor,
                           w.Pages().Preview.btnSelectAll})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(shown(w.Texts[FIds126]));  // the not-indexed warning

    // A source that can be positioned gives all of it back.
    const fs::path seekable = ts::makeClip(mediatest::clip("mp4", "mpeg4", "aac"));
    WizardStateSetup::Of(w).Source.FSourcePath = seekable.string();
    ASSERT_TRUE(w.OpenVideoFile(seekable.string()));
    EXPECT_TRUE(w.State().Source.FSourceSeekable);
    EXPECT_TRUE(w.Pages().Progress.chPreview->isEnabled());
    EXPECT_TRUE(w.Pages().Preview.slPlayFile->isEnabled());
    EXPECT_EQ(w.Pages().Preview.slPlayFile->Selections().GetCount(), 1);
}

TEST_F(SourceKinds, ASourceWithoutSoundListsNoAudioAsItsTrack)
{
    TfrmMain& w = startedWindow();
    ts::ClipSpec spec;
    spec.audioCodec = "";
    spec.seconds = 3.0;
    const fs::path clip = ts::makeClip(spec);
    WizardStateSetup::Of(w).Source.FSourcePath = clip.string();
    ASSERT_TRUE(w.OpenVideoFile(clip.string()));
    EXPECT_FALSE(w.State().Source.FHasAudio);
    ASSERT_EQ(w.Pages().Source.cmbLanguage->count(), 1);
    EXPECT_EQ(w.Pages().Source.cmbLanguage->itemText(0).toStdString(), w.Texts[FIds133]);
    EXPECT_EQ(w.Pages().Source.cmbLanguage->currentIndex(), 0);
    EXPECT_TRUE(w.Pages().Source.cmbLanguage->isEnabled());
    for (QLabel* l :
         {w.Pages().Source.lblAudioBitRate, w.Pages().Source.lblAudioChannels, w.Pages().Source.lblAudioFrequency})
        EXPECT_EQ(l->text().toStdString(), "--") << l->objectName().toStdString();
}

// A Matroska file states no rate per stream: the source step shows the sound's own, measured,
// and none (as for a silent source) where a sound of a few frames beside a picture that states
// none either leaves nothing to tell it, rather than the file's.
TEST_F(SourceKinds, AMatroskaSoundShowsItsOwnRateOrNone)
{
    TfrmMain& w = startedWindow();
    struct Case {
        const char* name;
        std::vector<std::string> soundArgs;
        double kbps;  // 0: none shown
    };
    const Case cases[] = {
        {"AAC at 96 kbit/s", {}, 96.0},
        {"a sound of 0.2 s", {"-af", "atrim=end=0.2"}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts::ClipSpec spec = mediatest::clip("mkv", "libx264", "aac", {"-preset", "ultrafast", "-b:a", "96k"});
        spec.seconds = 8.0;
        spec.sampleRate = 48000;
        spec.extraArgs.insert(spec.extraArgs.end(), c.soundArgs.begin(), c.soundArgs.end());
        const fs::path clip = ts::makeClip(spec);
        WizardStateSetup::Of(w).Source.FSourcePath = clip.string();
        ASSERT_TRUE(w.OpenVideoFile(clip.string()));
        const std::string shown = w.Pages().Source.lblAudioBitRate->text().toStdString();
        EXPECT_NE(w.Pages().Source.lblAudioFrequency->text().toStdString(), "--");
        if (c.kbps == 0.0) {
            EXPECT_EQ(shown, "--");
            continue;
        }
        ASSERT_FALSE(shown.empty());
        EXPECT_NEAR(std::stod(shown), c.kbps, c.kbps / 10) << shown;
    }
}

// The first tick of the start timer opens the source named on the command line; on a
// one-processor computer it then warns once.
TEST_F(SourceKinds, TheFirstStartTickOpensTheCommandLineSourceAndWarnsOfOneProcessor)
{
    const fs::path clip = ts::makeClip(mediatest::clip("mp4", "mpeg4", "aac"));
    TfrmMain& w = startedWindow({clip.string()}, 1);
    EXPECT_EQ(w.State().Source.FSourcePath, clip.string());
    EXPECT_EQ(w.Pages().Source.txtSourcePath->text().toStdString(), clip.string());
    EXPECT_FALSE(w.State().Source.FSourceIsDvd);
    EXPECT_TRUE(w.State().Source.FCommandLineSource.empty());
    EXPECT_TRUE(shown(w.Texts[FIds127]));
    EXPECT_TRUE(w.Pages().Output.txtFileName->isEnabled());
}

TEST_F(SourceKinds, SeveralProcessorsAndNoArgumentsOpenNothingAndWarnOfNothing)
{
    TfrmMain& w = startedWindow({}, 2);
    EXPECT_TRUE(w.State().Source.FSourcePath.empty());
    EXPECT_FALSE(shown(w.Texts[FIds127]));
}

// The device of the last conversion is selected again when the window opens.
TEST_F(SourceKinds, TheLastUsedDeviceIsSelectedAtStart)
{
    std::string name;
    {
        TfrmMain& first = startedWindow();
        ASSERT_GE(first.Pages().Custom.cmbVideoPreset->count(), 3);
        name = first.Pages().Custom.cmbVideoPreset->itemText(2).toStdString();
        window.reset();
    }
    setLastUsedDevice(name);
    TfrmMain& w = startedWindow();
    ASSERT_NE(w.Pages().Device.spDeviceTreeView->currentItem(), nullptr);
    EXPECT_EQ(w.Pages().Device.spDeviceTreeView->currentItem()->text(0).toStdString(), name);
    window.reset();

    // A name the catalogue does not know selects the presets category's first device.
    setLastUsedDevice("No such device");
    TfrmMain& unknown = startedWindow();
    QTreeWidgetItem* current = unknown.Pages().Device.spDeviceTreeView->currentItem();
    ASSERT_NE(current, nullptr);
    ASSERT_NE(current->parent(), nullptr);
    EXPECT_EQ(current->parent()->indexOfChild(current), 0);
    EXPECT_EQ(current->text(0), unknown.Pages().Custom.cmbVideoPreset->itemText(0));
}

}  // namespace
