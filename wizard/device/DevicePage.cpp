/*
 * Builds the simple-mode parameters step from fixed-position widgets. A framed panel holds the
 * device tree, with a scroll bar kept hidden over the tree's right edge. A picture panel sits
 * beside it, with the device name and category texts to its right and the description below. A
 * group holds the quality, write-onto and capacity boxes. The capacity has two widgets at the same
 * place: the combo cmbFileSize1, and the spin box udFileSize1 with its "MB" label, which start
 * hidden. The page only creates, names and places the widgets through the StepControls helpers and
 * leaves their texts empty.
 */
#include "wizard/device/DevicePage.h"

#include "wizard/StepControls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QTreeWidget>

using namespace StepControls;

DevicePage::DevicePage(QWidget* parent) : QFrame(parent)
{
    placeStepPage(this, "pnlStep31");
    spDevicePanel = panel(this, "spDevicePanel", 14, 8, 270, 318);
    spDevicePanel->setFrameShape(QFrame::StyledPanel);
    // The tree is 268 x 316 inside the 270 x 318 panel, placed at 1, 1, so a one-pixel border
    // stays free on each side for the panel's frame.
    spDeviceTreeView = place(new QTreeWidget(spDevicePanel), "spDeviceTreeView", 1, 1, 268, 316);
    spDeviceTreeView->setHeaderHidden(true);
    spDeviceTreeView->setColumnCount(1);
    spDeviceTreeView->setFrameShape(QFrame::NoFrame);
    spDeviceTreeView->setIconSize(QSize(16, 16));
    // The bar spans x 252 to 268, lying over the tree's right edge (the tree ends at 1 + 268 =
    // 269), and starts hidden.
    spSkinScrollBar2 = place(new QScrollBar(Qt::Vertical, spDevicePanel), "spSkinScrollBar2", 252, 1, 17, 316);
    spSkinScrollBar2->hide();
    ImagePanel = panel(this, "ImagePanel", 300, 8, 74, 74);
    ImagePanel->setFrameShape(QFrame::StyledPanel);
    DeviceImage = label(ImagePanel, "DeviceImage", "", 0, 0, 74, 74);
    DeviceImage->setAlignment(Qt::AlignCenter);
    // The texts start at 384 = 300 + 74 + 10, right of the picture panel. They are 196 wide, so
    // they end at 580, the same right edge as the description and the group (300 + 280).
    DeviceName = boldLabel(this, "DeviceName", "", 384, 10);
    DeviceName->resize(196, 16);
    Categories = label(this, "Categories", "", 384, 30, 196, 14);
    CategoriesDescription = label(this, "CategoriesDescription", "", 384, 46, 196, 36);
    CategoriesDescription->setWordWrap(true);
    CategoriesDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Description = label(this, "Description", "", 300, 88, 280, 74);
    Description->setWordWrap(true);
    Description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    spParamGroupBox =
        place(new QGroupBox(QStringLiteral("Conversion parameters:"), this), "spParamGroupBox", 300, 166, 280, 126);
    // The qualities are long in every language ("Normal quality/Medium speed"): their box takes
    // the group's whole width under its label.
    Label41 = label(spParamGroupBox, "Label41", "Convert with:", 10, 24);
    cmbQuality = combo(spParamGroupBox, "cmbQuality", 6, 40, 268,
                       {"Best quality", "Normal quality/Medium speed", "Maximal speed"});
    Label19 = label(spParamGroupBox, "Label19", "Write onto:", 10, 72);
    cmbDestinationDrive = combo(spParamGroupBox, "cmbDestinationDrive", 100, 68, 170);
    Label42 = label(spParamGroupBox, "Label42", "With capacity:", 10, 100);
    cmbFileSize1 = combo(spParamGroupBox, "cmbFileSize1", 100, 96, 170);
    // The spin box shares the combo's spot but is 120 wide, and its "MB" label sits just right of
    // it at 226 = 100 + 120 + 6. Both are hidden, so the combo is the one shown at start.
    udFileSize1 = spin(spParamGroupBox, "udFileSize1", 100, 96, 120, 999999);
    udFileSize1->hide();
    Label43 = label(spParamGroupBox, "Label43", "MB", 226, 100);
    Label43->hide();
    AdvancedMode = linkLabel(this, "AdvancedMode", "Switch to custom mode", 300, 300, false);
    setTag(AdvancedMode, 0);
}
