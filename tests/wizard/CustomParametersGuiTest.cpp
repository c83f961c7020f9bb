/*
 * Drives the wizard's main window on its parameters step, changing a combo box and then calling
 * that box's handler directly, as a user pick would. Each test checks both the widgets and the
 * CVideoSettings objects held in the catalogue state. Choosing a container cascades into codec
 * type, audio format, rate, channels and frame size. The first edit after a built-in profile
 * copies it into FCustomSettings and appends one preset entry carrying 255, and later edits change
 * that same object. The file-size and video-bitrate spin boxes recompute each other through the
 * BitrateMath functions, and the H.264 dialog's OK writes into the custom settings while Cancel
 * leaves them.
 */
#include "tests/wizard/WizardWindowFixture.h"
#include "tests/wizard/WizardStateSetup.h"

#include "settings/CVideoSettings.h"
#include "settings/TfrmSettingsH264.h"
#include "wizard/custom/BitrateMath.h"
#include "wizard/ProgramForms.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QTreeWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

// The window's texts by the names it gives them.
using enum WizardTexts::Id;

namespace {

// customWindow sets the step and the selection duration directly through WizardStateSetup rather
// than walking the earlier wizard steps. The bitrate math later takes that duration in
// milliseconds, so 10800 seconds becomes 10800000.
class CustomParameters : public wizardtest::WizardWindowFixture {
protected:
    // The window on the parameters step with a selection of `seconds`.
    TfrmMain& customWindow(double seconds)
    {
        TfrmMain& w = makeWindow();
        showWindow();
        WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Parameters;
        WizardStateSetup::Of(w).Range.FSelectionDuration = seconds;
        return w;
    }

    // Compares the text the box shows, so expectations read as the user would see them.
    static std::string Chosen(const QComboBox* box) { return box->currentText().toStdString(); }

    // The user's pick of entry `index`; the test then runs the box's handler.
    static void Pick(QComboBox* box, int index) { box->setCurrentIndex(index); }
};

// Container entry 1 yields CodecNum 2, and entry 5 later yields CodecNum 6 in the H.264 test, so
// in these picks the codec number is the entry index plus one.
TEST_F(CustomParameters, ChoosingThreeGpSetsItsWholeCascade)
{
    TfrmMain& w = customWindow(600);
    Pick(w.Pages().Custom.cmbVideoCodec, 1);
    w.cmbVideoCodecClick();
    EXPECT_EQ(Chosen(w.Pages().Custom.cmbVideoCodecType), "MPEG-4");
    EXPECT_EQ(Chosen(w.Pages().Custom.cmbAudioFormat), "AMR ACELP Narrowband");
    EXPECT_EQ(Chosen(w.Pages().Custom.cmbAudioFrequency), "8000 Hz");
    EXPECT_EQ(Chosen(w.Pages().Custom.cmbAudioChannels), "Mono");
    EXPECT_EQ(Chosen(w.Pages().Custom.cmbFrameSize), "128*96");
    // The chosen frame-size text is parsed into the output width and height.
    EXPECT_EQ(w.State().Output.FOutputWidth, 128);
    EXPECT_EQ(w.State().Output.FOutputHeight, 96);

    ASSERT_TRUE(w.State().Catalogue.FCustomSettings);
    const CVideoSettings& custom = *w.State().Catalogue.FCustomSettings;
    EXPECT_EQ(custom.CodecNum, 2);
    EXPECT_EQ(custom.Preset.CodecType, 1);
    EXPECT_EQ(custom.AudioType, 3);
    EXPECT_EQ(custom.Frequency, 8000);
    EXPECT_EQ(custom.Channels, 1);
    EXPECT_EQ(custom.FrameSize, "128*96");
    EXPECT_EQ(custom.Quality, -1);

    // The custom entry is the last one, carries 255 and can be saved but not deleted.
    const int last = w.Pages().Custom.cmbVideoPreset->count() - 1;
    // Guards the index use below against an empty preset box.
    ASSERT_GE(last, 0);
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->currentIndex(), last);
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->itemData(last).toInt(), 255);
    // The custom entry's caption comes from the window's text table under FIds72.
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->itemText(last).toStdString(), w.Texts[FIds72]);
    EXPECT_TRUE(w.Pages().Custom.btnSavePreset->isEnabled());
    EXPECT_FALSE(w.Pages().Custom.btnDeletePreset->isEnabled());

    // Later changes edit the same profile and add no second entry.
    const CVideoSettings* before = w.State().Catalogue.FCustomSettings.get();
    Pick(w.Pages().Custom.cmbVideoCodec, 5);
    w.cmbVideoCodecClick();
    EXPECT_EQ(w.State().Catalogue.FCustomSettings.get(), before);
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->count() - 1, last);
    EXPECT_EQ(Chosen(w.Pages().Custom.cmbVideoCodecType), "H.264");
    // 352*240 sits at position 17 of the container 6 list, the default position the list tests
    // give it.
    EXPECT_EQ(Chosen(w.Pages().Custom.cmbFrameSize), "352*240");
    EXPECT_EQ(Chosen(w.Pages().Custom.cmbAudioFormat), "MPEG-4 AAC (LC)");
    EXPECT_EQ(Chosen(w.Pages().Custom.cmbAudioFrequency), "44100 Hz");
    EXPECT_EQ(Chosen(w.Pages().Custom.cmbAudioChannels), "Stereo");
    EXPECT_EQ(w.State().Catalogue.FCustomSettings->Preset.CodecType, 8);
}

