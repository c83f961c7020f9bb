/*
 * Drives the WMV advanced settings dialog with a recording fake in place of the WMV format class,
 * checking what ApplyToVideoFormat writes, how LoadFromSettings and SaveToSettings carry values
 * between a profile and the widgets, how the VBR switches enable and disable the spin boxes, and
 * that Cancel leaves the loaded profile unchanged. Each test builds a fresh WMVFixture, so no
 * override or dialog state passes from one test to the next.
 */
#include "platform/media/components/MediaClasses.h"
#include "settings/TWMVAdvancedForm.h"
#include "tests/settings/RecordingFormats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::RecordingWMVFormat;
using testsupport::ScopedRecordingFormat;

// Members are built in declaration order, so the override is active when the dialog's constructor
// creates its format and is removed only after the dialog is destroyed.
struct WMVFixture {
    ScopedRecordingFormat<RecordingWMVFormat> fake{qorvel::media::CLSID_CQorvelWMVVideoFormat};
    TWMVAdvancedForm dialog;
    // Sound only because the dialog's format came from the overridden class id.
    RecordingWMVFormat& format() { return ScopedRecordingFormat<RecordingWMVFormat>::of(dialog.VideoFormat()); }
};

// VBR on in mode 1, a buffer, and a value for every shown field that differs from the defaults
// (3000, 8, 100 and so on), so a loaded value can be told apart from a default.
void fillConstrained(CVideoSettings& p)
{
    p.WMV.IsVBR = 1;
    p.WMV.Mode = 1;
    p.WMV.MaxBuffer = 500;
    p.WMV.MaxBitrate = 2000000;
    p.WMV.KeyInterval = 10;
    p.WMV.BufferWindow = 4000;
    p.WMV.Quality = 80;
    p.WMV.ColorSpace = 3;
}

TEST(TWMVAdvancedForm, ApplySendsTheTenPropertiesIntoItsOwnFormat)
{
    WMVFixture f;
    ASSERT_NE(f.dialog.VideoFormat(), nullptr);
    // The constructor already writes InternalCodecType=0; clearing it leaves only Apply's writes
    // for the next check.
    ASSERT_EQ(f.format().calls, std::vector<std::string>{"InternalCodecType=0"});
    f.format().calls.clear();

    // Apply still succeeds with the pass-2 file in a folder that does not exist.
    ASSERT_TRUE(f.dialog.ApplyToVideoFormat(CVideoSettings(), "/nonexistent/wmv.pass2"));
    // The comparison includes order, so the ten setters must be called exactly in this sequence.
    EXPECT_EQ(f.format().calls, (std::vector<std::string>{
                                    "BufferWindow=3000", "ColorSpace=-2147483584", "Format=0", "HasSMPTE=0", "IsVBR=0",
                                    "KeyInterval=8", "MaxBitrate=1000000", "MaxBuffer=0", "Mode=0", "Quality=100"}));
}

TEST(TWMVAdvancedForm, ShowsTheProfileItIsGiven)
{
    WMVFixture f;
    CVideoSettings first;
    fillConstrained(first);
    f.dialog.LoadFromSettings(first, false);
    f.dialog.show();
    EXPECT_TRUE(f.dialog.gbVBR->isChecked());
    EXPECT_EQ(f.dialog.cmbVBRType->currentIndex(), 1);
    // The stored ColorSpace 3 is shown as the item text "I420".
    EXPECT_EQ(f.dialog.cmbColorSpace->currentText(), "I420");
    EXPECT_EQ(f.dialog.spKeyInterval->value(), 10);
    EXPECT_EQ(f.dialog.spBufferWindow->value(), 4000);
    EXPECT_EQ(f.dialog.spVBRQuality->value(), 80);
    EXPECT_TRUE(f.dialog.chbMaxBuffer->isChecked());
    EXPECT_EQ(f.dialog.spMaxBuffer->value(), 500);
    EXPECT_EQ(f.dialog.spMaxBitrate->value(), 2000000);

    CVideoSettings target;
    ASSERT_TRUE(f.dialog.SaveToSettings(target));
    EXPECT_EQ(target.WMV.MaxBitrate, 2000000);
    EXPECT_EQ(target.WMV.MaxBuffer, 500);
    EXPECT_EQ(target.WMV.ColorSpace, 3);

    // A second, plain profile: OK gives back its values, not those shown before.
    f.dialog.LoadFromSettings(CVideoSettings(), false);
    EXPECT_FALSE(f.dialog.gbVBR->isChecked());
    EXPECT_EQ(f.dialog.cmbColorSpace->currentIndex(), -1) << "the built-in colour space is not an item";
    ASSERT_TRUE(f.dialog.SaveToSettings(target));
    // The default colour space survives a load and save although no item shows it.
    const tWMVSettings plain;
    EXPECT_EQ(target.WMV.ColorSpace, plain.ColorSpace);
    EXPECT_EQ(target.WMV.BufferWindow, 3000);
    EXPECT_EQ(target.WMV.KeyInterval, 8);
    EXPECT_EQ(target.WMV.IsVBR, 0);
    EXPECT_EQ(target.WMV.MaxBitrate, 1000000);
    EXPECT_EQ(target.WMV.MaxBuffer, 0);
    EXPECT_EQ(target.WMV.Mode, 0);
    EXPECT_EQ(target.WMV.Quality, 100);

    // Picking index 5 saves ColorSpace 5.
    f.dialog.cmbColorSpace->setCurrentIndex(5);
    f.dialog.SaveToSettings(target);
    EXPECT_EQ(target.WMV.ColorSpace, 5);
}

