// Applying a catalogue profile in custom mode over an opened source: the rules that adjust the
// profile to the source, and what the custom panel then shows.
#include "tests/support/MediaFixtures.h"
#include "tests/support/UnknownRates.h"
#include "tests/wizard/WizardStateSetup.h"
#include "tests/wizard/FileSource.h"
#include "tests/wizard/WizardWindowFixture.h"

#include "settings/CVideoSettings.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace {

namespace ts = testsupport;

// Sets the default locale for the scope and puts the former one back however the scope ends:
// a failed assertion returns early, and later tests must not run under this one.
class ScopedDefaultLocale {
public:
    explicit ScopedDefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedDefaultLocale() { QLocale::setDefault(before_); }
    ScopedDefaultLocale(const ScopedDefaultLocale&) = delete;
    ScopedDefaultLocale& operator=(const ScopedDefaultLocale&) = delete;

private:
    const QLocale before_;  // made before the constructor's body sets the new one
};

class PresetApplication : public wizardtest::WizardWindowFixture {
protected:
    // The custom panel over a mono source with 22050 Hz sound, for a selection of `seconds`.
    TfrmMain& customWindow(double seconds = 600)
    {
        ts::ClipSpec spec;
        spec.sampleRate = 22050;
        spec.channels = 1;
        TfrmMain& w = makeWindow();
        showWindow();
        wizardtest::openFileSource(w, ts::makeClip(spec), 320, 240);
        WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Parameters;
        WizardStateSetup::Of(w).Range.FSelectionDuration = seconds;
        w.btnParametersModeClick(w.Pages().Device.AdvancedMode);
        return w;
    }

    // Applies catalogue entry `entry` (the first by default) after `change` has edited its
    // profile, which is put back afterwards; answers the working copy the application made.
    const CVideoSettings& apply(TfrmMain& w, const std::function<void(CVideoSettings&)>& change, int entry = 0)
    {
        const int k = w.CatalogueIndexOfEntry(entry);
        EXPECT_GE(k, 0);
        CVideoSettings& profile = *w.State().Catalogue.FPresets.at(static_cast<size_t>(k));
        CVideoSettings original;
        original.CopyAll(profile);
        change(profile);
        w.SetComboIndexSilently(entry, w.Pages().Custom.cmbVideoPreset);
        w.cmbVideoPresetClick();
        profile.CopyAll(original);
        return *w.State().Catalogue.FPresetSettings;
    }

    static std::string Chosen(const QComboBox* box) { return box->currentText().toStdString(); }
};

void setCodecType(CVideoSettings& p, int codecType)
{
    for (auto& record : p.PresetQuals) record.CodecType = codecType;
    p.Preset.CodecType = codecType;
}

TEST_F(PresetApplication, SampleRateChannelsAndAudioFollowTheSourceAndTheContainer)
{
    TfrmMain& w = customWindow();
    struct Case {
        const char* name;
        int container, kind, codecType, frequency;
        int expectedFrequency, expectedChannels;
    };
    const Case cases[] = {
        {"MP4 lowered to the source's rate", 4, 3, 1, 48000, 22050, 1},
        {"kind 12 keeps its rate", 4, 12, 1, 48000, 48000, 1},
        {"PSP kind 1 with H.264 takes 48000", 5, 1, 8, 32000, 48000, 1},
        {"PSP kind 1 otherwise takes 24000", 5, 1, 1, 48000, 24000, 1},
        {"PSP of another kind is lowered", 5, 3, 8, 48000, 22050, 1},
        {"a rate the list lacks becomes 32000", 4, 3, 1, 11025, 32000, 1},
        {"WMV keeps its rate and goes stereo", 8, 3, 255, 44100, 44100, 2},
    };
    for (const auto& c : cases) {
        const CVideoSettings& p = apply(w, [&](CVideoSettings& profile) {
            profile.CodecNum = c.container;
            profile.Device = static_cast<uint8_t>(c.kind);
            profile.Frequency = c.frequency;
            profile.Channels = 2;
            profile.AudioType = c.container == 8 ? 4 : 2;
            setCodecType(profile, c.codecType);
        });
        EXPECT_EQ(p.Frequency, c.expectedFrequency) << c.name;
        EXPECT_EQ(Chosen(w.Pages().Custom.cmbAudioFrequency), std::to_string(c.expectedFrequency) + " Hz") << c.name;
        EXPECT_EQ(p.Channels, c.expectedChannels) << c.name;
        if (c.container == 8) {
            EXPECT_EQ(p.AudioBitrate, 128.0) << c.name;
            EXPECT_EQ(Chosen(w.Pages().Custom.cmbAudioBitrate), "128") << c.name;
        }
    }
}