TEST_F(CustomParameters, SizeAndBitrateFollowEachOther)
{
    TfrmMain& w = customWindow(10800);  // three hours
    Pick(w.Pages().Custom.cmbVideoCodec, 0);
    w.cmbVideoCodecClick();
    ASSERT_TRUE(w.State().Catalogue.FCustomSettings);
    // Captured once, since both the size-to-bitrate and the bitrate-to-size conversions need it.
    const double audio = w.State().Catalogue.FCustomSettings->AudioBitrate;

    // Two files of 3000 MB: a 6,291,456,000-byte budget.
    Pick(w.Pages().Custom.cmbAdvFilesCount, 1);
    w.cmbAdvFilesCountClick();
    // No handler call follows, so the spin box's own value-change notification must do the
    // recalculation.
    w.Pages().Custom.udFileSize2->setValue(3000);
    // 3000 MB is 3000 × 1,048,576 = 3,145,728,000 bytes per file, so two files give 6,291,456,000.
    EXPECT_EQ(w.Pages().Custom.udVideoBitrate->value(), VideoBitrateFromSize(audio, 10800000, 6291456000LL));
    EXPECT_EQ(w.State().Catalogue.FCustomSettings->FilesCount, 2);
    EXPECT_EQ(w.State().Catalogue.FCustomSettings->FileSize, 3000);
    EXPECT_EQ(w.State().Catalogue.FCustomSettings->VideoBitrate, w.Pages().Custom.udVideoBitrate->value());

    w.Pages().Custom.udFileSize2->setValue(1);  // too small for the audio alone
    // When the budget cannot even hold the audio, the video bitrate bottoms out at 1.
    EXPECT_EQ(w.Pages().Custom.udVideoBitrate->value(), 1);

    // A bitrate change sets the size per file to the nearest megabyte.
    w.Pages().Custom.udVideoBitrate->setValue(1000);
    const auto total = static_cast<double>(FileSizeFromBitrate(1000, audio, 10800000));
    // Total size is split per file and rounded half up by truncation; a 4001 MB total gives 2000.5
    // + 0.5 = 2001 per file.
    EXPECT_EQ(w.Pages().Custom.udFileSize2->value(), static_cast<int>(total / 2 + 0.5));
    EXPECT_EQ(w.State().Catalogue.FCustomSettings->FileSize, w.Pages().Custom.udFileSize2->value());

    // A new audio bitrate keeps the video bitrate and moves the size.
    const int sizeBefore = w.Pages().Custom.udFileSize2->value();
    // Entry 0 is the top bitrate, so the audio share and therefore the file size both change.
    Pick(w.Pages().Custom.cmbAudioBitrate, 0);
    w.cmbAudioBitrateClick();
    EXPECT_EQ(w.Pages().Custom.udVideoBitrate->value(), 1000);
    EXPECT_EQ(w.State().Catalogue.FCustomSettings->AudioBitrate,
              w.Pages().Custom.cmbAudioBitrate->currentData().toDouble());
    EXPECT_NE(w.Pages().Custom.udFileSize2->value(), sizeBefore);
}

