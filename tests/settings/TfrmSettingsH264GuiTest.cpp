/*
 * Drives the H.264 settings dialog through its own controls and checks two things: what it sends
 * to its video format object, and what it writes back into a CVideoSettings record. Each test
 * builds an H264Fixture, which registers a recording format for the H.264 class id before the
 * dialog exists, so every property the dialog sets lands in the format's calls list as
 * "Name=value". Profiles enter through LoadFromSettings and leave through SaveToSettings or
 * ApplyToVideoFormat. controlValues snapshots the controls so a test can compare whole dialog
 * states, and WorkingRecord exposes the record that edits change before OK.
 */
#include "platform/media/components/MediaClasses.h"
#include "settings/TfrmSettingsH264.h"
#include "tests/settings/RecordingFormats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using testsupport::RecordingH264Format;
using testsupport::ScopedRecordingFormat;

// Members are built in declaration order and destroyed in reverse, so the recording format is
// registered before the dialog creates its format object and stays registered until the dialog is
// gone; swapping the two fields would construct the dialog before the override exists.
struct H264Fixture {
    ScopedRecordingFormat<RecordingH264Format> fake{qorvel::media::CLSID_CQorvelH264VideoFormat};
    TfrmSettingsH264 dialog;
    // Reaches the recording object through the dialog's own VideoFormat pointer, so the calls seen
    // are exactly those made on the object this dialog holds.
    RecordingH264Format& format() { return ScopedRecordingFormat<RecordingH264Format>::of(dialog.VideoFormat()); }
};

// A value for every control of the visible pages, keyed by object name.
std::map<std::string, int> controlValues(const TfrmSettingsH264& dialog)
{
    // Check boxes become 0 or 1 and combo boxes their current index; because the map is keyed by
    // object name, two controls sharing a name, or two unnamed ones, collapse into one entry.
    std::map<std::string, int> values;
    for (const QSpinBox* spin : dialog.findChildren<QSpinBox*>())
        values[spin->objectName().toStdString()] = spin->value();
    for (const QCheckBox* box : dialog.findChildren<QCheckBox*>())
        values[box->objectName().toStdString()] = box->isChecked();
    for (const QComboBox* list : dialog.findChildren<QComboBox*>())
        values[list->objectName().toStdString()] = list->currentIndex();
    // The slider is a QSlider, which none of the three loops collects, so it is added by hand.
    values["trkQuality"] = dialog.trkQuality->value();
    return values;
}

// Every field a distinct value, flags as the dialog's check boxes hold them.
void fillDistinct(CVideoSettings& p)
{
    // H264.LevelIDC (40) and Preset.LevelIDC (31) differ so the tests can tell which of the two
    // the dialog sends and stores; EncodingType 0 together with CodecNum 1 is the pair the Apply
    // test turns into EncodingType=1.
    tH264Settings& h = p.H264;
    h.EncodingType = 0;
    h.Fast1Pass = -1;
    h.DesiredQuant = 23;
    h.NumThreads = 3;
    h.NoiseReduction = 4;
    h.RefMax = 5;
    h.MaxKeyInterval = 300;
    h.MinKeyInterval = 30;
    h.SceneCutThreshold = 41;
    h.QPMin = 12;
    h.QPMax = 48;
    h.QPStep = 6;
    h.DeblockingFilter = -1;
    h.Strength = -2;
    h.Threshold = 2;
    h.Cabac = -1;
    h.Trellis = 0;
    h.ChromaME = -1;
    h.KeyframeBoost = 42;
    h.BFrameReduction = 33;
    h.CurveComp = 70;
    h.BVOPMaxFrames = 3;
    h.BVOPReference = -1;
    h.BVOPAdaptive = 0;
    h.BVOPBias = 7;
    h.DirectMode = 0;
    h.PartitionDecision = 5;
    h.MEMethod = 2;
    h.MERange = 24;
    h.BSub16x16 = 0;
    h.PSub16x16 = -1;
    h.PSub8x8 = -1;
    h.I4x4 = 0;
    h.I8x8 = -1;
    h.DCT8x8 = -1;
    h.MixedRef = -1;
    h.BVOPWeightedBipredictional = 0;
    h.BVOPBidirectionalME = -1;
    h.LevelIDC = 40;
    p.Preset.LevelIDC = 31;
    p.CodecNum = 1;
}

