#pragma once

#include "platform/lang/TsiLang.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QProgressBar;
class QPushButton;

// The progress of opening or indexing a source: a gauge and a Cancel button. The code that
// opens the source creates it, sets its caption and the gauge, and frees it at the end; Cancel
// only reports the wish through OnCancel.
class TfrmProgress : public QDialog {
    Q_OBJECT

public:
    explicit TfrmProgress(QWidget* owner = nullptr);
    ~TfrmProgress() override;

    void btnCancelClick();

    QProgressBar* ZEZSlider1;
    QPushButton* btnCancel;
    // Called by Cancel; the owner sets its cancel flag here (the window stays open).
    std::function<void()> OnCancel;

protected:
    // Esc and the window's close ask to cancel, as the button does; the window stays.
    void reject() override;

private:
    void gaugeChanged();

    qorvel::lang::TsiLang siLang1;
    QElapsedTimer FLastChange;
};

// The progress window that is open, null while none is.
extern TfrmProgress* frmProgress;
