#include "platform/com/qt/QtOwnerThreadDispatcher.h"

#include <QThread>

namespace com {

QtOwnerThreadDispatcher::QtOwnerThreadDispatcher() : context_(new QObject) {}

QtOwnerThreadDispatcher::~QtOwnerThreadDispatcher()
{
    if (context_->thread() == QThread::currentThread())
        delete context_;
    else
        context_->deleteLater();
}

void QtOwnerThreadDispatcher::post(std::function<void()> task)
{
    QMetaObject::invokeMethod(context_, std::move(task), Qt::QueuedConnection);
}

bool QtOwnerThreadDispatcher::onOwnerThread() const { return context_->thread() == QThread::currentThread(); }

}  // namespace com