TEST_F(PresetApplication, VideoBitrateAndFrameRateOfTheAppliedProfile)
{
    TfrmMain& w = customWindow(3600);
    // A budget of one megabyte for an hour leaves next to no video: the profile gets 100.
    const CVideoSettings& starved = apply(w, [](CVideoSettings& p) {
        p.FilesCount = 1;
        p.FileSize = 1;
    });
    EXPECT_LT(w.State().Output.FVideoBitrate, 50);
    EXPECT_EQ(starved.VideoBitrate, 100);
    EXPECT_EQ(w.Pages().Custom.udVideoBitrate->value(), 100);

    const CVideoSettings& roomy = apply(w, [](CVideoSettings& p) {
        p.FilesCount = 1;
        p.FileSize = 700;
    });
    EXPECT_GE(w.State().Output.FVideoBitrate, 50);
    EXPECT_EQ(roomy.VideoBitrate, w.State().Output.FVideoBitrate);

    struct Rate {
        double profileRate;
        const char* shown;
    } rates[] = {{255.0, "30 frames/second"}, {12.5, "25 frames/second"}, {15.0, "15 frames/second"}};
    for (const auto& r : rates) {
        const CVideoSettings& p = apply(w, [&](CVideoSettings& profile) {
            profile.Device = uint8_t{3};
            profile.FrameRate = r.profileRate;
        });
        EXPECT_EQ(Chosen(w.Pages().Custom.cmbFrameRate), r.shown) << r.profileRate;
        EXPECT_EQ(p.FrameRate, r.profileRate);  // the list shows a stand-in, the profile keeps its rate
    }
}

TEST_F(PresetApplication, BackToSimpleModeMovesTheTreeOnlyForAPresetChosenInCustomMode)
{
    TfrmMain& w = customWindow();
    QTreeWidgetItem* before = w.Pages().Device.spDeviceTreeView->currentItem();
    ASSERT_NE(before, nullptr);

    // A change makes the custom entry current: the tree stays where it was.
    w.Pages().Custom.udVideoBitrate->setValue(w.Pages().Custom.udVideoBitrate->value() + 10);
    ASSERT_TRUE(w.IsCustomPresetChosen());
    w.btnParametersModeClick(w.Pages().Custom.SimpleMode);
    EXPECT_TRUE(w.State().Catalogue.FSimpleMode);
    EXPECT_EQ(w.Pages().Device.spDeviceTreeView->currentItem(), before);
    EXPECT_TRUE(w.Pages().Device.isVisibleTo(&w));
    EXPECT_FALSE(w.Pages().Custom.isVisibleTo(&w));

    // A catalogue preset chosen in custom mode takes the tree to its device.
    w.btnParametersModeClick(w.Pages().Device.AdvancedMode);
    const int entry = w.Pages().Custom.cmbVideoPreset->findText(before->text(0)) == 1 ? 2 : 1;
    w.SetComboIndexSilently(entry, w.Pages().Custom.cmbVideoPreset);
    w.cmbVideoPresetClick();
    const std::string chosen = w.Pages().Custom.cmbVideoPreset->currentText().toStdString();
    w.btnParametersModeClick(w.Pages().Custom.SimpleMode);
    ASSERT_NE(w.Pages().Device.spDeviceTreeView->currentItem(), nullptr);
    EXPECT_EQ(w.Pages().Device.spDeviceTreeView->currentItem()->text(0).toStdString(), chosen);
}

// Every size a catalogue profile may ask for, its own or one of its table's, is the one the
// Frame size box shows, also where the container's list lacks it: each is applied as the own
// size of the profile without its table, which keeps it.
TEST_F(PresetApplication, EverySizeOfTheCatalogueIsShownInTheFrameSizeBox)
{
    TfrmMain& w = makeWindow();
    showWindow();
    WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Parameters;
    w.btnParametersModeClick(w.Pages().Device.AdvancedMode);
    const QComboBox* box = w.Pages().Custom.cmbFrameSize;
    std::set<std::string> unshown;
    for (int entry = 0; entry < w.State().Catalogue.FPresetCount; ++entry) {
        const CVideoSettings& profile =
            *w.State().Catalogue.FPresets.at(static_cast<size_t>(w.CatalogueIndexOfEntry(entry)));
        std::set<std::string> sizes = {profile.FrameSize};
        for (const tResolution& row : profile.Resolutions) {
            sizes.insert(std::to_string(row.NtscWidth) + "*" + std::to_string(row.NtscHeight));
            sizes.insert(std::to_string(row.PalWidth) + "*" + std::to_string(row.PalHeight));
        }
        for (const std::string& size : sizes) {
            const CVideoSettings& applied = apply(
                w,
                [&](CVideoSettings& p) {
                    p.FrameSize = size;
                    p.Resolutions.clear();
                    p.PresetQuals.clear();
                },
                entry);
            if (box->currentText().toStdString() != size || applied.FrameSize != size)
                unshown.insert(profile.Name + " " + size + ": the box shows \"" + Chosen(box) + "\"");
        }
    }
    std::string lines;
    for (const auto& line : unshown) lines += "\n  " + line;
    EXPECT_TRUE(unshown.empty()) << lines;
}

