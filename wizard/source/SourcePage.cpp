/*
 * Builds the source step's page from StepControls helpers: each call creates a named child at
 * fixed coordinates and keeps it in a public member for the main window to fill. The path box is
 * read-only and keeps its start in view, with its tool tip following its text.
 */
#include "wizard/source/SourcePage.h"

#include "wizard/StepControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace StepControls;

SourcePage::SourcePage(QWidget* parent) : QFrame(parent)
{
    placeStepPage(this, "pnlStep1");
    Label59 = label(this, "Label59", "Source", 14, 18);
    txtSourcePath = edit(this, "txtSourcePath", 60, 14, 160);
    // The box is never typed into; the openers write the path or the disc's name through setText.
    txtSourcePath->setReadOnly(true);
    // A long path reads from its start, as in the other edit boxes of the program; the whole
    // path, or the hint shown while there is none, is the tool tip.
    connect(txtSourcePath, &QLineEdit::textChanged, txtSourcePath, [this] {
        // The cursor is left alone while the box has focus, so a user selecting or scrolling in it
        // is not moved back to the start.
        if (!txtSourcePath->hasFocus()) txtSourcePath->setCursorPosition(0);
        // With an empty box the tip shows the hint, which ResetSourceNow sets as the placeholder
        // text.
        txtSourcePath->setToolTip(txtSourcePath->text().isEmpty() ? txtSourcePath->placeholderText()
                                                                  : txtSourcePath->text());
    });
    btnBrowse = button(this, "btnBrowse", "Browse ...", 224, 12, 80, 23);
    btnBrowse->setToolTip(QStringLiteral("Source movie file path"));
    Label4 = boldLabel(this, "Label4", "Video parameters:", 14, 48);
    Label2 = label(this, "Label2", "Size:", 24, 66);
    // "--" is the same value ResetSourceNow writes back when no source is open, so an unopened
    // page and a reset one look alike.
    lblVideoSize = label(this, "lblVideoSize", "--", 100, 66, 200, 14);
    Label3 = label(this, "Label3", "Frame rate:", 24, 84);
    lblVideoFrameRate = label(this, "lblVideoFrameRate", "--", 100, 84, 200, 14);
    Label1 = label(this, "Label1", "Duration:", 24, 102);
    lblVideoDuration = label(this, "lblVideoDuration", "--", 100, 102, 200, 14);
    Label5 = boldLabel(this, "Label5", "Audio parameters:", 14, 126);
    Label6 = label(this, "Label6", "Bit rate:", 24, 144);
    lblAudioBitRate = label(this, "lblAudioBitRate", "--", 100, 144, 200, 14);
    Label7 = label(this, "Label7", "Channels:", 24, 162);
    lblAudioChannels = label(this, "lblAudioChannels", "--", 100, 162, 200, 14);
    Label8 = label(this, "Label8", "Frequency:", 24, 180);
    lblAudioFrequency = label(this, "lblAudioFrequency", "--", 100, 180, 200, 14);
    Label9 = label(this, "Label9", "Duration:", 24, 198);
    lblAudioDuration = label(this, "lblAudioDuration", "--", 100, 198, 200, 14);
    Label10 = label(this, "Label10", "Audio track", 14, 230);
    cmbLanguage = combo(this, "cmbLanguage", 100, 226, 200);
    Label35 = label(this, "Label35", "Subtitle", 14, 258);
    cmbSubtitles = combo(this, "cmbSubtitles", 100, 254, 200);
    // Label20 is the note ShowShortSourceNote fills and shows; it starts hidden, and its 54-pixel
    // height with word wrap leaves room for several lines.
    Label20 = label(this, "Label20", "", 14, 277, 300, 54);
    Label20->setWordWrap(true);
    Label20->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label20->hide();
}
