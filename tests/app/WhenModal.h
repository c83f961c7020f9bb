#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Lets `act` work on the next modal dialog of type `Dialog` once it is up: call this, then the
// function that shows the dialog and waits for it.
template <class Dialog>
void whenModal(std::function<void(Dialog&)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*dialog);
        }
    });
    poll->start();
}
