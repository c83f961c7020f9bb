#pragma once

#include <QFrame>

class QComboBox;
class QGroupBox;
class QLabel;
class QScrollBar;
class QSpinBox;
class QTreeWidget;

// The parameters step in simple mode: the device tree, the chosen device's picture and
// description, and the quality, the medium and its capacity to convert for.
class DevicePage : public QFrame {
public:
    explicit DevicePage(QWidget* parent);

    QFrame* spDevicePanel;
    QTreeWidget* spDeviceTreeView;
    QScrollBar* spSkinScrollBar2;
    QFrame* ImagePanel;
    QLabel* DeviceImage;
    QLabel* DeviceName;
    QLabel* Categories;
    QLabel* CategoriesDescription;
    QLabel* Description;
    QGroupBox* spParamGroupBox;
    QLabel* Label41;
    QComboBox* cmbQuality;
    QLabel* Label19;
    QComboBox* cmbDestinationDrive;
    QLabel* Label42;
    QComboBox* cmbFileSize1;
    QSpinBox* udFileSize1;
    QLabel* Label43;
    QLabel* AdvancedMode;
};