// With the MP3 format chosen, picking 22050 Hz and then bitrate 16 rebuilds the rate list to the
// five rates 16 allows. 22050 is still among them, so it stays chosen, as in the list test's
// bitrate-16 row.
TEST_F(CustomParameters, Mp3BitrateNarrowsTheSampleRates)
{
    TfrmMain& w = customWindow(600);
    Pick(w.Pages().Custom.cmbVideoCodec, 0);
    w.cmbVideoCodecClick();
    ASSERT_EQ(Chosen(w.Pages().Custom.cmbAudioFormat), "MPEG-1 Layer 3");
    Pick(w.Pages().Custom.cmbAudioFrequency, w.Pages().Custom.cmbAudioFrequency->findText("22050 Hz"));
    w.cmbAudioFrequencyClick();
    ASSERT_EQ(w.State().Catalogue.FCustomSettings->Frequency, 22050);
    // findText gives -1 when the text is absent, which the ASSERT stops before Pick uses it.
    const int at16 = w.Pages().Custom.cmbAudioBitrate->findText("16");
    ASSERT_GE(at16, 0);
    Pick(w.Pages().Custom.cmbAudioBitrate, at16);
    w.cmbAudioBitrateClick();
    std::vector<std::string> rates;
    for (int i = 0; i < w.Pages().Custom.cmbAudioFrequency->count(); ++i)
        rates.push_back(w.Pages().Custom.cmbAudioFrequency->itemText(i).toStdString());
    EXPECT_EQ(rates, (std::vector<std::string>{"22050 Hz", "16000 Hz", "12000 Hz", "11025 Hz", "8000 Hz"}));
    EXPECT_EQ(Chosen(w.Pages().Custom.cmbAudioFrequency), "22050 Hz");

    EXPECT_EQ(w.State().Catalogue.FCustomSettings->Frequency, 22050);
    EXPECT_EQ(w.State().Catalogue.FCustomSettings->AudioBitrate, 16);
}

