#pragma once

#include <QFrame>
#include <QList>
#include <QPixmap>

class QLabel;
class QToolButton;

namespace qorvel::controls {
class TNCTMultyTrim;
}

// The preview's host: the picture's black area, the trim bar with the range and the cursor,
// and the play buttons. It sits on the source step's page or the progress step's, whichever
// is shown; `pictures` are the play buttons' pictures in PlayButtonPictures' order.
class PreviewPanel : public QFrame {
public:
    PreviewPanel(QWidget* parent, const QList<QPixmap>& pictures);

    QFrame* Shape1;
    QFrame* pnlPlayControls;
    qorvel::controls::TNCTMultyTrim* slPlayFile;
    QToolButton* btnPlay;
    QToolButton* btnBeginSelectionToCursor;
    QToolButton* btnEndSelectionToCursor;
    QToolButton* btnBeginSelection;
    QToolButton* btnEndSelection;
    QToolButton* btnPlaySelection;
    QToolButton* btnSelectAll;
    QLabel* lblFilePlayTime;
};
