/*
 * Exercises the Xvid/MPEG-4 settings dialog the same way: a recording format registered for the
 * MPEG-4 class id captures what ApplyToVideoFormat sends, and LoadFromSettings, SaveToSettings and
 * the Default button are checked against whole profiles. fillEdited moves every field off its
 * default so a lost or swapped field shows up, and optimizationBoxes reads the six
 * CPU-optimization boxes either as checked or as enabled. Several tests show the dialog between
 * calls because page selection is reset on each showing.
 */
#include "platform/media/components/MediaClasses.h"
#include "settings/TfrmXVIDConfigure.h"
#include "tests/settings/RecordingFormats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::RecordingMPEG4Format;
using testsupport::ScopedRecordingFormat;

// As in the H.264 fixture, declaration order puts the recording format in place before the dialog
// is constructed and keeps it until the dialog is destroyed.
struct XvidFixture {
    ScopedRecordingFormat<RecordingMPEG4Format> fake{qorvel::media::CLSID_CQorvelMPEG4VideoFormat};
    TfrmXVIDConfigure dialog;
    RecordingMPEG4Format& format() { return ScopedRecordingFormat<RecordingMPEG4Format>::of(dialog.VideoFormat()); }
};

// The flag picks what is read: true gives each box's enabled state, false its checked state, in
// chOptim order.
std::vector<bool> optimizationBoxes(const TfrmXVIDConfigure& dialog, bool enabled)
{
    std::vector<bool> states;
    for (const QCheckBox* box : dialog.chOptim) states.push_back(enabled ? box->isEnabled() : box->isChecked());
    return states;
}

// Every field off its default.
void fillEdited(CVideoSettings& p)
{
    p.Preset.CodecType = 262;
    p.Preset.QuantizationType = 1;
    p.Preset.MotionSearchType = 4;
    p.Preset.VHQMode = 3;
    p.Preset.TrellisQuantisation = false;
    p.Preset.ChromaMotion = false;
    p.Preset.ChromaOptimizer = false;
    p.Preset.UseBVOP = true;
    p.Preset.GlobalMotionCompensation = true;
    p.Preset.Plugin = 20;
    p.Xvid.MaxKeyInterval = 250;
    p.Xvid.GrayscaleEnabled = true;
    p.Xvid.InterlacingEnabled = true;
    p.Xvid.LumimaskingEnabled = true;
    p.Xvid.BVOPMaxFrames = 2;
    p.Xvid.BVOPQuantRatio = 160;
    p.Xvid.BVOPQuantOffset = 90;
    p.Xvid.BVOPGlobalPacket = false;
    p.Xvid.FrameDropRatio = 5;
    p.Xvid.ProfileLevel = 9;
    p.Xvid.CartoonMode = true;
    p.Xvid.TurboMode = true;
    p.Xvid.QuarterPixel = true;
    // 0x0B sets bits 0, 1 and 3, which the optimization page shows as boxes 0, 1 and 3 checked
    // under Force.
    p.Xvid.CPUFlags = 0x0B;
}

TEST(TfrmXVIDConfigure, ApplySendsTheWholeSequenceIntoItsOwnFormat)
{
    XvidFixture f;
    ASSERT_NE(f.dialog.VideoFormat(), nullptr);
    ASSERT_EQ(f.format().calls, std::vector<std::string>{"InternalCodecType=1"});
    f.format().calls.clear();

    CVideoSettings profile;
    fillEdited(profile);
    ASSERT_TRUE(f.dialog.ApplyToVideoFormat(profile, "/nonexistent/Telvix/Cliprunner/xvid.pass2"));
    // Grayscale, cartoon mode and chroma optimizer go out as zone 0 entries, Preset.CodecType
    // becomes InternalCodecType, the path becomes Pass1FileName, and CPUFlags 0x0B appears in
    // decimal as 11.
    const std::vector<std::string> expected = {
        "InternalCodecType=262",
        "MaxKeyInterval=250",
        "ZoneGrayscaleEnabled[0]=1",
        "InterlacingEnabled=1",
        "LumimaskingEnabled=1",
        "BVOPMaxFrames=2",
        "BVOPQuantRatio=160",
        "BVOPQuantOffset=90",
        "BVOPGlobalPacket=0",
        "FrameDropRatio=5",
        "ProfileLevel=9",
        "QuantizationType=1",
        "ZoneCartoonModeEnabled[0]=1",
        "TurboMode=1",
        "MotionSearchType=4",
        "TrellisQuantization=0",
        "VHQMode=3",
        "ChromaMotion=0",
        "UseBVOP=1",
        "QuarterPixel=0",
        "GlobalMotionCompensation=1",
        "ZoneChromaOptimizerEnabled[0]=0",
        "Plugin=20",
        "Pass1FileName=/nonexistent/Telvix/Cliprunner/xvid.pass2",
        "CPUFlags=11",
    };
    EXPECT_EQ(f.format().calls, expected);
}