TEST(TfrmSettingsH264, ApplySendsTheWholeSequenceIntoItsOwnFormat)
{
    H264Fixture f;
    ASSERT_NE(f.dialog.VideoFormat(), nullptr);
    // The constructor has already set the internal codec type once; clearing the list leaves only
    // the calls made by ApplyToVideoFormat.
    ASSERT_EQ(f.format().calls, std::vector<std::string>{"InternalCodecType=8"});
    f.format().calls.clear();

    CVideoSettings profile;
    fillDistinct(profile);
    ASSERT_TRUE(f.dialog.ApplyToVideoFormat(profile, "/nonexistent/h264.pass2"));
    // The order differs from the struct's field order (QPMax before QPMin, LevelIDC before the
    // last two BVOP flags), so this pins the exact send sequence. NumPass=1 appears though
    // fillDistinct never set it, LevelIDC carries Preset's 31 rather than H264's 40, and the
    // stats-file path produces no call of its own.
    const std::vector<std::string> expected = {
        "EncodingType=1",
        "NumPass=1",
        "Fast1Pass=-1",
        "DesiredQuant=23",
        "NumThreads=3",
        "NoiseReduction=4",
        "RefMax=5",
        "MaxKeyInterval=300",
        "MinKeyInterval=30",
        "SceneCutThreshold=41",
        "QPMax=48",
        "QPMin=12",
        "QPStep=6",
        "DeblockingFilter=-1",
        "Strength=-2",
        "Threshold=2",
        "Cabac=-1",
        "Trellis=0",
        "ChromaME=-1",
        "KeyframeBoost=42",
        "BFrameReduction=33",
        "CurveComp=70",
        "BVOPMaxFrames=3",
        "BVOPReference=-1",
        "BVOPAdaptive=0",
        "BVOPBias=7",
        "DirectMode=0",
        "PartitionDecision=5",
        "MEMethod=2",
        "MERange=24",
        "BSub16x16=0",
        "PSub16x16=-1",
        "PSub8x8=-1",
        "I4x4=0",
        "I8x8=-1",
        "DCT8x8=-1",
        "MixedRef=-1",
        "LevelIDC=31",
        "BVOPWeightedBipredictional=0",
        "BVOPBidirectionalME=-1",
    };
    EXPECT_EQ(f.format().calls, expected);

    // The container, not the record, decides the encoding type; nothing else is sent.
    CVideoSettings mp4;
    fillDistinct(mp4);
    mp4.CodecNum = 3;
    mp4.H264.EncodingType = 1;
    f.format().calls.clear();
    f.dialog.ApplyToVideoFormat(mp4, "");
    // Only the count and the first entry are compared; the worked pair is CodecNum 1 with a record
    // saying 0 sending 1 above, and CodecNum 3 with a record saying 1 sending 0 here.
    ASSERT_EQ(f.format().calls.size(), expected.size());
    EXPECT_EQ(f.format().calls.front(), "EncodingType=0");
}

TEST(TfrmSettingsH264, WithoutItsFormatObjectApplyRefuses)
{
    // The override makes creating the H.264 format class return E_FAIL while it is in scope, so
    // the dialog is built without a format object and Apply must report false.
    com::ScopedClassOverride broken(qorvel::media::CLSID_CQorvelH264VideoFormat, [](REFIID, void**) { return E_FAIL; });
    TfrmSettingsH264 dialog;
    EXPECT_EQ(dialog.VideoFormat(), nullptr);
    EXPECT_FALSE(dialog.ApplyToVideoFormat(CVideoSettings(), ""));
}

