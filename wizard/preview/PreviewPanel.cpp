/*
 * Builds the preview panel at fixed coordinates: a black picture area on top and, under it, a
 * controls strip holding the trim bar, seven play buttons 26 pixels apart and a right-aligned time
 * label.
 */
#include "wizard/preview/PreviewPanel.h"

#include "app/TSkinData.h"
#include "controls/TNCTMultyTrim.h"
#include "wizard/StepControls.h"

#include <QIcon>
#include <QLabel>
#include <QToolButton>

using namespace StepControls;

PreviewPanel::PreviewPanel(QWidget* parent, const QList<QPixmap>& pictures) : QFrame(parent)
{
    place(this, "ZEZPanel1", 311, 46, 272, 245);
    setFrameShape(QFrame::NoFrame);
    Shape1 = panel(this, "Shape1", 7, 3, 258, 194);
    Shape1->setStyleSheet(QStringLiteral("background-color: black;"));
    // The strip starts right under Shape1 (3 + 194 = 197), and the trim bar spans its full
    // 261-pixel width in the top 12 pixels.
    pnlPlayControls = panel(this, "pnlPlayControls", 5, 197, 261, 48);
    slPlayFile = place(new qorvel::controls::TNCTMultyTrim(pnlPlayControls), "slPlayFile", 0, 0, 261, 12);
    slPlayFile->SetMaxValue(10);
    slPlayFile->JumpWhenClick = true;
    slPlayFile->MouseSupport = true;
    slPlayFile->MoveZoomAreaByMouse = false;
    slPlayFile->MoveMarkerByMouse = false;
    // A tab stop that a click does not focus, so the wheel leaves the cursor alone.
    slPlayFile->setFocusPolicy(Qt::TabFocus);
    // Skin data is applied only when the global SkinData exists; the skin name is set either way.
    if (SkinData) slPlayFile->setSkinData(&SkinData->GlobalSkinData);
    slPlayFile->setSkinDataName("ZEZMultyTrim");
    btnPlay = playButton(pnlPlayControls, "btnPlay", "Play", 0, 18);
    btnBeginSelectionToCursor =
        playButton(pnlPlayControls, "btnBeginSelectionToCursor", "Set begin selection to cursor [F5]", 26, 18);
    btnEndSelectionToCursor =
        playButton(pnlPlayControls, "btnEndSelectionToCursor", "Set end selection to cursor [F6]", 52, 18);
    btnBeginSelection = playButton(pnlPlayControls, "btnBeginSelection", "Show begin selection [F3]", 78, 18);
    btnEndSelection = playButton(pnlPlayControls, "btnEndSelection", "Show end selection [F4]", 104, 18);
    btnPlaySelection = playButton(pnlPlayControls, "btnPlaySelection", "Play selection", 130, 18);
    btnSelectAll = playButton(pnlPlayControls, "btnSelectAll", "Select all", 156, 18);
    lblFilePlayTime = label(pnlPlayControls, "lblFilePlayTime", "0:00:00.000", 184, 22, 74, 14);
    lblFilePlayTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QToolButton* const buttons[] = {btnPlay,           btnBeginSelectionToCursor, btnEndSelectionToCursor,
                                    btnBeginSelection, btnEndSelection,           btnPlaySelection,
                                    btnSelectAll};
    // Button i takes picture pictureOf[i]. No button here is given picture 1 (pause), and reaching
    // index 7 requires `pictures` to hold at least eight entries.
    const int pictureOf[] = {0, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 7; ++i) {
        buttons[i]->setIconSize(QSize(16, 16));
        buttons[i]->setIcon(QIcon(pictures[pictureOf[i]]));
    }
}
