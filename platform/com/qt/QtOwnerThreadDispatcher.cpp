#include "platform/com/qt/QtOwnerThreadDispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <utility>

namespace com {

namespace {

// A task on its way to the owner thread. Qt deletes a posted event on the receiver's thread,
// after delivery or with the receiver, so the task and whatever it holds always end there;
// a queued functor call may instead be destroyed on the posting thread once it has run.
class TaskEvent final : public QEvent {
public:
    explicit TaskEvent(std::function<void()> task) : QEvent(type()), task_(std::move(task)) {}

    static QEvent::Type type()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }

    void run() { task_(); }

private:
    std::function<void()> task_;
};

class TaskReceiver final : public QObject {
protected:
    bool event(QEvent* e) override
    {
        if (e->type() != TaskEvent::type()) return QObject::event(e);
        static_cast<TaskEvent*>(e)->run();
        return true;
    }
};

}  // namespace

QtOwnerThreadDispatcher::QtOwnerThreadDispatcher() : context_(new TaskReceiver) {}

QtOwnerThreadDispatcher::~QtOwnerThreadDispatcher()
{
    if (context_->thread() == QThread::currentThread()) delete context_;
    else context_->deleteLater();
}

void QtOwnerThreadDispatcher::post(std::function<void()> task)
{
    QCoreApplication::postEvent(context_, new TaskEvent(std::move(task)));
}

bool QtOwnerThreadDispatcher::onOwnerThread() const { return context_->thread() == QThread::currentThread(); }

}  // namespace com