// Switching to advanced mode shows the custom page with the device tree's profile selected as a
// built-in entry and adds nothing. The first edit appends exactly one custom entry at the old
// count, copying codec and name from FPresetSettings.
TEST_F(CustomParameters, FirstChangeAfterABuiltInMakesTheCustomEntryOnce)
{
    TfrmMain& w = customWindow(600);
    ASSERT_GT(w.State().Catalogue.FPresetCount, 0);
    const int entries = w.Pages().Custom.cmbVideoPreset->count();
    w.btnParametersModeClick(w.Pages().Device.AdvancedMode);
    EXPECT_FALSE(w.State().Catalogue.FSimpleMode);
    EXPECT_TRUE(w.Pages().Custom.isVisible());
    EXPECT_FALSE(w.Pages().Device.isVisible());
    const int chosen = w.Pages().Custom.cmbVideoPreset->currentIndex();
    ASSERT_GE(chosen, 0);
    // A position below FPresetCount marks one of the built-in entries.
    ASSERT_LT(chosen, w.State().Catalogue.FPresetCount);
    ASSERT_TRUE(w.Pages().Device.spDeviceTreeView->currentItem());
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->currentText(),
              w.Pages().Device.spDeviceTreeView->currentItem()->text(0));
    // Neither saving nor deleting is offered while a built-in profile is chosen.
    EXPECT_FALSE(w.Pages().Custom.btnSavePreset->isEnabled());
    EXPECT_FALSE(w.Pages().Custom.btnDeletePreset->isEnabled());
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->count(), entries);
    ASSERT_TRUE(w.State().Catalogue.FPresetSettings);

    Pick(w.Pages().Custom.cmbAudioChannels, 0);
    w.cmbAudioChannelsClick();
    ASSERT_EQ(w.Pages().Custom.cmbVideoPreset->count(), entries + 1);
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->currentIndex(), entries);
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->itemData(entries).toInt(), 255);
    EXPECT_TRUE(w.Pages().Custom.btnSavePreset->isEnabled());
    EXPECT_FALSE(w.Pages().Custom.btnDeletePreset->isEnabled());
    ASSERT_TRUE(w.State().Catalogue.FCustomSettings);
    EXPECT_EQ(w.State().Catalogue.FCustomSettings->Channels, 1);
    EXPECT_EQ(w.State().Catalogue.FCustomSettings->CodecNum, w.State().Catalogue.FPresetSettings->CodecNum);
    EXPECT_EQ(w.State().Catalogue.FCustomSettings->Name, w.State().Catalogue.FPresetSettings->Name);

    // A second edit must reuse the custom object, not copy the built-in again.
    const CVideoSettings* custom = w.State().Catalogue.FCustomSettings.get();
    Pick(w.Pages().Custom.cmbAudioChannels, 1);
    w.cmbAudioChannelsClick();
    EXPECT_EQ(w.State().Catalogue.FCustomSettings.get(), custom);
    EXPECT_EQ(w.State().Catalogue.FCustomSettings->Channels, 2);
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->count(), entries + 1);

    // Back in simple mode a custom entry leaves the device tree as it was.
    QTreeWidgetItem* device = w.Pages().Device.spDeviceTreeView->currentItem();
    // Returning to simple mode must not move the device tree's selection to follow the custom
    // entry.
    w.btnParametersModeClick(w.Pages().Custom.SimpleMode);
    EXPECT_TRUE(w.State().Catalogue.FSimpleMode);
    EXPECT_TRUE(w.Pages().Device.isVisible());
    EXPECT_EQ(w.Pages().Device.spDeviceTreeView->currentItem(), device);
}

// The Zune profile is of device kind 16 and uses codec 8, for which the frame-size list shrinks to
// the single 320*240 entry.
TEST_F(CustomParameters, AWindowsMediaBuiltInOfKind16OffersOneFrameSize)
{
    TfrmMain& w = customWindow(600);
    w.btnParametersModeClick(w.Pages().Device.AdvancedMode);
    const int entry = w.Pages().Custom.cmbVideoPreset->findText("Microsoft Zune");
    ASSERT_GE(entry, 0);
    size_t position = 0;
    while (position < w.State().Catalogue.FPresets.size() &&
           w.State().Catalogue.FPresets[position]->Name != "Microsoft Zune")
        ++position;
    ASSERT_LT(position, w.State().Catalogue.FPresets.size());
    // The catalogue position and the combo entry differ here, so a handler that mixed up the two
    // would load the wrong profile.
    ASSERT_NE(static_cast<int>(position), entry);  // the list is in name order, the catalogue is not

    // Sets the index without firing the box's handler, so the explicit click call below runs it
    // exactly once.
    w.SetComboIndexSilently(entry, w.Pages().Custom.cmbVideoPreset);
    w.cmbVideoPresetClick();
    EXPECT_EQ(w.State().Catalogue.FPresetSettings->Device, 16);
    EXPECT_EQ(w.State().Catalogue.FPresetSettings->CodecNum, 8);
    ASSERT_EQ(w.Pages().Custom.cmbFrameSize->count(), 1);
    EXPECT_EQ(w.Pages().Custom.cmbFrameSize->itemText(0).toStdString(), "320*240");
    EXPECT_EQ(w.State().Catalogue.FPresetSettings->Channels, 2);
    EXPECT_EQ(w.State().Catalogue.FPresetSettings->AudioBitrate, 128.0);
    EXPECT_EQ(Chosen(w.Pages().Custom.cmbAudioChannels), "Stereo");

    // Once the entry is the custom one, WMV offers every size again.
    Pick(w.Pages().Custom.cmbAudioChannels, 0);
    w.cmbAudioChannelsClick();
    Pick(w.Pages().Custom.cmbVideoCodec, 7);
    w.cmbVideoCodecClick();
    EXPECT_EQ(w.Pages().Custom.cmbFrameSize->count(), 52);
    EXPECT_EQ(Chosen(w.Pages().Custom.cmbFrameSize), "304*176");
}

