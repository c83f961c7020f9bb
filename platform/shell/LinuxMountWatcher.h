#pragma once

#include "platform/shell/MountWatcher.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace qorvel::shell {

// Watches /proc/self/mountinfo: the kernel flags the file as changed (an exceptional
// condition for poll) whenever the mount table changes; the table is then read again and
// compared with the last one.
class LinuxMountWatcher : public MountWatcher {
public:
    LinuxMountWatcher();
    ~LinuxMountWatcher() override;

    void watch(Listener listener) override;
    void unwatch() override;

    // The mounts of a mountinfo text, by mount point.
    static std::map<std::string, MountEvent> ParseMountInfo(const std::string& text);
    // What changed between two tables: removals first, then arrivals; a mount point that now
    // holds another device counts as both.
    static std::vector<MountEvent> Changes(const std::map<std::string, MountEvent>& before,
                                           const std::map<std::string, MountEvent>& after);

private:
    void changed();
    std::map<std::string, MountEvent> read() const;

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::map<std::string, MountEvent> mounts_;
    Listener listener_;
};

}  // namespace qorvel::shell