TEST(TfrmSettingsH264, ShowsTheEncodingTypeAndItsSlider)
{
    H264Fixture f;
    CVideoSettings p;
    p.H264.EncodingType = 2;
    p.H264.Fast1Pass = -1;
    // The list index is derived from two fields: EncodingType 2 with Fast1Pass -1 lands on index
    // 3, and picking index 4 writes NumPass 2 and Fast1Pass 0 back into the working record.
    f.dialog.LoadFromSettings(p, false);
    EXPECT_EQ(f.dialog.cmbEncodingType->currentIndex(), 3) << "Multipass - First Pass (fast)";
    EXPECT_EQ(f.dialog.lblTrackCaption->text(), "Average bitrate (kbps)");
    EXPECT_TRUE(f.dialog.edStatFile->isEnabled());
    EXPECT_TRUE(f.dialog.lblStatFile->isEnabled());
    f.dialog.cmbEncodingType->setCurrentIndex(4);
    EXPECT_EQ(f.dialog.cmbEncodingType->currentIndex(), 4) << "Multipass - Nth Pass";
    EXPECT_EQ(f.dialog.WorkingRecord().NumPass, 2);
    EXPECT_EQ(f.dialog.WorkingRecord().Fast1Pass, 0);

    p.H264.EncodingType = 1;
    p.H264.DesiredQuant = 30;
    f.dialog.LoadFromSettings(p, false);
    EXPECT_EQ(f.dialog.cmbEncodingType->currentIndex(), 1);
    // In quantizer mode (EncodingType 1) the slider runs to 51 and shows DesiredQuant, and the
    // curve, QP-limit and stats-file controls are disabled.
    EXPECT_EQ(f.dialog.trkQuality->maximum(), 51);
    EXPECT_EQ(f.dialog.trkQuality->value(), 30);
    EXPECT_EQ(f.dialog.lblTrackValue->text(), "30");
    EXPECT_EQ(f.dialog.lblTrackMax->text(), "51");
    EXPECT_EQ(f.dialog.lblTrackCaption->text(), "Quantizer");
    for (QWidget* w : std::vector<QWidget*>{f.dialog.spCurveComp, f.dialog.spQPMin, f.dialog.spQPMax, f.dialog.spQPStep,
                                            f.dialog.edStatFile, f.dialog.lblStatFile})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    // Back to bitrate: the slider shows the bitrate, the quantizer stays as it was.
    f.dialog.cmbEncodingType->setCurrentIndex(0);
    // 2500 is the working record's bitrate, which p never set; moving the slider then writes
    // VideoBitrate, and the label follows it.
    EXPECT_EQ(f.dialog.trkQuality->maximum(), 5000);
    EXPECT_EQ(f.dialog.trkQuality->value(), 2500);
    EXPECT_EQ(f.dialog.lblTrackCaption->text(), "Bitrate (kbps)");
    f.dialog.trkQuality->setValue(1200);
    EXPECT_EQ(f.dialog.WorkingRecord().VideoBitrate, 1200);
    EXPECT_EQ(f.dialog.WorkingRecord().DesiredQuant, 30);
    EXPECT_EQ(f.dialog.lblTrackValue->text(), "1200");
}

TEST(TfrmSettingsH264, BFrameCountEnablesItsOptions)
{
    H264Fixture f;
    CVideoSettings p;
    p.H264.BVOPMaxFrames = 3;
    f.dialog.LoadFromSettings(p, false);
    EXPECT_TRUE(f.dialog.chkBVOPReference->isEnabled());
    EXPECT_TRUE(f.dialog.chkBVOPWeightedBipredictional->isEnabled());
    EXPECT_TRUE(f.dialog.chkBSub16x16->isEnabled());

    // With one B-frame the reference and weighted-biprediction boxes are disabled, while BSub16x16
    // stays enabled until the count drops to 0.
    f.dialog.spBVOPMaxFrames->setValue(1);
    EXPECT_FALSE(f.dialog.chkBVOPReference->isEnabled());
    EXPECT_FALSE(f.dialog.chkBVOPWeightedBipredictional->isEnabled());
    EXPECT_TRUE(f.dialog.chkBSub16x16->isEnabled());

    f.dialog.spBVOPMaxFrames->setValue(0);
    EXPECT_FALSE(f.dialog.chkBSub16x16->isEnabled());
}