TEST_F(CustomParameters, ProfileValuesOutsideTheListsAreHandled)
{
    TfrmMain& w = customWindow(600);
    w.btnParametersModeClick(w.Pages().Device.AdvancedMode);
    const int entry = w.Pages().Custom.cmbVideoPreset->currentIndex();
    ASSERT_GE(entry, 0);
    size_t position = 0;
    while (position < w.State().Catalogue.FPresets.size() &&
           w.State().Catalogue.FPresets[position]->Name != w.Pages().Custom.cmbVideoPreset->currentText().toStdString())
        ++position;
    ASSERT_LT(position, w.State().Catalogue.FPresets.size());

    // A file count the list does not offer is brought into it.
    WizardStateSetup::Of(w).Catalogue.FPresets[position]->FilesCount = 5;
    w.cmbVideoPresetClick();
    EXPECT_EQ(w.State().Catalogue.FPresetSettings->FilesCount, 2);
    EXPECT_EQ(w.Pages().Custom.cmbAdvFilesCount->currentIndex(), 1);

    // A frame size no list offers chooses none, and reading the chosen size leaves the outputs.
    w.SetComboIndexSilently(-1, w.Pages().Custom.cmbFrameSize);
    int width = 11;
    int height = 22;
    EXPECT_TRUE(w.ParseFrameSize("", width, height));
    EXPECT_EQ(width, 11);
    EXPECT_EQ(height, 22);
    EXPECT_FALSE(w.ParseFrameSize("wide*", width, height));
    EXPECT_EQ(width, 11);
    EXPECT_TRUE(w.ParseFrameSize("1280*1024", width, height));
    EXPECT_EQ(height, 1024);
}

TEST_F(CustomParameters, TheH264DialogsOkLandsInTheCustomSettings)
{
    TfrmMain& w = customWindow(600);
    TfrmSettingsH264 dialog(&w);
    // The global dialog pointer refers to this local dialog and is cleared at the end, before the
    // dialog goes out of scope.
    frmSettingsH264 = &dialog;
    Pick(w.Pages().Custom.cmbVideoCodec, 5);  // MP4 (iPod) chooses H.264
    w.cmbVideoCodecClick();
    ASSERT_EQ(w.Pages().Custom.cmbVideoCodecType->currentData().toInt(), 8);

    // The zero-delay timer fires from the event loop that runs while the dialog is open, so it
    // edits and then closes the dialog from inside.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.spMaxKeyInterval->setValue(123);
        dialog.accept();
    });
    w.btnPresetAdvancedClick();
    EXPECT_EQ(w.State().Catalogue.FCustomSettings->H264.MaxKeyInterval, 123);
    // The accepted change lands in the custom settings, whose codec number 6 matches entry 5
    // chosen above.
    EXPECT_EQ(w.State().Catalogue.FCustomSettings->CodecNum, 6);

    // Rejecting after changing the value must leave the earlier accepted 123 in place.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.spMaxKeyInterval->setValue(77);
        dialog.reject();
    });
    w.btnPresetAdvancedClick();
    EXPECT_EQ(w.State().Catalogue.FCustomSettings->H264.MaxKeyInterval, 123);
    frmSettingsH264 = nullptr;
}

}  // namespace
