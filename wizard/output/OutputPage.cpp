/*
 * Builds the destination step's widgets at fixed positions: the folder box, the file name with its
 * fixed extension, a caption, and the three-column summary list. The summary is a separate header
 * view over a three-label model, laid above a tree widget whose own header is hidden. Both use the
 * same 186-pixel columns, so the titles stand over the cells. The constructor only creates and
 * places controls and exposes them as public pointers; no values beyond the initial texts are
 * filled here.
 */
#include "wizard/output/OutputPage.h"

#include "app/ElidingComboBox.h"
#include "wizard/StepControls.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTreeWidget>

using namespace StepControls;

OutputPage::OutputPage(QWidget* parent) : QFrame(parent)
{
    placeStepPage(this, "pnlStep4");
    lFileLocation = label(this, "lFileLocation", "Path", 14, 18);
    // Its tool tip is the chosen folder's whole path, which says more than the entry. A folder
    // too long for the box keeps its start and its last folder, the one the files go into.
    auto* location = new ElidingComboBox(this);
    location->setShowsPaths(true);
    cmbFileLocation = place(location, "cmbFileLocation", 100, 14, 300, 21);
    // Nine visible rows match OutputFolderList::kMaxEntries, so the whole folder list, browse
    // entry included, shows without scrolling.
    cmbFileLocation->setMaxVisibleItems(9);
    cmbFileLocation->setIconSize(QSize(16, 16));
    lFileName = label(this, "lFileName", "File name", 14, 46);
    txtFileName = edit(this, "txtFileName", 100, 42, 250);
    txtFileName->setText(QStringLiteral("Movie"));
    txtFileName->setMaxLength(50);
    txtExtension = edit(this, "txtExtension", 352, 42, 48);
    // ".avi" is only the starting text; SetOutputFormatNames replaces it to suit the chosen
    // container.
    txtExtension->setText(QStringLiteral(".avi"));
    // The extension follows the container, so the user may read it but not edit it.
    txtExtension->setReadOnly(true);
    txtExtension->setEnabled(false);
    Label56 = label(this, "Label56",
                    "Below you can see the summary information for the source DVD movie and resulting file "
                    "parameters:",
                    14, 74, 566, 30);
    Label56->setWordWrap(true);
    pnlSummaryList = panel(this, "pnlSummaryList", 14, 106, 562, 220);
    pnlSummaryList->setFrameShape(QFrame::StyledPanel);
    {
        auto* sections = new QStandardItemModel(0, 3, pnlSummaryList);
        sections->setHorizontalHeaderLabels(
            {QStringLiteral("Property"), QStringLiteral("Source dvd movie"), QStringLiteral("Output file")});
        // A separate header view lets the titles be placed and disabled on their own;
        // non-clickable, disabled sections cannot sort or resize the columns.
        spSkinHeaderControlSummaryList = new QHeaderView(Qt::Horizontal, pnlSummaryList);
        spSkinHeaderControlSummaryList->setModel(sections);
        place(spSkinHeaderControlSummaryList, "spSkinHeaderControlSummaryList", 1, 1, 560, 20);
        // Three sections of 186 pixels take 558 of the 560 pixels, and the tree columns below use
        // the same widths to stay aligned.
        for (int i = 0; i < 3; ++i) spSkinHeaderControlSummaryList->resizeSection(i, 186);
        spSkinHeaderControlSummaryList->setSectionsClickable(false);
        spSkinHeaderControlSummaryList->setEnabled(false);
    }
    // Starting at y 21 puts the tree just under the 20-pixel header placed at y 1; its height of
    // 198 fills the 220-pixel panel.
    lvSummary = place(new QTreeWidget(pnlSummaryList), "lvSummary", 1, 21, 560, 198);
    lvSummary->setColumnCount(3);
    lvSummary->setHeaderHidden(true);
    lvSummary->setRootIsDecorated(false);
    lvSummary->setFrameShape(QFrame::NoFrame);
    lvSummary->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list is read-only and selects whole rows.
    lvSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < 3; ++i) lvSummary->setColumnWidth(i, 186);
}