TEST(TfrmXVIDConfigure, OpensInItsDesignState)
{
    XvidFixture f;
    f.dialog.show();
    EXPECT_EQ(f.dialog.PageControl->currentIndex(), 0);
    EXPECT_EQ(f.dialog.cmbQuantizationType->currentIndex(), 0);
    EXPECT_EQ(f.dialog.cmbProfileLevel->currentIndex(), 0);
    // With no profile loaded, motion search starts at index 6, and under Auto all six optimization
    // boxes are checked but disabled.
    EXPECT_EQ(f.dialog.cmbMotionSearchType->currentIndex(), 6);
    EXPECT_EQ(f.dialog.cmbVHQMode->currentIndex(), 0);
    EXPECT_EQ(f.dialog.udMaxKeyInterval->value(), 300);
    EXPECT_EQ(f.dialog.udFrameDropRatio->value(), 100);
    for (QCheckBox* box :
         {f.dialog.chChromaOptimizer, f.dialog.chChromaMotion, f.dialog.chGlobalMotionCompensation, f.dialog.chUseBVOP})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_TRUE(f.dialog.rbOptimAuto->isChecked());
    EXPECT_EQ(optimizationBoxes(f.dialog, false), std::vector<bool>(6, true));
    EXPECT_EQ(optimizationBoxes(f.dialog, true), std::vector<bool>(6, false));
    // The three B-frame edits start disabled, though txtQuantRatio still holds its text.
    for (QLineEdit* edit : {f.dialog.txtMaxBVOPs, f.dialog.txtQuantRatio, f.dialog.txtQuantOffset})
        EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(f.dialog.txtQuantRatio->text(), "150");

    // Before any profile, OK has nothing to give back and Default nothing to return to.
    CVideoSettings target;
    target.Xvid.MaxKeyInterval = 77;
    EXPECT_FALSE(f.dialog.SaveToSettings(target));
    EXPECT_EQ(target.Xvid.MaxKeyInterval, 77);
    f.dialog.btnDefault->click();
    EXPECT_EQ(f.dialog.udMaxKeyInterval->value(), 300);
}

TEST(TfrmXVIDConfigure, OkGivesBackTheShownProfile)
{
    XvidFixture f;
    CVideoSettings source;
    fillEdited(source);
    f.dialog.LoadFromSettings(source, false);
    CVideoSettings target;
    ASSERT_TRUE(f.dialog.SaveToSettings(target));
    EXPECT_EQ(target.Preset.QuantizationType, 1);
    EXPECT_EQ(target.Preset.MotionSearchType, 4);
    EXPECT_EQ(target.Preset.VHQMode, 3);
    EXPECT_FALSE(target.Preset.TrellisQuantisation);
    EXPECT_FALSE(target.Preset.ChromaMotion);
    EXPECT_FALSE(target.Preset.ChromaOptimizer);
    EXPECT_TRUE(target.Preset.UseBVOP);
    EXPECT_TRUE(target.Preset.GlobalMotionCompensation);
    EXPECT_EQ(target.Preset.Plugin, 20);
    EXPECT_EQ(target.Xvid.ProfileLevel, 9);
    EXPECT_EQ(target.Xvid.MaxKeyInterval, 250);
    EXPECT_EQ(target.Xvid.FrameDropRatio, 5);
    EXPECT_TRUE(target.Xvid.GrayscaleEnabled);
    EXPECT_TRUE(target.Xvid.InterlacingEnabled);
    EXPECT_TRUE(target.Xvid.LumimaskingEnabled);
    EXPECT_TRUE(target.Xvid.QuarterPixel);
    EXPECT_TRUE(target.Xvid.CartoonMode);
    EXPECT_TRUE(target.Xvid.TurboMode);
    EXPECT_EQ(target.Xvid.CPUFlags, 0x0B);
    // target was default-constructed, so the 160 can only come from the loaded profile; saving
    // writes back the loaded record, not just the fields that have controls.
    EXPECT_EQ(target.Xvid.BVOPQuantRatio, 160) << "fields without a control pass through";
}

