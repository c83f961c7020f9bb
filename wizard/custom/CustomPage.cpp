/*
 * Lays out the custom-mode parameters step: each label, combo box, spin box and button is placed
 * at fixed coordinates through the StepControls helpers and kept in a public field. The main
 * window's handlers later read and refill these fields. The file-type box is filled here with
 * codes 1 to 8, in the same order as the container codes. The other lists hold only starting
 * entries until the handlers load real ones. "Tag" properties let the shared handlers tell which
 * control fired.
 */
#include "wizard/custom/CustomPage.h"

#include "wizard/StepControls.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

using namespace StepControls;

CustomPage::CustomPage(QWidget* parent) : QFrame(parent)
{
    placeStepPage(this, "pnlStep32");
    Label16 = label(this, "Label16", "Video preset", 14, 16);
    cmbVideoPreset = combo(this, "cmbVideoPreset", 110, 12, 360);
    btnPresetAdvanced = button(this, "btnPresetAdvanced", "Advanced ...", 480, 10, 100);
    setTag(btnPresetAdvanced, -1);
    btnLoadPreset = button(this, "btnLoadPreset", "Load preset ...", 110, 40, 116);
    btnSavePreset = button(this, "btnSavePreset", "Save preset as ...", 232, 40, 116);
    btnDeletePreset = button(this, "btnDeletePreset", "Delete preset ...", 354, 40, 116);
    // These three buttons share tag 1.
    for (QPushButton* b : {btnLoadPreset, btnSavePreset, btnDeletePreset}) setTag(b, 1);
    Label36 = label(this, "Label36", "File type", 14, 80);
    cmbVideoCodec = combo(this, "cmbVideoCodec", 110, 76, 120);
    // Filled from the start: the row is fitted to these names in each language.
    const char* containers[] = {"AVI",           "3GP (GSM)",  "3G2 (CDMA)", "MP4 (ISO)",
                                "MP4 (Sony PS)", "MP4 (iPod)", "MOV",        "WMV"};
    // Each item's data is its container code, so currentData gives the code and index CodecNum - 1
    // chooses it.
    for (int code = 1; code <= 8; ++code) cmbVideoCodec->addItem(QString::fromLatin1(containers[code - 1]), code);
    Label50 = label(this, "Label50", "Count", 242, 80);
    cmbAdvFilesCount = combo(this, "cmbAdvFilesCount", 280, 76, 100, {"1 video file", "2 video files"});
    Label51 = label(this, "Label51", "Size (MB each)", 392, 80);
    udFileSize2 = spin(this, "udFileSize2", 490, 76, 90, 8000);
    // The file size in MB runs from 1 to 8000 and starts at 700. SetSilently clamps computed sizes
    // into this range.
    udFileSize2->setMinimum(1), udFileSize2->setValue(700);
    Label23 = boldLabel(this, "Label23", "Output video parameters", 14, 116);
    Label18 = label(this, "Label18", "Format", 14, 142);
    // A placeholder entry, replaced by FillVideoCodecTypes once a file type is chosen.
    cmbVideoCodecType = combo(this, "cmbVideoCodecType", 110, 138, 170, {"MPEG-4"});
    cmbVideoCodecType->setCurrentIndex(0);
    Label54 = label(this, "Label54", "Bit rate (kbps)", 14, 170);
    udVideoBitrate = spin(this, "udVideoBitrate", 110, 166, 170, 8000);
    udVideoBitrate->setMinimum(1), udVideoBitrate->setValue(700);
    Label17 = label(this, "Label17", "Frame rate", 14, 198);
    // Starting entries only; FillFrameRates replaces them with entries that carry rate values.
    cmbFrameRate = combo(this, "cmbFrameRate", 110, 194, 170,
                         {"10", "12", "15", "20", "23.976", "24", "25", "29.97", "30", "Original"});
    Label14 = label(this, "Label14", "Frame size", 14, 226);
    cmbFrameSize = combo(this, "cmbFrameSize", 110, 222, 170);
    Label55 = boldLabel(this, "Label55", "Output audio parameters", 300, 116);
    Label15 = label(this, "Label15", "Format", 300, 142);
    cmbAudioFormat = combo(this, "cmbAudioFormat", 400, 138, 180);
    Label24 = label(this, "Label24", "Bit rate (kbps)", 300, 170);
    cmbAudioBitrate = combo(this, "cmbAudioBitrate", 400, 166, 180);
    Label21 = label(this, "Label21", "Frequency", 300, 198);
    // Replaced by FillAudioFrequencies when the audio format is chosen.
    cmbAudioFrequency = combo(this, "cmbAudioFrequency", 400, 194, 180, {"48000 Hz", "44100 Hz", "32000 Hz"});
    Label22 = label(this, "Label22", "Channels", 300, 226);
    cmbAudioChannels = combo(this, "cmbAudioChannels", 400, 222, 180, {"Mono", "Stereo"});
    SimpleMode = linkLabel(this, "SimpleMode", "Switch to simple mode", 14, 300, false);
    // Tag 1 makes btnParametersModeClick keep simple mode, which shows the simple panel instead of
    // this one.
    setTag(SimpleMode, 1);
}
