/*
 * Holds one listener: watch replaces it, unwatch drops it, and fire calls it at once with the
 * event, or does nothing while nobody watches.
 */
#pragma once

#include "platform/shell/MountWatcher.h"

namespace qorvel::shell {

// Reports only what a test fires.
class FakeMountWatcher : public MountWatcher {
public:
    void watch(Listener listener) override { listener_ = std::move(listener); }
    void unwatch() override { listener_ = nullptr; }

    bool watching() const { return static_cast<bool>(listener_); }
    void fire(const MountEvent& event)
    {
        if (listener_) listener_(event);
    }

private:
    Listener listener_;
};

}  // namespace qorvel::shell