TEST(TfrmXVIDConfigure, ValuesOutsideTheListsAreKept)
{
    XvidFixture f;
    // A level past the list and -1 both select the Unrestricted entry, and saving stores 14 for
    // either, so such a level is not kept as given.
    for (int32_t level : {20, -1}) {
        CVideoSettings p;
        p.Xvid.ProfileLevel = level;
        f.dialog.LoadFromSettings(p, false);
        EXPECT_EQ(f.dialog.cmbProfileLevel->currentText(), "Unrestricted") << level;
        CVideoSettings target;
        f.dialog.SaveToSettings(target);
        EXPECT_EQ(target.Xvid.ProfileLevel, 14) << level;
    }

    CVideoSettings odd;
    odd.Preset.QuantizationType = 5;
    odd.Preset.MotionSearchType = -1;
    odd.Preset.VHQMode = 9;
    f.dialog.LoadFromSettings(odd, false);
    // QuantizationType 5 leaves the combo unselected (-1); saving keeps the loaded 5, -1 and 9 for
    // the three lists.
    EXPECT_EQ(f.dialog.cmbQuantizationType->currentIndex(), -1);
    CVideoSettings target;
    ASSERT_TRUE(f.dialog.SaveToSettings(target));
    EXPECT_EQ(target.Preset.QuantizationType, 5) << "an unselected list never stores -1";
    EXPECT_EQ(target.Preset.MotionSearchType, -1);
    EXPECT_EQ(target.Preset.VHQMode, 9);

    // Once an entry is picked, its index is stored.
    f.dialog.cmbVHQMode->setCurrentIndex(1);
    f.dialog.SaveToSettings(target);
    EXPECT_EQ(target.Preset.VHQMode, 1);
}

TEST(TfrmXVIDConfigure, OptimizationPageShowsAndStoresCpuFlags)
{
    XvidFixture f;
    CVideoSettings forced;
    // A non-zero mask selects Force and enables all six boxes; bit i maps to chOptim[i], so 0x0B
    // checks boxes 0, 1 and 3.
    forced.Xvid.CPUFlags = 0x0B;
    f.dialog.LoadFromSettings(forced, false);
    EXPECT_TRUE(f.dialog.rbOptimForce->isChecked());
    EXPECT_EQ(optimizationBoxes(f.dialog, false), (std::vector<bool>{true, true, false, true, false, false}));
    EXPECT_EQ(optimizationBoxes(f.dialog, true), std::vector<bool>(6, true));

    CVideoSettings automatic;
    automatic.Xvid.CPUFlags = 0;
    f.dialog.LoadFromSettings(automatic, false);
    // Zero selects Auto, which disables the boxes without clearing their checks.
    EXPECT_TRUE(f.dialog.rbOptimAuto->isChecked());
    EXPECT_EQ(optimizationBoxes(f.dialog, false), (std::vector<bool>{true, true, false, true, false, false}))
        << "the boxes keep what they showed";
    EXPECT_EQ(optimizationBoxes(f.dialog, true), std::vector<bool>(6, false));

    // The user forces SSE only: OK stores it.
    f.dialog.rbOptimForce->click();
    EXPECT_EQ(optimizationBoxes(f.dialog, true), std::vector<bool>(6, true));
    for (QCheckBox* box : f.dialog.chOptim) box->setChecked(false);
    f.dialog.chOptim[2]->setChecked(true);
    CVideoSettings target;
    f.dialog.SaveToSettings(target);
    // Only box 2 checked gives bit 2, 0x04; switching back to Auto saves 0 whatever the boxes
    // still show.
    EXPECT_EQ(target.Xvid.CPUFlags, 0x04);

    f.dialog.rbOptimAuto->click();
    EXPECT_EQ(optimizationBoxes(f.dialog, true), std::vector<bool>(6, false));
    f.dialog.SaveToSettings(target);
    EXPECT_EQ(target.Xvid.CPUFlags, 0);
}

TEST(TfrmXVIDConfigure, DefaultReturnsToTheOpenedProfile)
{
    XvidFixture f;
    CVideoSettings p;
    fillEdited(p);
    f.dialog.LoadFromSettings(p, false);
    f.dialog.show();
    // Page 3 is selected before the edits so the reopening check below shows that the page choice
    // is reset on show.
    f.dialog.PageControl->setCurrentIndex(3);
    f.dialog.cmbProfileLevel->setCurrentIndex(0);
    f.dialog.udMaxKeyInterval->setValue(12);
    f.dialog.chTurboMode->setChecked(false);
    f.dialog.rbOptimAuto->click();
    // Default reloads the opened profile into every control, including the Force radio implied by
    // CPUFlags 0x0B.
    f.dialog.btnDefault->click();
    EXPECT_EQ(f.dialog.cmbProfileLevel->currentIndex(), 9);
    EXPECT_EQ(f.dialog.udMaxKeyInterval->value(), 250);
    EXPECT_TRUE(f.dialog.chTurboMode->isChecked());
    EXPECT_TRUE(f.dialog.rbOptimForce->isChecked());

    f.dialog.udMaxKeyInterval->setValue(12);
    f.dialog.reject();
    EXPECT_EQ(p.Xvid.MaxKeyInterval, 250) << "the caller's profile is never written without OK";
    f.dialog.show();
    EXPECT_EQ(f.dialog.PageControl->currentIndex(), 0) << "every showing opens on Main";
    f.dialog.btnOK->click();
    EXPECT_EQ(f.dialog.result(), QDialog::Accepted);
}

}  // namespace
