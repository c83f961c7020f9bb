#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace qorvel::controls {

// The watcher thread of the change notifier: one inotify instance for every watched folder,
// and a thread that sleeps in poll() until the kernel reports a change or it is told to stop.
// The callbacks run on the watcher thread; the notifier carries them to its owner thread.
class TNCTShellChangeTread {
public:
    struct Callbacks {
        std::function<void(int watch)> onElementChanged;
        // The kernel dropped the watch (its folder was deleted or unmounted).
        std::function<void(int watch)> onElementGone;
    };

    explicit TNCTShellChangeTread(Callbacks callbacks);
    ~TNCTShellChangeTread();  // stops and joins the thread, then closes every watch
    TNCTShellChangeTread(const TNCTShellChangeTread&) = delete;
    TNCTShellChangeTread& operator=(const TNCTShellChangeTread&) = delete;

    // Watches a folder for writes, creations, deletions and renames of its entries; nullopt
    // when it cannot be watched. One folder reached by two paths is one watch, counted twice.
    std::optional<int> addElement(const std::string& folder);
    void deleteElement(int watch);
    bool running() const { return thread_.joinable(); }

private:
    void execute();
    void readEvents();

    Callbacks callbacks_;
    int inotifyFd_ = -1;
    int stopFd_ = -1;
    std::mutex mutex_;
    std::map<int, int> useCount_;  // watch -> elements using it
    std::thread thread_;
};

}  // namespace qorvel::controls