// A wide source of 25 or 29.97 frames per second at a high bitrate takes the iPhone's widest
// row, 640*360, which the MP4 (iPod) list lacks: the box shows it and the job is made with it.
// So does one whose rate nothing tells (written live, a picture a second), at the same bitrate;
// the summary shows its rate as unknown.
TEST_F(PresetApplication, TheIPhonesWideSizeIsShownAndConverted)
{
    const auto highRate = [](const char* rate) {
        ts::ClipSpec spec;
        spec.width = 640;
        spec.height = 360;
        spec.frameRate = rate;
        spec.extraArgs = {"-q:v", "1"};
        return ts::makeClip(spec);
    };
    const struct {
        const char* rate;
        std::filesystem::path clip;
    } sources[] = {{"25", highRate("25")}, {"30000/1001", highRate("30000/1001")}, {"unknown", ts::liveSlideshow()}};
    int proposed = 0;  // the first source's bitrate
    for (const auto& [rate, clip] : sources) {
        TfrmMain& w = makeWindow();
        showWindow();
        wizardtest::openFileSource(w, clip, 640, 360);
        WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Parameters;
        WizardStateSetup::Of(w).Range.FSelectionDuration = 600;
        w.btnParametersModeClick(w.Pages().Device.AdvancedMode);
        QComboBox* preset = w.Pages().Custom.cmbVideoPreset;
        w.SetComboIndexSilently(preset->findText("Apple iPhone"), preset);
        w.cmbVideoPresetClick();
        ASSERT_EQ(w.State().Catalogue.FPresetSettings->Name, "Apple iPhone") << rate;
        EXPECT_EQ(w.State().Catalogue.FPresetSettings->FrameSize, "640*360") << rate;
        EXPECT_EQ(Chosen(w.Pages().Custom.cmbFrameSize), "640*360") << rate;
        if (!proposed) proposed = w.Pages().Custom.udVideoBitrate->value();
        EXPECT_EQ(w.Pages().Custom.udVideoBitrate->value(), proposed) << rate;
        if (const char* dir = std::getenv("CLIPRUNNER_SCREENSHOTS"); dir && std::string(rate) == "25")
            w.grab().save(QString(dir) + "/iphone-frame-size.png");
        w.btnNextClick();
        ASSERT_EQ(w.State().Window.FCurrentStep, WizardStep::Destination) << rate;
        EXPECT_EQ(w.State().Output.FOutputWidth, 640) << rate;
        EXPECT_EQ(w.State().Output.FOutputHeight, 360) << rate;
        EXPECT_EQ(w.Pages().Output.lvSummary->topLevelItem(2)->text(2).toStdString(), "640*360") << rate;
        const std::string sourceRate = w.Pages().Output.lvSummary->topLevelItem(1)->text(1).toStdString();
        if (std::string(rate) == "unknown") {
            EXPECT_EQ(sourceRate, "--");
        } else {
            EXPECT_NE(sourceRate.find("kbps"), std::string::npos) << sourceRate;
        }
        window.reset();
    }
}

// Under a locale whose decimal mark is a comma the lists show "12,2"; the bitrate snapped into
// them is still 12.2, not the 12 a reading of the text would give.
TEST_F(PresetApplication, AmrBitratesSnapWhateverTheDecimalMark)
{
    const ScopedDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    TfrmMain& w = customWindow();
    w.SetComboIndexSilently(1, w.Pages().Custom.cmbVideoCodec);  // 3GP: AMR
    w.cmbVideoCodecClick();
    ASSERT_EQ(Chosen(w.Pages().Custom.cmbAudioFormat), "AMR ACELP Narrowband");
    EXPECT_EQ(w.Pages().Custom.cmbAudioBitrate->itemText(0).toStdString(), "12,2");
    struct Case {
        double asked, snapped;
    } cases[] = {{12.2, 12.2}, {11.0, 10.2}, {5.15, 5.15}, {99.0, 12.2}};
    for (const auto& c : cases) {
        double kbps = c.asked;
        w.SnapAudioForSelection(kbps, false, false);
        EXPECT_DOUBLE_EQ(kbps, c.snapped) << c.asked;
    }
}

}  // namespace