TEST(TfrmSettingsH264, DisabledControlsKeepTheirStateAndAreStored)
{
    H264Fixture f;
    CVideoSettings p;
    p.H264.Cabac = -1;
    p.H264.Trellis = -1;
    p.H264.DirectMode = 5;
    // DirectMode 5 is outside the list, so the combo falls back to index 0 and saving stores 0,
    // not 5.
    f.dialog.LoadFromSettings(p, false);
    EXPECT_EQ(f.dialog.cmbDirectMode->currentIndex(), 0) << "Spatial";

    f.dialog.chkCabac->setChecked(false);
    // Unchecking CABAC disables Trellis but keeps its check mark, and SaveToSettings still stores
    // the checked -1, so disabling a control never rewrites its value.
    EXPECT_FALSE(f.dialog.chkTrellis->isEnabled());
    EXPECT_TRUE(f.dialog.chkTrellis->isChecked());

    CVideoSettings target;
    ASSERT_TRUE(f.dialog.SaveToSettings(target));
    EXPECT_EQ(target.H264.Cabac, 0);
    EXPECT_EQ(target.H264.Trellis, -1);
    EXPECT_EQ(target.H264.DirectMode, 0);
}

TEST(TfrmSettingsH264, ChangingOneControlChangesNoOther)
{
    H264Fixture f;
    CVideoSettings profile;
    fillDistinct(profile);
    f.dialog.LoadFromSettings(profile, false);
    // before is the loaded state; each lambda call takes a fresh snapshot, requires the named
    // control to differ and every other entry to match.
    const std::map<std::string, int> before = controlValues(f.dialog);
    auto expectOnlyChanged = [&](const std::string& changed) {
        std::map<std::string, int> after = controlValues(f.dialog);
        EXPECT_NE(after[changed], before.at(changed)) << changed;
        after[changed] = before.at(changed);
        EXPECT_EQ(after, before) << "after changing " << changed;
    };
    // Each change is undone right after its check, so every iteration starts from the loaded
    // state; the final comparison confirms the undo left nothing behind.
    for (QCheckBox* box : f.dialog.findChildren<QCheckBox*>()) {
        box->toggle();
        expectOnlyChanged(box->objectName().toStdString());
        box->toggle();
    }
    for (QSpinBox* spin : f.dialog.findChildren<QSpinBox*>()) {
        const int old = spin->value();
        // setValue(old + 1) only changes a spin box below its maximum, so each one must sit below
        // its maximum in the fillDistinct profile or the NE check fails.
        spin->setValue(old + 1);
        expectOnlyChanged(spin->objectName().toStdString());
        spin->setValue(old);
    }
    // cmbEncodingType is not in this list: changing it also re-ranges trkQuality, as the slider
    // test shows, so a second entry would change.
    for (QComboBox* list : {f.dialog.cmbDirectMode, f.dialog.cmbPartitionDecision, f.dialog.cmbMEMethod}) {
        const int old = list->currentIndex();
        list->setCurrentIndex(old == 0 ? 1 : 0);
        expectOnlyChanged(list->objectName().toStdString());
        list->setCurrentIndex(old);
    }
    EXPECT_EQ(controlValues(f.dialog), before);
}