TEST(TWMVAdvancedForm, VbrControlsFollowTheirSwitches)
{
    WMVFixture f;
    CVideoSettings p;
    fillConstrained(p);
    f.dialog.LoadFromSettings(p, false);
    f.dialog.show();
    const std::vector<QWidget*> vbrSpins = {f.dialog.spVBRQuality, f.dialog.spMaxBuffer, f.dialog.spMaxBitrate};
    auto enabled = [](const std::vector<QWidget*>& widgets) {
        std::vector<bool> states;
        for (QWidget* w : widgets) states.push_back(w->isEnabled());
        return states;
    };
    // Mode 1 enables buffer and bitrate but not quality; index 2 below disables all three and
    // index 0 enables quality alone.
    EXPECT_EQ(enabled(vbrSpins), (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(f.dialog.chbMaxBuffer->isEnabled());

    f.dialog.cmbVBRType->setCurrentIndex(2);
    EXPECT_EQ(enabled(vbrSpins), (std::vector<bool>{false, false, false})) << "Unconstrained";
    EXPECT_FALSE(f.dialog.chbMaxBuffer->isEnabled());

    f.dialog.cmbVBRType->setCurrentIndex(0);
    EXPECT_EQ(enabled(vbrSpins), (std::vector<bool>{true, false, false})) << "Quality";

    // With the size at 0, switching back to mode 1 leaves the buffer box unticked and its spin box
    // disabled.
    f.dialog.spMaxBuffer->setValue(0);
    f.dialog.cmbVBRType->setCurrentIndex(1);
    EXPECT_FALSE(f.dialog.chbMaxBuffer->isChecked()) << "Constrained without a buffer";
    EXPECT_FALSE(f.dialog.spMaxBuffer->isEnabled());
    EXPECT_TRUE(f.dialog.spMaxBitrate->isEnabled());

    // Turning the VBR group off disables the type combo and every VBR spin box.
    f.dialog.gbVBR->setChecked(false);
    EXPECT_FALSE(f.dialog.cmbVBRType->isEnabled());
    EXPECT_EQ(enabled(vbrSpins), (std::vector<bool>{false, false, false}));
    f.dialog.spVBRQuality->setValue(60);
    CVideoSettings target;
    f.dialog.SaveToSettings(target);
    EXPECT_EQ(target.WMV.IsVBR, 0);
    // Only IsVBR follows the group switch; Mode, Quality and MaxBitrate are saved from the widgets
    // regardless.
    EXPECT_EQ(target.WMV.Mode, 1) << "the VBR values are still stored";
    EXPECT_EQ(target.WMV.Quality, 60);
    EXPECT_EQ(target.WMV.MaxBitrate, 2000000);
}

TEST(TWMVAdvancedForm, ClearedMaxBufferStaysOff)
{
    WMVFixture f;
    CVideoSettings profile;
    fillConstrained(profile);
    f.dialog.LoadFromSettings(profile, false);
    f.dialog.show();
    ASSERT_TRUE(f.dialog.spMaxBuffer->isEnabled());
    // Unticking disables the spin box but keeps its 500; saving writes MaxBuffer 0, and loading
    // that back keeps the box off.
    f.dialog.chbMaxBuffer->click();
    EXPECT_FALSE(f.dialog.chbMaxBuffer->isChecked());
    EXPECT_FALSE(f.dialog.spMaxBuffer->isEnabled());
    EXPECT_EQ(f.dialog.spMaxBuffer->value(), 500) << "the size itself is left alone";

    CVideoSettings target;
    f.dialog.SaveToSettings(target);
    EXPECT_EQ(target.WMV.MaxBuffer, 0);
    f.dialog.LoadFromSettings(target, false);
    EXPECT_FALSE(f.dialog.chbMaxBuffer->isChecked());
    EXPECT_FALSE(f.dialog.spMaxBuffer->isEnabled());

    f.dialog.chbMaxBuffer->click();
    EXPECT_TRUE(f.dialog.spMaxBuffer->isEnabled());
}

TEST(TWMVAdvancedForm, CancelLeavesTheProfile)
{
    WMVFixture f;
    CVideoSettings before;
    // SaveToSettings returns false until a profile has been loaded.
    EXPECT_FALSE(f.dialog.SaveToSettings(before)) << "nothing was loaded yet";

    CVideoSettings profile;
    fillConstrained(profile);
    f.dialog.LoadFromSettings(profile, false);
    f.dialog.show();
    f.dialog.spKeyInterval->setValue(99);
    f.dialog.gbVBR->setChecked(false);
    // After Cancel the widget edits are not written back, so the profile keeps KeyInterval 10 and
    // IsVBR 1.
    f.dialog.btnCancel->click();
    EXPECT_EQ(f.dialog.result(), QDialog::Rejected);
    EXPECT_EQ(profile.WMV.KeyInterval, 10);
    EXPECT_EQ(profile.WMV.IsVBR, 1);

    // The same dialog can be shown again after being rejected and then accepted with OK.
    f.dialog.show();
    f.dialog.btnOK->click();
    EXPECT_EQ(f.dialog.result(), QDialog::Accepted);
}

}  // namespace
