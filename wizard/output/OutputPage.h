#pragma once

#include <QFrame>

class QComboBox;
class QHeaderView;
class QLabel;
class QLineEdit;
class QTreeWidget;

// The destination and summary step: the folder and the file name to write, and the source's
// and the output's properties side by side.
class OutputPage : public QFrame {
public:
    explicit OutputPage(QWidget* parent);

    QLabel* lFileLocation;
    QComboBox* cmbFileLocation;
    QLabel* lFileName;
    QLineEdit* txtFileName;
    QLineEdit* txtExtension;
    QLabel* Label56;
    QFrame* pnlSummaryList;
    QHeaderView* spSkinHeaderControlSummaryList;
    QTreeWidget* lvSummary;
};
