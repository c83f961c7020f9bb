// The session's end: the window closes as its close button closes it, with nobody to answer.
#include "wizard/TfrmMain.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>

void TfrmMain::EndSession(std::function<void()> whenClosed)
{
    if (whenClosed) FSessionClosed = std::move(whenClosed);
    if (Window.FSessionEnding) return;
    Window.FSessionEnding = true;
    // A source being opened gives up, as its wait window's Cancel makes it.
    if (Source.FAnalysing) Run.FCancelled = true;
    FSessionEndTimer = new QTimer(this);
    FSessionEndTimer->setInterval(20);
    connect(FSessionEndTimer, &QTimer::timeout, this, &TfrmMain::EndSessionStep);
    FSessionEndTimer->start();
}

void TfrmMain::EndSessionStep()
{
    if (!FClosed) {
        // A question goes unanswered, as when its window is closed: a modal loop ends before
        // the window under it is torn down.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(QDialog::Rejected);
            else modal->close();
            return;
        }
        // Closing only from the program's own loop: code that opened a dialog or is opening a
        // source is still on the stack until its loop has returned.
        if (Source.FAnalysing || QThread::currentThread()->loopLevel() > 1) return;
        // A run asks the converter to stop and closes once it has; the ticks wait for that.
        if (!close()) return;
    }
    FSessionEndTimer->stop();
    if (auto closed = std::exchange(FSessionClosed, {})) closed();
}