TEST(TfrmSettingsH264, OkGivesBackTheShownProfile)
{
    H264Fixture f;
    CVideoSettings source;
    fillDistinct(source);
    f.dialog.LoadFromSettings(source, false);
    CVideoSettings target;
    ASSERT_TRUE(f.dialog.SaveToSettings(target));
    const tH264Settings& s = source.H264;
    const tH264Settings& t = target.H264;
    // Every stored field round-trips through its control.
    EXPECT_EQ(std::vector<int>({t.NumThreads,
                                t.NoiseReduction,
                                t.RefMax,
                                t.MaxKeyInterval,
                                t.MinKeyInterval,
                                t.SceneCutThreshold,
                                t.QPMin,
                                t.QPMax,
                                t.QPStep,
                                t.DeblockingFilter,
                                t.Strength,
                                t.Threshold,
                                t.Cabac,
                                t.Trellis,
                                t.ChromaME,
                                t.KeyframeBoost,
                                t.BFrameReduction,
                                t.CurveComp,
                                t.BVOPMaxFrames,
                                t.BVOPWeightedBipredictional,
                                t.BVOPReference,
                                t.BVOPAdaptive,
                                t.BVOPBidirectionalME,
                                t.BVOPBias,
                                t.DirectMode,
                                t.PartitionDecision,
                                t.MEMethod,
                                t.MERange,
                                t.BSub16x16,
                                t.PSub16x16,
                                t.PSub8x8,
                                t.I4x4,
                                t.I8x8,
                                t.DCT8x8,
                                t.MixedRef}),
              std::vector<int>({s.NumThreads,
                                s.NoiseReduction,
                                s.RefMax,
                                s.MaxKeyInterval,
                                s.MinKeyInterval,
                                s.SceneCutThreshold,
                                s.QPMin,
                                s.QPMax,
                                s.QPStep,
                                s.DeblockingFilter,
                                s.Strength,
                                s.Threshold,
                                s.Cabac,
                                s.Trellis,
                                s.ChromaME,
                                s.KeyframeBoost,
                                s.BFrameReduction,
                                s.CurveComp,
                                s.BVOPMaxFrames,
                                s.BVOPWeightedBipredictional,
                                s.BVOPReference,
                                s.BVOPAdaptive,
                                s.BVOPBidirectionalME,
                                s.BVOPBias,
                                s.DirectMode,
                                s.PartitionDecision,
                                s.MEMethod,
                                s.MERange,
                                s.BSub16x16,
                                s.PSub16x16,
                                s.PSub8x8,
                                s.I4x4,
                                s.I8x8,
                                s.DCT8x8,
                                s.MixedRef}));
    // Preset.LevelIDC and CodecNum come back as loaded; EncodingType and Fast1Pass are left out of
    // the vectors above and checked below.
    EXPECT_EQ(target.Preset.LevelIDC, 31);
    EXPECT_EQ(target.CodecNum, 1);

    // The hidden bitrate page is not stored: an edit there changes nothing.
    f.dialog.cmbEncodingType->setCurrentIndex(4);
    // Picking Nth pass (index 4) is not stored: target still holds 0 and -1, the values of the
    // loaded profile.
    f.dialog.SaveToSettings(target);
    EXPECT_EQ(target.H264.EncodingType, 0);
    EXPECT_EQ(target.H264.Fast1Pass, -1);
}

TEST(TfrmSettingsH264, RestoreDefaultsReturnsToTheOpenedProfile)
{
    H264Fixture f;
    CVideoSettings untouched;
    untouched.H264.RefMax = 99;
    // Before any LoadFromSettings there is no profile to give back, so the save fails and the
    // target keeps its 99; Defaults then uses the built-in RefMax 1.
    ASSERT_FALSE(f.dialog.SaveToSettings(untouched)) << "nothing was loaded yet";
    EXPECT_EQ(untouched.H264.RefMax, 99);
    f.dialog.spRefMax->setValue(7);
    f.dialog.btnDefaults->click();
    EXPECT_EQ(f.dialog.spRefMax->value(), 1) << "before any profile: the built-in defaults";

    CVideoSettings source;
    fillDistinct(source);
    f.dialog.LoadFromSettings(source, false);
    const std::map<std::string, int> opened = controlValues(f.dialog);
    f.dialog.spRefMax->setValue(2);
    f.dialog.chkCabac->setChecked(false);
    f.dialog.cmbMEMethod->setCurrentIndex(3);
    f.dialog.spQPMin->setValue(1);
    // After a load, Defaults restores every control to the opened snapshot and resets the working
    // record too, whose RefMax returns to fillDistinct's 5.
    f.dialog.btnDefaults->click();
    EXPECT_EQ(controlValues(f.dialog), opened);
    EXPECT_EQ(f.dialog.WorkingRecord().RefMax, 5);
}

TEST(TfrmSettingsH264, ClosingWithoutOkLeavesTheProfile)
{
    H264Fixture f;
    CVideoSettings profile;
    fillDistinct(profile);
    f.dialog.LoadFromSettings(profile, false);
    f.dialog.show();
    EXPECT_EQ(f.dialog.PageControl->currentIndex(), 1) << "the first visible page, Rate Control";
    EXPECT_FALSE(f.dialog.PageControl->isTabVisible(0));
    // The edit stays inside the dialog; reject leaves the caller's profile at 5, so loading did
    // not tie the dialog to that object.
    f.dialog.spRefMax->setValue(9);
    f.dialog.reject();
    EXPECT_EQ(f.dialog.result(), QDialog::Rejected);
    EXPECT_EQ(profile.H264.RefMax, 5);

    // A rejected dialog can be shown again and then accepted with OK.
    f.dialog.show();
    f.dialog.btnOK->click();
    EXPECT_EQ(f.dialog.result(), QDialog::Accepted);
}

}  // namespace
