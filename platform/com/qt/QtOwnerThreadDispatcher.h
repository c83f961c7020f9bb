#pragma once

#include "platform/com/OwnerThreadDispatcher.h"

#include <QObject>

namespace com {

// Posts tasks into the Qt event loop of the thread that made the dispatcher. Tasks still
// queued when the dispatcher goes are dropped with its context object.
class QtOwnerThreadDispatcher final : public OwnerThreadDispatcher {
public:
    QtOwnerThreadDispatcher();
    ~QtOwnerThreadDispatcher() override;
    void post(std::function<void()> task) override;
    bool onOwnerThread() const override;

private:
    QObject* context_;
};

}  // namespace com
