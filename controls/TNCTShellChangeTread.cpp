/*
 * Watches folders through one inotify instance, on a thread that polls it together with an
 * eventfd. The destructor writes to that eventfd to stop the thread, then joins it. addElement and
 * deleteElement keep a use count per watch descriptor under the mutex, because inotify gives the
 * same descriptor to one folder reached by two paths. readEvents drains the descriptor and reports
 * each watch at most once per wake-up. A queue overflow counts as a change of every watch, and a
 * kernel-dropped watch is reported as gone.
 */
#include "controls/TNCTShellChangeTread.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace qorvel::controls {

namespace {

// With IN_ONLYDIR, inotify_add_watch fails for a path that is not a directory.
constexpr uint32_t kWatchMask = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

TNCTShellChangeTread::TNCTShellChangeTread(Callbacks callbacks) : callbacks_(std::move(callbacks))
{
    // Non-blocking, so readEvents can read until EAGAIN instead of sleeping.
    inotifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    stopFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Without them nothing can be watched; addElement then refuses every folder.
    if (inotifyFd_ >= 0 && stopFd_ >= 0) thread_ = std::thread([this] { execute(); });
}

TNCTShellChangeTread::~TNCTShellChangeTread()
{
    if (thread_.joinable()) {
        const uint64_t one = 1;
        // The eventfd takes an 8-byte counter; the write is retried when a signal interrupts it.
        while (::write(stopFd_, &one, sizeof one) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    // Closed only after the join, so the thread never polls a closed descriptor.
    if (inotifyFd_ >= 0) ::close(inotifyFd_);  // removes every watch still open
    if (stopFd_ >= 0) ::close(stopFd_);
}

std::optional<int> TNCTShellChangeTread::addElement(const std::string& folder)
{
    if (!running()) return std::nullopt;
    const int watch = ::inotify_add_watch(inotifyFd_, folder.c_str(), kWatchMask);
    if (watch < 0) return std::nullopt;
    std::lock_guard lock(mutex_);
    // The same folder yields the same descriptor again, so for example two adds give a count of 2.
    ++useCount_[watch];
    return watch;
}

void TNCTShellChangeTread::deleteElement(int watch)
{
    std::lock_guard lock(mutex_);
    const auto it = useCount_.find(watch);
    if (it == useCount_.end()) return;
    // The kernel watch is removed only when its last user lets go.
    if (--it->second == 0) {
        useCount_.erase(it);
        // Fails harmlessly when the kernel already dropped the watch with its folder.
        ::inotify_rm_watch(inotifyFd_, watch);
    }
}

void TNCTShellChangeTread::execute()
{
    pollfd fds[2] = {{inotifyFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // A stop request wins over pending events.
        if (fds[1].revents != 0) return;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
        if (fds[0].revents & POLLIN) readEvents();
    }
}

void TNCTShellChangeTread::readEvents()
{
    // The buffer has room for 16 events with the longest names and is aligned for inotify_event.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    // One report per folder for everything that one wake-up finds, in arrival order.
    std::vector<int> changed;
    std::vector<int> gone;
    bool overflow = false;
    auto note = [](std::vector<int>& list, int watch) {
        for (int known : list)
            if (known == watch) return;
        list.push_back(watch);
    };
    for (;;) {
        const ssize_t n = ::read(inotifyFd_, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            break;  // EAGAIN: drained
        }
        // Each record is a header followed by `len` bytes of name; for example, a 16-byte name
        // advances the offset by the header size plus 16.
        for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            inotify_event event;
            std::memcpy(&event, buffer + offset, sizeof event);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            if (event.mask & IN_Q_OVERFLOW) overflow = true;
            else if (event.mask & IN_IGNORED) note(gone, event.wd);
            else note(changed, event.wd);
        }
    }
    if (overflow) {
        // Events were lost: every folder may have changed.
        std::lock_guard lock(mutex_);
        // Every counted watch is listed, each still only once.
        for (const auto& [watch, count] : useCount_) note(changed, watch);
    }
    // Changes are reported before drops, so a folder that was written and then deleted is reported
    // changed first.
    for (int watch : changed)
        if (callbacks_.onElementChanged) callbacks_.onElementChanged(watch);
    for (int watch : gone) {
        {
            std::lock_guard lock(mutex_);
            // The count is erased first, so a later deleteElement for this descriptor finds
            // nothing and leaves the number alone.
            useCount_.erase(watch);
        }
        if (callbacks_.onElementGone) callbacks_.onElementGone(watch);
    }
}

}  // namespace qorvel::controls
