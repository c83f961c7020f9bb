/*
 * Builds the fixed-size progress dialog with a gauge running from 0 to 200 and a Cancel button.
 * Cancel, Esc and the window's close all go to the owner's OnCancel, and none of them closes the
 * window. The global frmProgress names the open window, and the destructor clears it only while it
 * still points here. A gauge change that comes within 20 ms of the last one pauses 15 ms, so the
 * bar is seen moving.
 */
#include "app/TfrmProgress.h"

#include "app/TLanguageData.h"
#include "platform/lang/FormTranslator.h"

#include <QProgressBar>
#include <QPushButton>

#include <chrono>
#include <thread>

TfrmProgress* frmProgress = nullptr;

// When LanguageData is not yet set, the language object is built with a null dispatcher.
TfrmProgress::TfrmProgress(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      siLang1("TfrmProgress", LanguageData ? &LanguageData->LangDispatcher : nullptr)
{
    setObjectName(QStringLiteral("TfrmProgress"));
    setWindowTitle(QStringLiteral("Open dvd movie, please wait ..."));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    setFixedSize(367, 67);

    ZEZSlider1 = new QProgressBar(this);
    ZEZSlider1->setObjectName(QStringLiteral("ZEZSlider1"));
    ZEZSlider1->setGeometry(8, 15, 347, 13);
    // Callers scale their progress to 200 steps, so a value of 100 draws the bar half full.
    ZEZSlider1->setRange(0, 200);
    ZEZSlider1->setValue(0);
    ZEZSlider1->setTextVisible(false);
    connect(ZEZSlider1, &QProgressBar::valueChanged, this, &TfrmProgress::gaugeChanged);

    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(146, 34, 81, 25);
    btnCancel->setCursor(Qt::PointingHandCursor);
    btnCancel->setProperty("Tag", -1);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmProgress::btnCancelClick);

    // Applied last, once the gauge and the button exist under their object names.
    qorvel::lang::FormTranslator::Apply(siLang1, this);
}

TfrmProgress::~TfrmProgress()
{
    // This check stops a dialog that is freed late from clearing the pointer to a newer one.
    if (frmProgress == this) frmProgress = nullptr;
}

void TfrmProgress::btnCancelClick()
{
    if (OnCancel) OnCancel();
}

// Overriding reject stops QDialog from hiding the window on Esc or close; only OnCancel runs.
void TfrmProgress::reject() { btnCancelClick(); }

// Progress that arrives in quick succession is slowed a little, so that the gauge is seen
// moving rather than jumping to its end.
void TfrmProgress::gaugeChanged()
{
    // Example: the first change finds the timer invalid and does not wait; a second change 5 ms
    // later finds 5 < 20 and waits 15 ms. The timer restarts after the wait, so the next gap is
    // measured from its end.
    if (FLastChange.isValid() && FLastChange.elapsed() < 20) std::this_thread::sleep_for(std::chrono::milliseconds(15));
    FLastChange.start();
}
